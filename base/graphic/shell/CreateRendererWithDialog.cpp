// The creation loop of the display-device dialog and the "Debug" start's entry to it.
#include "base/graphic/shell/DisplayDeviceDialog.h"
#include "base/graphic/shell/FrameBufferFormatFromD3D.h"
#include "engine/renderer/NiDX9AdapterList.h"
#include "engine/renderer/NiDX9Renderer.h"

#include <cstring>
#include <string_view>

namespace
{
// 24-bit depth with stencil on a multithreaded device; the shallow form lets the renderer take 16
// bits.
constexpr std::uint32_t kFlagsDeepZBuffer = NiDX9Renderer::USE_STENCIL | NiDX9Renderer::USE_MULTITHREADED;
constexpr std::uint32_t kFlagsShallowZBuffer = kFlagsDeepZBuffer | NiDX9Renderer::USE_16BIT;
constexpr std::uint32_t kFlagFullScreen = NiDX9Renderer::USE_FULLSCREEN;
// Device codes: the hardware pure device, the reference device with software and with hardware
// vertex processing.
constexpr std::uint32_t kDeviceHardware = 0;
constexpr std::uint32_t kDeviceReference = 4;
constexpr std::uint32_t kDevicePerfHud = 5;
// Presentation-interval codes: at once, once per vertical retrace.
constexpr std::uint32_t kPresentAtOnce = 0;
constexpr std::uint32_t kPresentPerRetrace = 1;
constexpr std::uint32_t kFallbackWidth = 640;
constexpr std::uint32_t kFallbackHeight = 480;

// The performance tools answer as an adapter of that name, drawn by the reference device type
// with hardware vertex processing.
bool IsPerfHud(const NiDX9AdapterDesc& adapter)
{
    const char* description = adapter.GetIdentifier().Description;
    const std::string_view text(description, strnlen(description, sizeof(adapter.GetIdentifier().Description)));
    return text.find("NVPerfHUD") != std::string_view::npos || text.find("NVIDIA PerfHUD") != std::string_view::npos;
}

NiDX9Renderer* CreateRequested(const DisplayDeviceRequest& request)
{
    return NiDX9Renderer::CreateRenderer(request.width, request.height, request.useFlags, request.deviceWindow,
                                         request.focusWindow, request.adapter, request.deviceCode,
                                         request.frameBufferFormat, D3DFMT_UNKNOWN, request.presentationInterval, 0,
                                         request.multisampling, 1, 0);
}
} // namespace

DisplayDeviceRequest DisplayDeviceDialog::MakeRequest(HWND window, HWND deviceWindow) const
{
    DisplayDeviceRequest request;
    request.useFlags = deepZBuffer ? kFlagsDeepZBuffer : kFlagsShallowZBuffer;
    if (fullScreen)
    {
        request.useFlags |= kFlagFullScreen;
    }
    request.focusWindow = window;
    std::uint32_t deviceCode = kDeviceHardware;
    if (currentAdapter && IsPerfHud(*currentAdapter))
    {
        deviceCode = kDevicePerfHud;
    }
    else if (currentDevice && currentDevice->GetCaps().DeviceType == D3DDEVTYPE_REF)
    {
        deviceCode = kDeviceReference;
    }

    if (fullScreen && currentAdapter && currentDevice && currentMode)
    {
        request.width = currentMode->m_uiWidth;
        request.height = currentMode->m_uiHeight;
        request.frameBufferFormat = FrameBufferFormatFromD3D(currentMode->m_uiFormat);
        request.deviceWindow = window;
        request.adapter = currentAdapter->GetOrdinal();
        request.deviceCode = deviceCode;
        request.multisampling = multisampling;
        request.presentationInterval = kPresentAtOnce;
    }
    else if (fullScreen)
    {
        request.width = kFallbackWidth;
        request.height = kFallbackHeight;
        request.deviceWindow = window;
        request.presentationInterval = kPresentPerRetrace;
    }
    else
    {
        // Windowed with no adapter that renders in a window: adapter 0 and the hardware device,
        // as the full-screen fallback asks, rather than anything read through a null adapter.
        request.deviceWindow = deviceWindow;
        request.adapter = currentAdapter ? currentAdapter->GetOrdinal() : 0;
        request.deviceCode = currentAdapter ? deviceCode : kDeviceHardware;
        request.multisampling = currentAdapter ? multisampling : 0;
        request.presentationInterval = kPresentAtOnce;
    }
    return request;
}

NiDX9Renderer* DisplayDeviceDialog::CreateRenderer(bool& fullScreenOut, HWND window, HWND deviceWindow)
{
    fullScreenOut = false;
    RECT remembered{};
    const bool haveRectangle = GetWindowRect(window, &remembered) != FALSE;
    for (;;)
    {
        if (Show(window) == 2)
        {
            return nullptr;
        }
        fullScreenOut = fullScreen;
        const DisplayDeviceRequest request = MakeRequest(window, deviceWindow);
        NiDX9Renderer* renderer = m_factory ? m_factory(request) : CreateRequested(request);
        if (renderer)
        {
            return renderer;
        }
        // A full-screen attempt may have resized the window: it gets its place back before the
        // dialog asks again.
        if (haveRectangle)
        {
            MoveWindow(window, remembered.left, remembered.top, remembered.right - remembered.left,
                       remembered.bottom - remembered.top, TRUE);
        }
    }
}

NiDX9Renderer* CreateRendererWithDialog(HWND window, HWND deviceWindow, bool& fullScreen)
{
    const NiDX9AdapterList* adapters = GetAdapterList();
    if (!adapters)
    {
        return nullptr;
    }
    DisplayDeviceDialog dialog(*adapters);
    return dialog.CreateRenderer(fullScreen, window, deviceWindow);
}
