/*
 * Creates the program's main window, either covering the screen or centred with a caption, and
 * lets the rest of the program reach it through GetMainWindow. Create uses size, title and
 * resource members that must be set beforehand, and the title doubles as the window class name.
 * The cursor is confined to a full screen window and set free again on minimising and destruction.
 */
#include "base/Application/Window.h"

#include "platform/win32/Com.h"
#include "platform/win32/ImageLoader.h"
#include "platform/win32/WindowApi.h"

#include <algorithm>

namespace
{
Window* g_mainWindow = nullptr;
} // namespace

Window* GetMainWindow()
{
    return g_mainWindow;
}

Window::Window(const std::wstring& title) : m_title(title)
{
    g_mainWindow = this;
}

Window::~Window()
{
    // The cursor clip is shared by the whole desktop, so it must not outlast the window.
    ClipCursor(nullptr);
    if (m_window)
    {
        DestroyWindow(m_window);
        m_window = nullptr;
    }
    // A newer Window may have taken the place; it then stays registered.
    if (g_mainWindow == this)
    {
        g_mainWindow = nullptr;
    }
}

void Window::Create()
{
    WNDCLASSW windowClass{};
    windowClass.style = CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW;
    windowClass.lpfnWndProc = &MainWindowProc;
    windowClass.hInstance = m_instance;
    // A resource number of -1 stands for none: the system's standard icon is used here, and no
    // menu below.
    windowClass.hIcon = LoadIconW(nullptr, m_iconResource == -1 ? IDI_APPLICATION : MAKEINTRESOURCEW(m_iconResource));
    windowClass.hCursor = nullptr;
    windowClass.hbrBackground = GetStockBrush(BLACK_BRUSH);
    windowClass.lpszMenuName = m_menuResource == -1 ? nullptr : MAKEINTRESOURCEW(m_menuResource);
    windowClass.lpszClassName = m_title.c_str();
    RegisterClassW(&windowClass);

    if (m_fullScreen)
    {
        m_outerWidth = m_width;
        m_outerHeight = m_height;
        m_window = CreateWindowExW(WS_EX_TOPMOST, m_title.c_str(), m_title.c_str(), WS_POPUP, 0, 0, m_width, m_height,
                                   nullptr, nullptr, m_instance, nullptr);
        ClipToWindow();
    }
    else
    {
        const DWORD style = WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
        m_window = CreateWindowExW(0, m_title.c_str(), m_title.c_str(), style, 0, 0, m_width, m_height, nullptr,
                                   nullptr, m_instance, nullptr);
        RECT rect{0, 0, m_width, m_height};
        // Grows the rectangle by frame and caption, so that the client area ends up at m_width by
        // m_height.
        AdjustWindowRect(&rect, style, FALSE);
        m_outerWidth = rect.right - rect.left;
        m_outerHeight = rect.bottom - rect.top;
        int x = (GetSystemMetrics(SM_CXSCREEN) - m_outerWidth) / 2;
        int y = (GetSystemMetrics(SM_CYSCREEN) - m_outerHeight) / 2;
        // On a 1920 wide screen an outer width of 1030 gives x = 445. On a 1024 wide one it gives
        // -3, which becomes 0 to keep the left edge visible.
        if (x < 1)
        {
            x = 0;
        }
        if (y < 1)
        {
            y = 0;
        }
        SetWindowPos(m_window, nullptr, x, y, m_outerWidth, m_outerHeight, SWP_NOZORDER);
    }
    SetIcon(m_title);
    ShowWindow(m_window, SW_SHOW);
    UpdateWindow(m_window);
    CoInitialize(nullptr);
}

bool Window::SetIcon(const std::wstring& name)
{
    HANDLE icon = LoadImageW(nullptr, (name + L".ico").c_str(), IMAGE_ICON, 0, 0, LR_LOADFROMFILE);
    if (!icon)
    {
        icon = LoadImageW(nullptr, L"dvk2.ico", IMAGE_ICON, 0, 0, LR_LOADFROMFILE);
    }
    if (!icon)
    {
        return false;
    }
    // SetClassLongW returns the former value, so true means an earlier icon was replaced.
    return SetClassLongW(m_window, GCL_HICON, reinterpret_cast<LONG_PTR>(icon)) != 0;
}

void Window::Minimize()
{
    ReleaseCapture();
    if (m_fullScreen)
    {
        ClipCursor(nullptr);
    }
    // CloseWindow minimises the window and does not destroy it.
    CloseWindow(m_window);
}

void Window::ResetSize()
{
    const int screenWidth = GetSystemMetrics(SM_CXSCREEN);
    const int screenHeight = GetSystemMetrics(SM_CYSCREEN);
    int x = 0;
    int y = 0;
    if (m_fullScreen)
    {
        m_width = std::min(screenWidth, 1024);
        m_height = std::min(screenHeight, 768);
    }
    else
    {
        x = m_x;
        y = m_y;
        // Cuts the size at the screen's edge: with x = 300 on a 1280 wide screen, 1324 is too far,
        // so the width becomes 980.
        m_width = x + 1024 > screenWidth ? screenWidth - x : 1024;
        m_height = y + 768 > screenHeight ? screenHeight - y : 768;
    }
    MoveWindow(m_window, x, y, m_width, m_height, TRUE);
}

void Window::ClipToWindow() const
{
    RECT rect{};
    if (m_window && GetWindowRect(m_window, &rect))
    {
        ClipCursor(&rect);
    }
}
