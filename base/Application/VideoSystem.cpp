/*
 * Plays a list of files one after another, each through a DirectShow filter graph or, failing
 * that, as a bitmap painted on the window. Initialize builds the graph, SetPlaylist turns names
 * into paths, and Play starts the first entry and runs its own message loop. Graph notifications,
 * skip requests and the splash timer enter through OnEvent, which moves on with PlayNext and
 * clears m_playing at the end of the list; that ends the loop in Play. While an entry is shown,
 * m_position is one past it. The window must be set before Initialize, and Release clears it
 * again.
 */
#include "base/Application/VideoSystem.h"

#include "base/utils/Singleton.h"
#include "platform/video/DirectShow.h"
#include "platform/win32/FileApi.h"
#include "platform/win32/ImageLoader.h"
#include "platform/win32/WindowPaint.h"

namespace
{
// Changes A to Z alone, by adding 32 ('A' is 65, 'a' is 97). Letters such as Ä keep their case and
// must match exactly.
std::wstring LowerAscii(std::wstring text)
{
    for (wchar_t& c : text)
    {
        if (c >= L'A' && c <= L'Z')
        {
            c = static_cast<wchar_t>(c + 32);
        }
    }
    return text;
}

// Takes the pointer by reference and nulls it, so Release can run repeatedly, even on a half-built
// graph.
template <class T> void ReleaseInterface(T*& object)
{
    if (object)
    {
        object->Release();
        object = nullptr;
    }
}
} // namespace

CVideoSystem* VIDEOSYSTEM()
{
    return AccessSingleton<CVideoSystem>();
}

CVideoSystem::CVideoSystem()
{
    video::RegisterDirectShowClasses();
}

CVideoSystem::~CVideoSystem()
{
    Release();
    ReleaseSingleton(this);
}

bool FindVideoFile(const std::wstring& name, const std::wstring& folder, std::wstring& path)
{
    const std::size_t slash = name.rfind(L'\\');
    if (slash != std::wstring::npos)
    {
        // Moves the sub-folders from the name to the folder: "a\b\c" in "F" becomes "c" in
        // "F\a\b". The rest holds no backslash, so one extra call is enough.
        return FindVideoFile(name.substr(slash + 1), folder + L"\\" + name.substr(0, slash), path);
    }
    WIN32_FIND_DATAW data{};
    HANDLE find = FindFirstFileW((folder + L"\\*.*").c_str(), &data);
    if (find == INVALID_HANDLE_VALUE)
    {
        return false;
    }
    const std::wstring wanted = LowerAscii(name);
    bool found = false;
    do
    {
        if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
        {
            continue;
        }
        std::wstring title = data.cFileName;
        const std::size_t dot = title.rfind(L'.');
        if (dot != std::wstring::npos)
        {
            // Cut at the last dot, so "intro.part.avi" is found as "intro.part" and not as
            // "intro".
            title.resize(dot);
        }
        if (LowerAscii(title) == wanted)
        {
            path = folder + L"\\" + data.cFileName;
            found = true;
            break;
        }
    } while (FindNextFileW(find, &data));
    FindClose(find);
    return found;
}

// Needs COM initialised on this thread, which Window::Create does at its end. A failed step goes
// through Release, which also clears the window and the playlist, so both must be set again before
// another try.
bool CVideoSystem::Initialize()
{
    void* object = nullptr;
    if (FAILED(CoCreateInstance(CLSID_FilterGraph, nullptr, CLSCTX_INPROC_SERVER, IID_IGraphBuilder, &object)))
    {
        Release();
        return false;
    }
    m_graph = static_cast<IGraphBuilder*>(object);
    if (FAILED(m_graph->QueryInterface(IID_IMediaEventEx, &object)))
    {
        Release();
        return false;
    }
    m_events = static_cast<IMediaEventEx*>(object);
    if (FAILED(m_graph->QueryInterface(IID_IMediaControl, &object)))
    {
        Release();
        return false;
    }
    m_control = static_cast<IMediaControl*>(object);
    if (FAILED(m_graph->QueryInterface(IID_IVideoWindow, &object)))
    {
        Release();
        return false;
    }
    m_videoWindow = static_cast<IVideoWindow*>(object);
    SetClassLongW(m_window, GCL_HBRBACKGROUND, reinterpret_cast<LONG_PTR>(GetStockBrush(BLACK_BRUSH)));
    return true;
}

void CVideoSystem::SetPlaylist(const std::wstring& folder, const std::vector<std::wstring>& names,
                               const std::vector<bool>* skip)
{
    m_playlist.clear();
    m_skip.clear();
    for (std::size_t i = 0; i < names.size(); ++i)
    {
        std::wstring path;
        if (!FindVideoFile(names[i], folder, path))
        {
            continue;
        }
        m_playlist.push_back(path);
        // Flags belong to the names, not to the files found. With names A, B, C and flags true,
        // false, true, a missing B leaves A and C, both true.
        if (skip && i < skip->size())
        {
            m_skip.push_back((*skip)[i]);
        }
    }
    // Flags can run out only at the tail, so filling up at the end keeps both lists aligned. An
    // entry without a flag may be skipped.
    while (m_skip.size() < m_playlist.size())
    {
        m_skip.push_back(true);
    }
    m_position = 0;
}

// Blocks until the list has ended or the program is told to quit. The result is true on all paths,
// so it does not tell whether something was shown.
bool CVideoSystem::Play()
{
    if (m_playlist.empty())
    {
        return true;
    }
    if (m_videoWindow)
    {
        m_videoWindow->SetWindowForeground(OATRUE);
    }
    m_position = 0;
    if (!PlayNext())
    {
        return true;
    }
    // Without these notifications the end of a video would not reach OnEvent, so the loop below is
    // not entered.
    if (!m_events || FAILED(m_events->SetNotifyWindow(reinterpret_cast<OAHWND>(m_window), kGraphNotifyMessage, 0)))
    {
        return true;
    }
    m_playing = true;
    MSG msg{};
    while (GetMessageW(&msg, nullptr, 0, 0))
    {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
        // Checked after a message has been dispatched, because OnEvent clears the flag from within
        // that dispatch.
        if (!m_playing)
        {
            break;
        }
    }
    if (msg.message == WM_QUIT)
    {
        // The quit belongs to the program's own loop, which is not running yet.
        PostQuitMessage(static_cast<int>(msg.wParam));
    }
    m_events->SetNotifyWindow(0, 0, 0);
    return true;
}

bool CVideoSystem::PlayNext()
{
    while (m_position < m_playlist.size())
    {
        // Advanced before the attempt, so a failing entry is not tried again and OnEvent finds the
        // current one at m_position - 1.
        const std::wstring path = m_playlist[m_position++];
        if (RenderFile(path))
        {
            SetupVideoWindow();
            // RenderFile succeeds only with a graph, and Initialize keeps graph and control
            // together or releases both, so m_control is set here.
            m_control->Run();
            return true;
        }
        if (m_control)
        {
            m_control->Stop();
        }
        if (ShowSplash(path))
        {
            return true;
        }
    }
    return false;
}

bool CVideoSystem::RenderFile(const std::wstring& path)
{
    if (!m_graph)
    {
        return false;
    }
    if (m_control)
    {
        m_control->Stop();
    }
    IBaseFilter* source = nullptr;
    if (FAILED(m_graph->AddSourceFilter(path.c_str(), path.c_str(), &source)))
    {
        return false;
    }
    IPin* pin = nullptr;
    if (FAILED(source->FindPin(L"Output", &pin)))
    {
        source->Release();
        return false;
    }
    // Only the new source stays in the graph.
    IEnumFilters* filters = nullptr;
    if (SUCCEEDED(m_graph->EnumFilters(&filters)))
    {
        IBaseFilter* filter = nullptr;
        ULONG fetched = 0;
        while (filters->Next(1, &filter, &fetched) == S_OK && fetched == 1)
        {
            if (filter != source)
            {
                m_graph->RemoveFilter(filter);
                filter->Release();
                filters->Release();
                // Removing a filter makes the enumerator stale, so a new one is opened and the
                // walk starts over. The pointer is nulled first so that, if reopening fails, the
                // release after the loop is skipped.
                filters = nullptr;
                if (FAILED(m_graph->EnumFilters(&filters)))
                {
                    break;
                }
                continue;
            }
            filter->Release();
        }
        if (filters)
        {
            filters->Release();
        }
    }
    // Render also has success codes for a partly rendered file; comparing with S_OK counts those
    // as failure, and PlayNext then tries the splash.
    const bool rendered = m_graph->Render(pin) == S_OK;
    pin->Release();
    source->Release();
    return rendered;
}

void CVideoSystem::SetupVideoWindow()
{
    if (!m_videoWindow)
    {
        return;
    }
    if (FAILED(m_videoWindow->put_Owner(reinterpret_cast<OAHWND>(m_window))) ||
        FAILED(m_videoWindow->put_WindowStyle(static_cast<LONG>(WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN))))
    {
        return;
    }
    // Passes mouse and keyboard messages of the video window to the main window, which would
    // otherwise miss clicks and keys made over the video.
    m_videoWindow->put_MessageDrain(reinterpret_cast<OAHWND>(m_window));
    m_videoWindow->put_Visible(OATRUE);
    if (m_fullScreen)
    {
        m_videoWindow->SetWindowPosition(0, 0, m_width, m_height);
    }
    else
    {
        RECT client{};
        GetClientRect(m_window, &client);
        m_videoWindow->SetWindowPosition(0, 0, client.right, client.bottom);
    }
}

bool CVideoSystem::ShowSplash(const std::wstring& path)
{
    if (!m_fullScreen)
    {
        return false;
    }
    DropSplash();
    // The bitmap is scaled to the screen size while loading, so one pattern tile fills the whole
    // rectangle painted below.
    HANDLE image = LoadImageW(nullptr, path.c_str(), IMAGE_BITMAP, m_width, m_height, LR_LOADFROMFILE);
    if (!image)
    {
        return false;
    }
    auto* bitmap = static_cast<HBITMAP>(image);
    m_splashDc = GetWindowDC(m_window);
    if (!m_splashDc)
    {
        DeleteBitmap(bitmap);
        return false;
    }
    m_splashBrush = CreatePatternBrush(bitmap);
    // The brush keeps its own copy of the pattern, so the bitmap is no longer needed whether or
    // not the brush was made.
    DeleteBitmap(bitmap);
    if (!m_splashBrush)
    {
        ReleaseDC(m_window, m_splashDc);
        m_splashDc = nullptr;
        return false;
    }
    RECT rect{0, 0, m_width, m_height};
    if (!FillRect(m_splashDc, &rect, m_splashBrush))
    {
        DropSplash();
        return false;
    }
    SetTimer(m_window, kSplashTimerId, kSplashMilliseconds, nullptr);
    return true;
}

// Does not stop the timer; OnEvent does that. The brush also serves as the sign that a splash is
// shown, so it must be nulled here.
void CVideoSystem::DropSplash()
{
    if (m_splashBrush)
    {
        DeleteBrush(m_splashBrush);
        m_splashBrush = nullptr;
    }
    if (m_splashDc)
    {
        ReleaseDC(m_window, m_splashDc);
        m_splashDc = nullptr;
    }
}

void CVideoSystem::OnEvent(int kind)
{
    if (kind == kGraphNotification)
    {
        if (!m_events)
        {
            return;
        }
        LONG code = 0;
        LONG_PTR first = 0;
        LONG_PTR second = 0;
        // One notification can stand for several queued events, so the queue is emptied, and the
        // parameters of each event are freed after use.
        while (SUCCEEDED(m_events->GetEvent(&code, &first, &second, 0)))
        {
            if (code == EC_COMPLETE && !PlayNext())
            {
                m_playing = false;
                if (m_videoWindow)
                {
                    m_videoWindow->put_Visible(OAFALSE);
                }
            }
            m_events->FreeEventParams(code, first, second);
        }
        return;
    }
    if (kind == kSkipRequest)
    {
        // With m_position at 2, entry 1 is being shown, so m_skip[1] decides; false makes the
        // request have no effect.
        const std::size_t current = m_position == 0 ? 0 : m_position - 1;
        if (current < m_skip.size() && !m_skip[current])
        {
            return;
        }
    }
    // Both the splash timer and a permitted skip arrive here. The timer is killed before PlayNext,
    // or a leftover tick could cut the next entry short.
    if (m_splashBrush)
    {
        DropSplash();
        KillTimer(m_window, kSplashTimerId);
    }
    if (!PlayNext())
    {
        m_playing = false;
    }
}

void CVideoSystem::Release()
{
    // Must come first, since giving back the device context needs m_window, which is cleared
    // below.
    DropSplash();
    if (m_videoWindow)
    {
        m_videoWindow->put_MessageDrain(0);
        m_videoWindow->put_Owner(0);
        m_videoWindow->put_Visible(OAFALSE);
    }
    ReleaseInterface(m_videoWindow);
    ReleaseInterface(m_events);
    ReleaseInterface(m_control);
    ReleaseInterface(m_graph);
    m_playing = false;
    m_window = nullptr;
    m_playlist.clear();
    m_skip.clear();
}
