#pragma once
// What the main window's procedure reaches beyond the event system: the application (exit and
// time scale), the cursor and graphic systems (replay display toggles) and the intro player.
// Each system installs its part when it starts; a missing hook makes that step do nothing.
struct WindowProcHooks
{
    // Application::Exit (confirm, exit code 0, offer save); null while no application exists.
    void (*exitApplication)(bool confirm, bool offerSave) = nullptr;
    float (*getTimeScale)() = nullptr;
    void (*setTimeScale)(float scale) = nullptr;
    // CursorSystemImpl::SetCursor and its replay flag.
    void (*setCursor)(int cursorId, bool force) = nullptr;
    void (*setCursorReplay)(bool replay) = nullptr;
    // GraphicSystemImpl::ToggleDebug and ToggleGraphic.
    void (*toggleDebug)() = nullptr;
    void (*toggleGraphic)() = nullptr;
};

WindowProcHooks& GetWindowProcHooks();

// The intro-player-active flag: while set the procedure routes the player's messages to it.
void SetIntroPlayerActive(bool active);
bool IsIntroPlayerActive();
