/*
 * Keeps the device and font for the GUI and tracks whether device objects count as present. Create
 * comes first; release and restore then bracket a device reset.
 */
#include "base/graphic/GuiRendererDX.h"

#include "base/utils/Singleton.h"

GuiRendererDX* GUIRENDERERDX()
{
    return AccessSingleton<GuiRendererDX>();
}

GuiRendererDX::~GuiRendererDX()
{
    ReleaseSingleton(this);
}

bool GuiRendererDX::Create(IDirect3DDevice9* device, const std::wstring& fontName, std::int32_t fontSize)
{
    // A failed call leaves the earlier device and font untouched.
    if (!device)
    {
        return false;
    }
    m_device = device;
    m_fontName = fontName;
    m_fontSize = fontSize;
    m_deviceObjects = true;
    return true;
}

void GuiRendererDX::ReleaseDeviceObjects()
{
    m_deviceObjects = false;
}

bool GuiRendererDX::RestoreDeviceObjects()
{
    // Fails when Create never stored a device.
    m_deviceObjects = m_device != nullptr;
    return m_deviceObjects;
}
