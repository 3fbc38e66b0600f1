// The application's renderer: its creation with the fallback size, the window's adjustment to a
// renderer the debug factory made, and the device notifications.
#include "base/Application/Application.h"
#include "base/Application/ApplicationHooks.h"
#include "base/utils/LogFormat.h"
#include "engine/renderer/NiDX9Renderer.h"
#include "platform/win32/DebugOutput.h"
#include "platform/win32/WindowApi.h"

namespace
{
// Builds the renderer along one of two paths, a debug factory or direct Direct3D 9 creation, and
// both end by copying the real back buffer size into the application's client size. Device
// notifications are a separate step: CreateRenderer does not register them, so
// RegisterDeviceNotifications has to run once a renderer exists. Lost and reset notifications both
// end in OnDeviceReset, and ReleaseRenderer removes them before it lets the renderer go.
constexpr std::uint32_t kFallbackWidth = 1024;
constexpr std::uint32_t kFallbackHeight = 768;
// SWP_FRAMECHANGED: the frame is recomputed for the new style.
constexpr UINT kFrameChanged = 0x0020;
} // namespace

bool Application::CreateRenderer()
{
    LogConsoleFormat(LOGSOURCE(), L"Creating Renderer");
    if (m_config.debug)
    {
        // Passed by reference: it starts as the current mode, so a factory that leaves it alone
        // causes no window change below.
        bool fullScreen = IsFullScreen();
        m_renderer = MakeDebugRenderer(m_window, fullScreen);
        if (!m_renderer)
        {
            // Cancelled in the device dialog, or no Direct3D to choose from.
            LogErrorFormat(LOGSOURCE(), false, L"Could not create the renderer!");
            return false;
        }
        // Must come before the window is resized, since SetWindowPos takes its size from GetWidth
        // and GetHeight.
        AdoptBackBufferSize();
        if (fullScreen != IsFullScreen())
        {
            // The window takes the mode the factory chose: a top-most pop-up of the back buffer's
            // size, its position and place in the z-order kept.
            SetWindowLongPtrW(m_window, GWL_STYLE, static_cast<LONG_PTR>(WS_POPUP));
            SetWindowLongPtrW(m_window, GWL_EXSTYLE, static_cast<LONG_PTR>(WS_EX_TOPMOST));
            // A style set through SetWindowLongPtrW shows only after this call with the frame
            // flag; SWP_NOMOVE makes the two zeros ignored.
            SetWindowPos(m_window, nullptr, 0, 0, GetWidth(), GetHeight(), SWP_NOMOVE | SWP_NOZORDER | kFrameChanged);
            SetFullScreen(fullScreen);
            if (fullScreen)
            {
                ClipToWindow();
            }
        }
        return true;
    }

    std::uint32_t flags = NiDX9Renderer::USE_MULTITHREADED;
    if (m_config.fullscreen)
    {
        flags |= NiDX9Renderer::USE_FULLSCREEN;
    }
    const std::uint32_t interval = (m_appFlags & kAppFlagNoSync) != 0 ? 0 : 1;
    // Both attempts share everything but the size, so a failure with another cause, such as the
    // multisample type, fails again.
    const auto create = [&](std::uint32_t width, std::uint32_t height)
    {
        return NiDX9Renderer::CreateRenderer(width, height, flags, m_window, m_window, 0, 0, 0, D3DFMT_UNKNOWN,
                                             interval, 1, m_config.multisampleType, 1, 0);
    };
    m_renderer = create(m_config.screenWidth, m_config.screenHeight);
    if (!m_renderer)
    {
        // The error text is read here, before the second attempt can replace it. If 1920 x 1080
        // fails, m_config keeps those numbers and only the client size follows the renderer made.
        LogConsoleFormat(LOGSOURCE(), L"No renderer at # x # (#); trying 1024 x 768", m_config.screenWidth,
                         m_config.screenHeight, NiRenderer::GetLastErrorText());
        m_renderer = create(kFallbackWidth, kFallbackHeight);
    }
    if (!m_renderer)
    {
        LogErrorFormat(LOGSOURCE(), false, L"Could not create the renderer!");
        return false;
    }
    AdoptBackBufferSize();
    LogConsoleFormat(LOGSOURCE(), L"Created Renderer: #", m_renderer->DescribeDevice());
    return true;
}

void Application::AdoptBackBufferSize()
{
    // The cast also gives null for a null m_renderer, and the else branch would then dereference
    // it, so callers check for a renderer first.
    if (auto* renderer = dynamic_cast<NiDX9Renderer*>(static_cast<NiRenderer*>(m_renderer)))
    {
        const D3DPRESENT_PARAMETERS& present = renderer->GetPresentParameters();
        SetClientSize(static_cast<std::int32_t>(present.BackBufferWidth),
                      static_cast<std::int32_t>(present.BackBufferHeight));
    }
    else
    {
        SetClientSize(static_cast<std::int32_t>(m_renderer->CurrentTargetWidth()),
                      static_cast<std::int32_t>(m_renderer->CurrentTargetHeight()));
    }
}

void Application::ReleaseRenderer()
{
    // Without a renderer the cast yields null and nothing is removed, so this may run after a
    // failed start.
    if (auto* renderer = dynamic_cast<NiDX9Renderer*>(static_cast<NiRenderer*>(m_renderer)))
    {
        renderer->RemoveLostNotification(&Application::OnDeviceLost, this);
        renderer->RemoveResetNotification(&Application::OnDeviceRestored, this);
    }
    m_renderer = nullptr;
}

void Application::RegisterDeviceNotifications()
{
    if (auto* renderer = dynamic_cast<NiDX9Renderer*>(static_cast<NiRenderer*>(m_renderer)))
    {
        renderer->AddLostNotification(&Application::OnDeviceLost, this);
        renderer->AddResetNotification(&Application::OnDeviceRestored, this);
    }
}

// A loss counts as the "before" half of a reset, so OnDeviceReset(true) can arrive more than once
// before OnDeviceReset(false).
bool Application::OnDeviceLost(void* application)
{
    if (!application)
    {
        return false;
    }
    OutputDebugStringW(L"*** device is lost...\n");
    return static_cast<Application*>(application)->OnDeviceReset(true);
}

bool Application::OnDeviceRestored(bool before, void* application)
{
    if (!application)
    {
        return false;
    }
    return static_cast<Application*>(application)->OnDeviceReset(before);
}
