/*
 * Wraps start-up, message-step and shutdown work on the main window, input and intro videos in
 * free functions that hold no state of their own. The window and configuration come from the
 * caller; the input systems, video system and cursor are reached through global functions.
 * CreateMainWindow has to come before InitInputSystem and PlayVideoList, since both pass on the
 * window's handle.
 */
#include "base/Application/PlatformSteps.h"

#include "base/Application/AppConfig.h"
#include "base/Application/ApplicationHooks.h"
#include "base/Application/DirectInputSystemImpl.h"
#include "base/Application/InputSystemImpl.h"
#include "base/Application/ReplayedClose.h"
#include "base/Application/VideoSystem.h"
#include "base/Application/Window.h"
#include "base/utils/LogFormat.h"

namespace PlatformSteps
{
void CreateMainWindow(Window& window, const AppConfig& config)
{
    LogConsoleFormat(LOGSOURCE(), L"Create Window");
    // Size and mode are handed over before Create is called; the log line afterwards reads the
    // size back from the window, not from the configuration.
    window.SetClientSize(static_cast<std::int32_t>(config.screenWidth), static_cast<std::int32_t>(config.screenHeight));
    window.SetFullScreen(config.fullscreen);
    window.Create();
    LogConsoleFormat(LOGSOURCE(), L"Window created (# x #)", window.GetWidth(), window.GetHeight());
}

bool InitInputSystem(Window& window, void* renderer)
{
    LogConsoleFormat(LOGSOURCE(), L"Init Inputsystem");
    INPUTSYSTEM();
    if (!DIRECTINPUTSYSTEM()->Initialize(window.GetWindowHandle(), window.GetInstance(), renderer))
    {
        LogErrorFormat(LOGSOURCE(), false, L"DIRECTINPUTSYSTEM().Initialize() failed!");
        return false;
    }
    return true;
}

void OnReplayOpened()
{
    SetReplayCursor(true);
    ListenForReplayedClose();
}

void SetInputEnabled(bool enabled)
{
    DIRECTINPUTSYSTEM()->enabled = enabled;
    INPUTSYSTEM()->active = enabled;
}

bool PollInput()
{
    return DIRECTINPUTSYSTEM()->Poll();
}

void PlayVideoList(Window& window, const std::vector<std::wstring>& names, const std::vector<bool>& skip,
                   bool fullScreen, int width, int height)
{
    CVideoSystem* video = VIDEOSYSTEM();
    video->SetWindow(window.GetWindowHandle());
    video->SetScreenSize(width, height);
    video->SetFullScreen(fullScreen);
    if (!video->Initialize())
    {
        return;
    }
    video->SetPlaylist(L"introextro", names, &skip);
    // Raised only once Initialize has succeeded and lowered after Release, so the flag spans both
    // playback and clean-up.
    SetIntroPlayerActive(true);
    video->Play();
    video->Release();
    SetIntroPlayerActive(false);
}
} // namespace PlatformSteps
