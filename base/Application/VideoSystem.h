#pragma once
// Plays the intro and extro lists of videos and still pictures in the main window, each entry
// skippable by a key or click when its flag allows. A video the platform cannot render is
// tried as a still picture (full screen only, shown for three seconds); an entry that is
// neither is skipped.
#include "platform/win32/WindowApi.h"

#include <cstdint>
#include <string>
#include <vector>

class IGraphBuilder;
class IMediaControl;
class IMediaEventEx;
class IVideoWindow;
struct HDC__;
struct HBRUSH__;

class CVideoSystem
{
public:
    static constexpr int kGraphNotification = 0;
    static constexpr int kSkipRequest = 1;
    static constexpr int kSplashTimer = 2;
    static constexpr std::uintptr_t kSplashTimerId = 1;
    static constexpr unsigned kSplashMilliseconds = 3000;
    // The message the video graph's events are announced to the window with.
    static constexpr UINT kGraphNotifyMessage = WM_APP + 2;

    CVideoSystem();
    virtual ~CVideoSystem();

    bool Initialize();
    void SetPlaylist(const std::wstring& folder, const std::vector<std::wstring>& names,
                     const std::vector<bool>* skip = nullptr);
    bool Play();
    void OnEvent(int kind);
    void Release();

    void SetWindow(HWND window) { m_window = window; }
    void SetScreenSize(std::int32_t width, std::int32_t height)
    {
        m_width = width;
        m_height = height;
    }
    void SetFullScreen(bool fullScreen) { m_fullScreen = fullScreen; }

    const std::vector<std::wstring>& GetPlaylist() const { return m_playlist; }
    const std::vector<bool>& GetSkipFlags() const { return m_skip; }
    std::size_t GetPosition() const { return m_position; }
    bool IsPlaying() const { return m_playing; }
    bool IsSplashShown() const { return m_splashBrush != nullptr; }

    // Starts the next playable entry; false when the list is exhausted.
    bool PlayNext();

private:
    bool RenderFile(const std::wstring& path);
    void SetupVideoWindow();
    bool ShowSplash(const std::wstring& path);
    void DropSplash();

    HWND m_window = nullptr;
    IGraphBuilder* m_graph = nullptr;
    IMediaControl* m_control = nullptr;
    IMediaEventEx* m_events = nullptr;
    IVideoWindow* m_videoWindow = nullptr;
    std::vector<std::wstring> m_playlist;
    std::vector<bool> m_skip;
    std::size_t m_position = 0;
    HDC__* m_splashDc = nullptr;
    HBRUSH__* m_splashBrush = nullptr;
    std::int32_t m_width = 0;
    std::int32_t m_height = 0;
    bool m_fullScreen = false;
    bool m_playing = false;
};

CVideoSystem* VIDEOSYSTEM();

// The file of a name given without extension (possibly with sub-folders separated by '\') in
// a folder: the first file whose name without its extension equals it, ignoring case.
bool FindVideoFile(const std::wstring& name, const std::wstring& folder, std::wstring& path);
