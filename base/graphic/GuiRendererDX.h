#pragma once
// The GUI's Direct3D renderer: draws the GUI's pictures and texts on the renderer's device. So
// far its creation on the device with the GUI's standard font and its device objects' release
// and restore around a device reset; the drawing comes with the frame of the park.
#include <cstdint>
#include <string>

struct IDirect3DDevice9;

class GuiRendererDX
{
public:
    GuiRendererDX() = default;
    ~GuiRendererDX();
    GuiRendererDX(const GuiRendererDX&) = delete;
    GuiRendererDX& operator=(const GuiRendererDX&) = delete;

    // False without a device.
    bool Create(IDirect3DDevice9* device, const std::wstring& fontName, std::int32_t fontSize);
    void ReleaseDeviceObjects();
    bool RestoreDeviceObjects();
    IDirect3DDevice9* GetDevice() const { return m_device; }
    const std::wstring& GetFontName() const { return m_fontName; }
    std::int32_t GetFontSize() const { return m_fontSize; }

private:
    IDirect3DDevice9* m_device = nullptr;
    std::wstring m_fontName;
    std::int32_t m_fontSize = 0;
    bool m_deviceObjects = false;
};

GuiRendererDX* GUIRENDERERDX();
