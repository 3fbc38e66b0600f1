#pragma once
// The application's steps around the main window, input, jobs and worker threads, in the order
// the application's initialisation, message step and shutdown take them. Each logs like the
// other start-up steps and answers false where the start must stop.
#include "platform/win32/Win32Types.h"

#include <string>
#include <vector>

class Window;
struct AppConfig;

namespace PlatformSteps
{
// "Create Window": size and mode from the configuration, the class and the window itself.
void CreateMainWindow(Window& window, const AppConfig& config);
// "Init Inputsystem": INPUTSYSTEM, then DIRECTINPUTSYSTEM for the main window.
bool InitInputSystem(Window& window, void* renderer);
// After an event replay file was opened: the cursor system follows the replay.
void OnReplayOpened();
// The input wrappers' flags (end of initialisation: true; start of shutdown: false).
void SetInputEnabled(bool enabled);
// First thing of every message step: direct-input movement; true when it pushed events.
bool PollInput();
// Plays a list of the "introextro" folder in the main window (skip flags per name; missing
// flags allow skipping); entries the platform cannot play are skipped.
void PlayVideoList(Window& window, const std::vector<std::wstring>& names, const std::vector<bool>& skip,
                   bool fullScreen, int width, int height);
} // namespace PlatformSteps
