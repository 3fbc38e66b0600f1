#pragma once
// The SDL window and OpenGL 3.3 core context a device draws with. The context is made current
// on whichever thread needs it and released again when that thread is done (see DeviceLock).
#include "platform/win32/Win32Types.h"

#include <memory>
#include <string>

struct SDL_Window;

namespace d3d9
{
class GLContext
{
public:
    // The window layer's SDL window for `window` when the resolver knows it, else a hidden one.
    static std::unique_ptr<GLContext> Create(HWND window, UINT width, UINT height, std::string& error);
    ~GLContext();
    GLContext(const GLContext&) = delete;
    GLContext& operator=(const GLContext&) = delete;

    bool MakeCurrent();
    // Whether this context is the calling thread's current one (another device may have taken it).
    bool IsCurrent() const;
    void ReleaseCurrent();
    void Swap();
    // 0 presents at once, 1 waits for the display's refresh (when the window system has one).
    void SetSwapInterval(int interval);
    void DrawableSize(int& width, int& height) const;
    bool OwnsWindow() const { return m_ownWindow; }

private:
    GLContext() = default;

    SDL_Window* m_window = nullptr;
    void* m_context = nullptr;
    bool m_ownWindow = false;
};
// The most samples GL stores per pixel of a frame (GL_MAX_SAMPLES, at most 16), read once from a
// probe context; 0 when no context can be made.
UINT MaxFrameSamples();
} // namespace d3d9
