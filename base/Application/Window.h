#pragma once
// The game's main window: registers its class, creates it as a borderless top-most full-screen
// window or as a centred captioned one, sets its icon and clips the cursor in full screen.
// Its procedure (MainWindowProc) turns window messages into event-system events.
#include "platform/win32/Win32Types.h"

#include <cstdint>
#include <string>

class Window
{
public:
    explicit Window(const std::wstring& title);
    virtual ~Window();
    virtual bool SetIcon(const std::wstring& name);
    virtual void Minimize();

    void Create();
    void ResetSize();

    HWND GetWindowHandle() const { return m_window; }
    HINSTANCE GetInstance() const { return m_instance; }
    void SetInstance(HINSTANCE instance) { m_instance = instance; }
    const std::wstring& GetTitle() const { return m_title; }
    std::int32_t GetWidth() const { return m_width; }
    std::int32_t GetHeight() const { return m_height; }
    void SetClientSize(std::int32_t width, std::int32_t height)
    {
        m_width = width;
        m_height = height;
    }
    std::int32_t GetOuterWidth() const { return m_outerWidth; }
    std::int32_t GetOuterHeight() const { return m_outerHeight; }
    bool IsFullScreen() const { return m_fullScreen; }
    void SetFullScreen(bool fullScreen) { m_fullScreen = fullScreen; }
    void SetIconResource(std::int32_t id) { m_iconResource = id; }
    void SetMenuResource(std::int32_t id) { m_menuResource = id; }
    void SetPosition(std::int32_t x, std::int32_t y)
    {
        m_x = x;
        m_y = y;
    }

    // Clips the cursor to the window rectangle (full screen) or frees it.
    void ClipToWindow() const;

protected:
    HINSTANCE m_instance = nullptr;
    HWND m_window = nullptr;
    std::wstring m_title;
    std::int32_t m_x = 0;
    std::int32_t m_y = 0;
    std::int32_t m_width = 1024;
    std::int32_t m_height = 768;
    std::int32_t m_outerHeight = 768;
    std::int32_t m_outerWidth = 1024;
    std::int32_t m_iconResource = -1;
    std::int32_t m_menuResource = -1;
    bool m_fullScreen = false;
};

// The main window of the process (the last one constructed), read by the window procedure.
Window* GetMainWindow();

LRESULT MainWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// The intro-player-active flag: while set the procedure routes the player's messages to it.
void SetIntroPlayerActive(bool active);
bool IsIntroPlayerActive();
