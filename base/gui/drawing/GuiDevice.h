#pragma once
// The device side of the GUI's drawing that is not the renderer's: viewports and the depth test.
// The Direct3D device holder implements it and installs itself with SetGuiDevice.
#include <cstdint>

namespace gui
{
class IGuiDevice
{
public:
    virtual ~IGuiDevice() = default;

    virtual void SetViewport(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height) = 0;
    virtual void RestoreViewport() = 0;
    virtual void DisableDepth() = 0;
    virtual void EnableDepth() = 0;
};

// The installed device, or null.
IGuiDevice* GetGuiDevice();
// The device stays its installer's; null uninstalls.
void SetGuiDevice(IGuiDevice* device);
} // namespace gui
