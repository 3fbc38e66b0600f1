#pragma once
// The pie menu's calls into the build system: the objects in hand, picking up, selling, stamping
// and continuing fences and rails.
struct ScreensHooks;

void AddBuildCommandScreensHooks(ScreensHooks& hooks);
