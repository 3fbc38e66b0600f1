#pragma once
// The GUI's hold on the Direct3D device: the device and the viewport it had at the start, the
// GUI device operations (viewports, depth test) and the texture factory the GUI texture pool
// makes its textures with (GuiTextureDX on this device). GUI texture code takes the device here.
#include "base/gui/drawing/GuiDevice.h"
#include "base/gui/drawing/GuiTextureFactory.h"
#include "platform/d3d9/D3D9.h"

class GuiDXDevice : public gui::IGuiDevice
{
public:
    GuiDXDevice() = default;
    GuiDXDevice(const GuiDXDevice&) = delete;
    GuiDXDevice& operator=(const GuiDXDevice&) = delete;
    // Uninstalls itself and its factory where they are installed; leaves the shutdown registry.
    ~GuiDXDevice() override;

    // Takes the device (null: none) and reads its viewport.
    void SetDevice(IDirect3DDevice9* device);
    IDirect3DDevice9* GetDevice() const { return m_device; }
    const D3DVIEWPORT9& GetSavedViewport() const { return m_savedViewport; }
    gui::GuiTextureFactory& GetTextureFactory() { return m_factory; }

    // Each does nothing without a device.
    void SetViewport(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height) override;
    void RestoreViewport() override;
    void DisableDepth() override;
    void EnableDepth() override;

private:
    // What the pool's making and loading forward to.
    class TextureFactory : public gui::GuiTextureFactory
    {
    public:
        explicit TextureFactory(const GuiDXDevice& owner) : m_owner(owner) {}
        gui::GuiTexture* CreateColorTexture(std::uint32_t size, const gui::GuiColor& color) override;
        gui::GuiTexture* LoadTexture(const std::wstring& path) override;
        gui::GuiTexture* CreateTexture() override;

    private:
        const GuiDXDevice& m_owner;
    };

    IDirect3DDevice9* m_device = nullptr;
    D3DVIEWPORT9 m_savedViewport{};
    TextureFactory m_factory{*this};
};

GuiDXDevice* GUIDXDEVICE();
