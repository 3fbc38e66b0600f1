/*
 * Gives the window's class an icon read from a file named after the title, or from the fallback
 * file when that one can't be loaded. A handle that was loaded but could not be set is destroyed
 * before returning false.
 */
#include "base/utils/LogFormat.h"
#include "game/shell/Game.h"
#include "platform/win32/ImageLoader.h"
#include "platform/win32/WindowApi.h"

namespace
{
constexpr const wchar_t* kFallbackIcon = L"Game.ico";

HANDLE LoadIconFile(const std::wstring& file)
{
    return LoadImageW(nullptr, file.c_str(), IMAGE_ICON, 0, 0, LR_LOADFROMFILE);
}
} // namespace

bool Game::SetWindowIcon()
{
    return SetIcon(GetTitle());
}

bool Game::SetIcon(const std::wstring& name)
{
    HANDLE icon = LoadIconFile(name + L".ico");
    if (!icon)
    {
        icon = LoadIconFile(kFallbackIcon);
    }
    if (!icon)
    {
        LogConsoleWString(LOGSOURCE(), L"No window icon (#.ico, Game.ico): the default icon stays", name);
        return false;
    }
    if (!IsWindow(m_window))
    {
        DestroyIcon(static_cast<HICON>(icon));
        return false;
    }
    // The class had no icon before, so the answer is 0 then: only an error code means failure.
    SetLastError(0);
    // On success the handle is not destroyed, because the window class goes on using it.
    const ULONG_PTR previous = SetClassLongW(m_window, GCL_HICON, reinterpret_cast<LONG_PTR>(icon));
    if (previous == 0 && GetLastError() != 0)
    {
        DestroyIcon(static_cast<HICON>(icon));
        return false;
    }
    return true;
}
