/*
 * Holds the Direct3D device for the GUI and forwards viewport, depth and texture requests to it.
 * SetDevice comes first: it records the viewport that RestoreViewport later puts back, and until
 * then the viewport and depth calls do nothing. The device pointer is stored without taking a
 * reference.
 */
#include "base/guidx/GuiDxDevice.h"

#include "base/guidx/GuiDrawFormats.h"
#include "base/guidx/GuiTextureDX.h"
#include "base/gui/drawing/GuiTextureManager.h"
#include "base/utils/Singleton.h"

GuiDXDevice* GUIDXDEVICE()
{
    return AccessSingleton<GuiDXDevice>();
}

GuiDXDevice::~GuiDXDevice()
{
    // Both checks compare against this object, so a device or factory installed by someone else
    // stays in place.
    if (gui::GetGuiDevice() == this)
    {
        gui::SetGuiDevice(nullptr);
    }
    // The pool may outlive the holder; it must not keep calling a destroyed factory.
    if (gui::GuiTextureManager* pool = SingletonInstance<gui::GuiTextureManager>::pointer;
        pool && pool->GetFactory() == &m_factory)
    {
        pool->SetFactory(nullptr);
    }
    ReleaseSingleton(this);
}

void GuiDXDevice::SetDevice(IDirect3DDevice9* device)
{
    m_device = device;
    // Cleared first so that no viewport of an earlier device survives a null one.
    m_savedViewport = {};
    if (m_device)
    {
        m_device->GetViewport(&m_savedViewport);
    }
}

void GuiDXDevice::SetViewport(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height)
{
    if (!m_device)
    {
        return;
    }
    SetClippedViewport(*m_device, x, y, width, height);
}

void GuiDXDevice::RestoreViewport()
{
    if (m_device)
    {
        m_device->SetViewport(&m_savedViewport);
    }
}

void GuiDXDevice::DisableDepth()
{
    if (m_device)
    {
        m_device->SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
        m_device->SetRenderState(D3DRS_ZWRITEENABLE, FALSE);
    }
}

void GuiDXDevice::EnableDepth()
{
    if (m_device)
    {
        m_device->SetRenderState(D3DRS_ZENABLE, D3DZB_TRUE);
        m_device->SetRenderState(D3DRS_ZWRITEENABLE, TRUE);
    }
}

gui::GuiTexture* GuiDXDevice::TextureFactory::CreateColorTexture(std::uint32_t size, const gui::GuiColor& color)
{
    // The device is read from the owner at each call, so textures made after another SetDevice use
    // the new device.
    return GuiTextureDX::CreateColorTexture(m_owner.GetDevice(), size, PackGuiColor(color));
}

gui::GuiTexture* GuiDXDevice::TextureFactory::LoadTexture(const std::wstring& path)
{
    return GuiTextureDX::LoadTexture(path);
}

gui::GuiTexture* GuiDXDevice::TextureFactory::CreateTexture()
{
    return GuiTextureDX::CreateTexture();
}
