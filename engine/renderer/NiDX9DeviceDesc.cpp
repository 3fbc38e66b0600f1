/*
 * Finds out what one device type of an adapter can display. Build reads the caps, tests each mode
 * of the candidate formats full screen and windowed, and stores one DisplayFormatInfo per usable
 * format. The pick methods then answer from those stored entries without asking Direct3D again,
 * and the order of the candidates decides which format is preferred.
 */
#include "engine/renderer/NiDX9DeviceDesc.h"

NiDX9DeviceDesc::NiDX9DeviceDesc(D3DDEVTYPE type) : m_uiType(type) {}

std::unique_ptr<NiDX9DeviceDesc> NiDX9DeviceDesc::Build(IDirect3D9* direct3D, UINT adapter, D3DDEVTYPE type,
                                                        D3DFORMAT desktopFormat,
                                                        const std::vector<D3DFORMAT>& candidates)
{
    auto desc = std::make_unique<NiDX9DeviceDesc>(type);
    if (FAILED(direct3D->GetDeviceCaps(adapter, type, &desc->m_kCaps)))
    {
        // Zero is what IsValid tests for. No formats are probed in this case, so every later
        // lookup finds nothing.
        desc->m_kCaps.DeviceType = 0;
    }
    else
    {
        for (const D3DFORMAT format : candidates)
        {
            const UINT modes = direct3D->GetAdapterModeCount(adapter, format);
            for (UINT i = 0; i < modes; ++i)
            {
                D3DDISPLAYMODE mode{};
                if (FAILED(direct3D->EnumAdapterModes(adapter, format, i, &mode)))
                {
                    continue;
                }
                // Full screen uses the mode's format for both display and back buffer, while
                // windowed pairs the desktop's display format with the mode's format as back
                // buffer.
                const bool fullScreen =
                    SUCCEEDED(direct3D->CheckDeviceType(adapter, type, mode.Format, mode.Format, FALSE));
                const bool windowed =
                    SUCCEEDED(direct3D->CheckDeviceType(adapter, type, desktopFormat, mode.Format, TRUE));
                // One usable way is enough. Many modes share a format, so the lookup keeps the
                // entry from the first mode that passes.
                if ((fullScreen || windowed) && !desc->LookUpDisplayFormat(mode.Format))
                {
                    desc->AddDisplayFormat(
                        DisplayFormatInfo::Build(direct3D, adapter, type, mode.Format, fullScreen, windowed));
                }
            }
        }
    }
    const DisplayFormatInfo* desktop = desc->LookUpDisplayFormat(desktopFormat);
    // The entry is null when the caps query failed or the desktop format was not among the usable
    // candidates; the flag is then 0.
    desc->m_ucWindowedInDesktop = desktop && desktop->IsWindowedUsable() ? 1 : 0;
    return desc;
}

const NiDX9DeviceDesc::DisplayFormatInfo* NiDX9DeviceDesc::GetDisplayFormatAt(std::uint32_t index) const
{
    return index < m_kDisplayFormats.size() ? m_kDisplayFormats[index].get() : nullptr;
}

const NiDX9DeviceDesc::DisplayFormatInfo* NiDX9DeviceDesc::LookUpDisplayFormat(D3DFORMAT displayFormat) const
{
    for (const auto& info : m_kDisplayFormats)
    {
        if (info->GetDisplayFormat() == displayFormat)
        {
            return info.get();
        }
    }
    return nullptr;
}

bool NiDX9DeviceDesc::AddDisplayFormat(std::unique_ptr<DisplayFormatInfo> info)
{
    // A refused entry is destroyed on return, because the parameter owns it.
    if (!info || LookUpDisplayFormat(info->GetDisplayFormat()))
    {
        return false;
    }
    m_kDisplayFormats.push_back(std::move(info));
    return true;
}

std::uint32_t NiDX9DeviceDesc::PickDisplayFormat(bool windowed, std::uint32_t bitsPerPixel) const
{
    for (const auto& info : m_kDisplayFormats)
    {
        // The bit test belongs to the full-screen branch alone, as && binds tighter than the
        // conditional. A windowed request for 16 bits can therefore return a 32-bit format if that
        // one comes first.
        if (windowed ? info->IsWindowedUsable()
                     : info->IsFullScreenUsable() &&
                           D3DFormatBitsPerPixel(info->GetDisplayFormat()) == static_cast<std::int32_t>(bitsPerPixel))
        {
            return FrameBufferCodeFromD3D(info->GetDisplayFormat());
        }
    }
    return 0;
}

D3DFORMAT NiDX9DeviceDesc::PickDepthStencilFormat(D3DFORMAT displayFormat, D3DFORMAT backBuffer,
                                                  std::uint32_t depthBits, std::uint32_t stencilRequest) const
{
    const DisplayFormatInfo* info = LookUpDisplayFormat(displayFormat);
    return info ? info->PickDepthStencil(backBuffer, depthBits, stencilRequest) : D3DFMT_UNKNOWN;
}
