#include "base/gui/drawing/GuiDevice.h"

namespace gui
{
namespace
{
// The one interface pointer of the process; the device holder installs and removes it.
IGuiDevice* g_guiDevice = nullptr;
} // namespace

IGuiDevice* GetGuiDevice()
{
    return g_guiDevice;
}

void SetGuiDevice(IGuiDevice* device)
{
    g_guiDevice = device;
}
} // namespace gui
