#include "platform/d3d9/GLContext.h"

#include "platform/d3d9/D3D9Hooks.h"

#include <SDL2/SDL.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <mutex>

namespace d3d9
{
namespace
{
// SDL keeps one video subsystem; the layer holds a reference per live context.
bool AcquireVideo(std::string& error)
{
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
    {
        error = std::string("SDL video could not start: ") + SDL_GetError();
        return false;
    }
    return true;
}

// SDL keeps the current context (and its error text) in thread-local storage that it frees only
// for threads it created itself. Render and loader threads are std::threads: free theirs when the
// thread ends, or every such thread leaves its storage behind.
struct ThreadStorageRelease
{
    ~ThreadStorageRelease() { SDL_TLSCleanup(); }
};

void ReleaseThreadStorageAtThreadEnd()
{
    thread_local ThreadStorageRelease release;
    (void)release;
}

void SetContextAttributes()
{
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    // Everything draws into framebuffer objects; the window only receives the finished frame.
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
}
} // namespace

SDL_Window* ResolveWindow(HWND window)
{
    return D3D9Hooks::Ask(&D3D9Hooks::resolveWindow, nullptr, window);
}

std::unique_ptr<GLContext> GLContext::Create(HWND window, UINT width, UINT height, std::string& error)
{
    if (!AcquireVideo(error))
    {
        return nullptr;
    }
    std::unique_ptr<GLContext> context(new GLContext());
    SetContextAttributes();
    // A window made without GL, or one whose GL surface does not fit a 3.3 core context (as the
    // offscreen driver's may not), leaves the device its own hidden window.
    context->m_window = ResolveWindow(window);
    if (context->m_window && (SDL_GetWindowFlags(context->m_window) & SDL_WINDOW_OPENGL) != 0)
    {
        context->m_context = SDL_GL_CreateContext(context->m_window);
    }
    if (!context->m_context)
    {
        context->m_window = nullptr;
    }
    if (!context->m_window)
    {
        context->m_window = SDL_CreateWindow(
            "Direct3D device", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, static_cast<int>(width ? width : 64),
            static_cast<int>(height ? height : 64), SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        context->m_ownWindow = true;
        if (!context->m_window)
        {
            error = std::string("no window for the GL context: ") + SDL_GetError();
            return nullptr;
        }
    }
    if (!context->m_context)
    {
        context->m_context = SDL_GL_CreateContext(context->m_window);
    }
    if (!context->m_context)
    {
        error = std::string("no OpenGL 3.3 core context: ") + SDL_GetError();
        return nullptr;
    }
    if (epoxy_gl_version() < 33)
    {
        error = "the OpenGL context is older than 3.3";
        return nullptr;
    }
    return context;
}

GLContext::~GLContext()
{
    if (m_context)
    {
        SDL_GL_MakeCurrent(m_window, m_context);
        SDL_GL_MakeCurrent(m_window, nullptr);
        SDL_GL_DeleteContext(m_context);
    }
    if (m_window && m_ownWindow)
    {
        SDL_DestroyWindow(m_window);
    }
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

bool GLContext::MakeCurrent()
{
    ReleaseThreadStorageAtThreadEnd();
    return SDL_GL_MakeCurrent(m_window, m_context) == 0;
}

bool GLContext::IsCurrent() const
{
    return SDL_GL_GetCurrentContext() == m_context;
}

void GLContext::ReleaseCurrent()
{
    SDL_GL_MakeCurrent(m_window, nullptr);
}

void GLContext::Swap()
{
    SDL_GL_SwapWindow(m_window);
}

void GLContext::SetSwapInterval(int interval)
{
    SDL_GL_SetSwapInterval(interval);
}

void GLContext::DrawableSize(int& width, int& height) const
{
    SDL_GL_GetDrawableSize(m_window, &width, &height);
}

namespace
{
UINT& ProbedSamples()
{
    static UINT samples = 0;
    return samples;
}
} // namespace

UINT MaxFrameSamples()
{
    return CanCreateDevice() ? ProbedSamples() : 0;
}

bool CanCreateDevice(const char** reason)
{
    static std::once_flag once;
    static bool available = false;
    static std::string why;
    std::call_once(once,
                   []
                   {
                       std::unique_ptr<GLContext> probe = GLContext::Create(nullptr, 16, 16, why);
                       available = probe != nullptr;
                       if (probe)
                       {
                           GLint samples = 0;
                           glGetIntegerv(GL_MAX_SAMPLES, &samples);
                           ProbedSamples() = static_cast<UINT>(std::clamp(samples, 0, 16));
                           probe->ReleaseCurrent();
                       }
                   });
    if (reason)
    {
        *reason = why.c_str();
    }
    return available;
}
} // namespace d3d9
