#pragma once
// Calls of the AI hub into modules above it, installed once at start-up (empty: they do nothing).
struct AppAIHooks
{
    // The timer listener moves the terraform tools' clock on to the event system's time.
    void (*advanceTerraform)(float eventTime) = nullptr;
    // Whether the terraform tools' last step changed the ground: the AI step then leaves the
    // terrain clock where it is.
    bool (*terraformChangedGround)() = nullptr;
};

void InstallAppAIHooks(const AppAIHooks& hooks);
const AppAIHooks& GetAppAIHooks();
