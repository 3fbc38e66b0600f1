/*
 * Condenses the engine's view of adapter 0 and its hardware device into plain values. It chooses a
 * frame-buffer format, then a depth-stencil format to go with it, and tests each multisample type
 * against the pair. The resulting mask is copied into every mode, whatever that mode's own colour
 * depth; the system check filters by depth later.
 */
#include "base/Application/SystemDescription.h"

#include "engine/renderer/D3DFormatTables.h"
#include "engine/renderer/NiDX9AdapterList.h"

#include <cstring>

namespace
{
constexpr std::uint32_t kDepthBits = 24;
constexpr std::uint32_t kStencilBits = 8;
constexpr D3DMULTISAMPLE_TYPE kMaxMultisampleType = 16;

float ShaderVersion(DWORD version)
{
    // Direct3D keeps the major number in bits 8 to 15 and the minor in the low byte: 0xFFFF0104
    // gives 1 + 0.4 = 1.4.
    return static_cast<float>((version >> 8) & 0xFF) + 0.1f * static_cast<float>(version & 0xFF);
}
} // namespace

std::optional<SystemDescription> DescribeSystem(bool windowed, std::int32_t colourDepth, bool stencil)
{
    const NiDX9AdapterList* adapters = GetAdapterList();
    if (!adapters)
    {
        return std::nullopt;
    }
    SystemDescription system;
    const NiDX9AdapterDesc* adapter = adapters->GetAdapter(0);
    // An empty description, unlike nullopt, says that Direct3D is there but has no adapter;
    // RunSystemCheck logs a different error for each.
    if (!adapter)
    {
        return system;
    }
    system.hasAdapter = true;
    const D3DADAPTER_IDENTIFIER9& identifier = adapter->GetIdentifier();
    // The length is bounded by the array, so a name that fills it without a terminator is not read
    // past its end.
    system.adapterName.assign(identifier.Description, strnlen(identifier.Description, sizeof(identifier.Description)));

    const NiDX9DeviceDesc* device = adapter->GetHALDesc();
    // Stays 0 without a valid device or format information; the modes are still listed, with no
    // types.
    std::uint16_t mask = 0;
    if (device && device->IsValid())
    {
        system.hasDevice = true;
        const D3DCAPS9& caps = device->GetCaps();
        system.vertexShaderVersion = ShaderVersion(caps.VertexShaderVersion);
        system.pixelShaderVersion = ShaderVersion(caps.PixelShaderVersion);
        system.renderTargetCount = caps.NumSimultaneousRTs;

        const D3DFORMAT format =
            D3DFromFrameBufferCode(device->PickDisplayFormat(windowed, static_cast<std::uint32_t>(colourDepth)));
        system.hasFrameBufferFormat = format != D3DFMT_UNKNOWN;
        const NiDX9DeviceDesc::DisplayFormatInfo* info = device->LookUpDisplayFormat(format);
        system.hasFormatInfo = info != nullptr;
        if (info)
        {
            const D3DFORMAT depth = info->PickDepthStencilForSelf(kDepthBits, stencil ? kStencilBits : 0);
            system.hasDepthStencilFormat = depth != D3DFMT_UNKNOWN;
            for (D3DMULTISAMPLE_TYPE type = 1; type <= kMaxMultisampleType; ++type)
            {
                if (info->SupportsDepthFormat(windowed, type, format, depth))
                {
                    // Type 4 sets bit 3, 0x0008; type 16 sets the top bit of the 16-bit mask.
                    mask = static_cast<std::uint16_t>(mask | (1u << (type - 1)));
                }
            }
        }
    }
    // The device answers by format, so every mode of the adapter shares the same types.
    for (std::uint32_t i = 0; i < adapter->GetModeCount(); ++i)
    {
        const NiDX9AdapterDesc::ModeDesc* mode = adapter->GetModeAt(i);
        if (mode)
        {
            system.modes.push_back(AdapterMode{mode->m_uiWidth, mode->m_uiHeight, mode->m_iBitsPerPixel, mask});
        }
    }
    return system;
}
