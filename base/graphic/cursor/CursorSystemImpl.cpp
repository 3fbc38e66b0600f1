/*
 * Loads the game's cursor files on demand and switches the pointer between them. Initialize stores
 * the folders and asks for the standard cursor first, because later SetCursor calls fall back to
 * its handle. SetCursor goes from the id to a file name, through the folder search to a handle
 * kept in a map, and records the id in currentId. Release destroys the handles and forgets the
 * folders, so Initialize must run again before further files can be found. The render cursor is a
 * separate path: InitializeRenderCursor makes it, a flag switches it and RenderCursor draws it.
 */
#include "base/graphic/cursor/CursorSystemImpl.h"

#include "base/utils/LogFormat.h"
#include "base/utils/Singleton.h"
#include "platform/win32/CursorApi.h"
#include "platform/win32/ImageLoader.h"

#include <iterator>
#include <set>

namespace
{
// Ids 2 to 19 in order.
constexpr const wchar_t* kCursorFileNames[] = {L"standard",
                                               L"over",
                                               L"pressed",
                                               L"load",
                                               L"sell",
                                               L"zoomin",
                                               L"zoomout",
                                               L"erase",
                                               L"drag",
                                               L"noactionpossible",
                                               L"rotate",
                                               L"moveinfluencearea",
                                               L"objectbeneathmouse",
                                               L"target",
                                               L"level",
                                               L"buildup",
                                               L"builddown",
                                               L"grip"};
constexpr std::int32_t kFirstNamedId = 2;

// Windows shows the pointer while a display counter is 0 or more, and ShowCursor returns the
// counter after changing it by one. Each show adds at least one, so hiding has to count down until
// the value is negative: from 2 the calls return 1, 0 and -1, and the loop stops.
void ShowSystemCursor(bool show)
{
    if (show)
    {
        while (ShowCursor(TRUE) < 0)
        {
        }
    }
    else
    {
        while (ShowCursor(FALSE) >= 0)
        {
        }
    }
}
} // namespace

CursorSystemImpl* CURSORSYSTEM()
{
    return AccessSingleton<CursorSystemImpl>();
}

CursorSystemImpl::CursorSystemImpl() = default;

CursorSystemImpl::~CursorSystemImpl()
{
    Release();
    m_loadedCursors.clear();
    ReleaseSingleton(this);
}

const wchar_t* CursorSystemImpl::GetCursorFileName(std::int32_t id)
{
    // Id 5 gives index 3, "load"; id 19 gives 17, the last name; ids 1 and 20 give -1 and 18, both
    // outside the table.
    const std::int32_t index = id - kFirstNamedId;
    constexpr std::int32_t count = static_cast<std::int32_t>(std::size(kCursorFileNames));
    return index >= 0 && index < count ? kCursorFileNames[index] : nullptr;
}

bool CursorSystemImpl::Initialize(HWND window, const std::vector<std::wstring>& folders)
{
    Release();
    m_folders.insert(m_folders.end(), folders.begin(), folders.end());
    SetClassLongW(window, GCL_HCURSOR, 0);
    SetCursor(kStandard, false);
    return true;
}

HCURSOR CursorSystemImpl::LoadCursorFile(const wchar_t* name) const
{
    for (const std::wstring& folder : m_folders)
    {
        for (const wchar_t* extension : {L".cur", L".ani"})
        {
            const std::wstring path = folder + L"\\cursor\\" + name + extension;
            if (HANDLE cursor = LoadImageW(nullptr, path.c_str(), IMAGE_CURSOR, 0, 0, LR_LOADFROMFILE | LR_DEFAULTSIZE))
            {
                return static_cast<HCURSOR>(cursor);
            }
            // A missing file is normal (the standard cursor stands in); a damaged one is worth a line.
            if (GetLastError() != ERROR_FILE_NOT_FOUND)
            {
                LogConsoleFormat(LOGSOURCE(), L"Cursor file # cannot be used: #", path, win32::LastImageLoadReason());
            }
        }
    }
    return nullptr;
}

void CursorSystemImpl::SetCursor(std::int32_t id, bool force)
{
    // A forced call goes through even for the current id, so it can set the pointer again after
    // something else changed it.
    if (!force && (id == currentId || currentId == kHidden))
    {
        return;
    }
    previousId = currentId;
    if (id == kHidden)
    {
        ShowSystemCursor(false);
        currentId = kHidden;
        return;
    }
    HCURSOR cursor = nullptr;
    const auto loaded = m_loadedCursors.find(id);
    if (loaded != m_loadedCursors.end())
    {
        cursor = loaded->second;
    }
    else
    {
        const wchar_t* name = GetCursorFileName(id);
        if (!name)
        {
            return;
        }
        cursor = LoadCursorFile(name);
        if (!cursor)
        {
            cursor = m_standardCursor;
        }
        if (!cursor)
        {
            // Not even the standard cursor is available: the pointer is made visible, but nothing
            // is cached, so the id stays open for another search.
            ShowSystemCursor(true);
            return;
        }
        m_loadedCursors[id] = cursor;
        if (id == kStandard)
        {
            m_standardCursor = cursor;
        }
    }
    currentId = id;
    ::SetCursor(cursor);
    ShowSystemCursor(true);
}

HCURSOR CursorSystemImpl::GetLoadedCursor(std::int32_t id) const
{
    const auto loaded = m_loadedCursors.find(id);
    return loaded != m_loadedCursors.end() ? loaded->second : nullptr;
}

bool CursorSystemImpl::InitializeRenderCursor(std::int32_t width, NiRenderer* renderer, std::int32_t height)
{
    // A repeated call gets the cached cursor, whatever width and height it passes, and moves it
    // back to (320, 240).
    if (NiCursor* cursor = m_renderCursorCache.Get(width, height, renderer, m_graphicLookup))
    {
        m_spRenderCursor = cursor;
        m_spRenderCursor->SetPosition(0, 320, 240);
    }
    return m_spRenderCursor != nullptr;
}

void CursorSystemImpl::RenderCursor(std::int32_t x, std::int32_t y)
{
    if (!m_renderCursorOn || !m_spRenderCursor)
    {
        return;
    }
    m_spRenderCursor->Show(true);
    m_spRenderCursor->SetPosition(0, x, y);
    m_spRenderCursor->Draw();
}

void CursorSystemImpl::Release()
{
    m_spRenderCursor = nullptr;
    m_renderCursorCache.Release();
    // Ids whose files were missing share the standard cursor's handle: each handle goes once.
    std::set<HCURSOR> destroyed;
    for (auto& [id, cursor] : m_loadedCursors)
    {
        if (cursor && destroyed.insert(cursor).second)
        {
            DestroyCursor(cursor);
        }
    }
    m_loadedCursors.clear();
    m_standardCursor = nullptr;
    m_folders.clear();
}
