/*
 * Keeps shader constants in banks and sends each bank's changed range to the Direct3D 9 device.
 * Make derives the register counts from the device caps and sizes all six banks before it returns
 * the manager; the constructor alone leaves them unsized. Commit sends the dirty ranges from the
 * banks' current values and then marks every bank clean. The software-constants flag set in Make
 * decides whether Commit holds back vertex floats while software vertex processing is off.
 */
#include "engine/renderer/NiDX9ShaderConstantManager.h"

#include "engine/renderer/NiD3DRenderState.h"

namespace
{
constexpr std::uint32_t kDX9SoftwareVertexFloats = 8192;

// Direct3D version words hold the major number in bits 8 to 15: 0xFFFE0300 shifts to 0x00FFFE03
// and masks to 3.
std::uint32_t ShaderMajorVersion(DWORD version)
{
    return (version >> 8) & 0xFF;
}
} // namespace

NiDX9ShaderConstantManager::NiDX9ShaderConstantManager(IDirect3DDevice9* device, const NiD3DRenderState* renderState)
    : NiD3DShaderConstantManager(device), m_pkRenderState(renderState)
{
}

NiDX9ShaderConstantManager* NiDX9ShaderConstantManager::Make(IDirect3DDevice9* device, const D3DCAPS9& caps,
                                                             DWORD behaviorFlags, const NiD3DRenderState* renderState)
{
    auto* manager = new NiDX9ShaderConstantManager(device, renderState);
    std::uint32_t vertexFloats = caps.MaxVertexShaderConst;
    const bool pureHardware =
        (behaviorFlags & D3DCREATE_PUREDEVICE) && (behaviorFlags & D3DCREATE_HARDWARE_VERTEXPROCESSING);
    // With both the pure-device and the hardware flag set, a reported count of 0 stands: the bank
    // gets size 0 and the software flag stays false.
    if (vertexFloats == 0 && !pureHardware)
    {
        manager->m_bSoftwareConstants = true;
        vertexFloats = kDX9SoftwareVertexFloats;
    }
    std::uint32_t vertexIntegers = 0;
    std::uint32_t vertexBools = 0;
    // Major versions other than 2 and 3 keep both counts at 0, so those banks are sized empty.
    switch (ShaderMajorVersion(caps.VertexShaderVersion))
    {
    case 2:
        vertexIntegers = 16;
        vertexBools = caps.VS20Caps.DynamicFlowControlDepth != 0 ? 16 : 0;
        break;
    case 3:
        vertexIntegers = 16;
        vertexBools = 16;
        break;
    default:
        break;
    }
    std::uint32_t pixelFloats = 0;
    std::uint32_t pixelIntegers = 0;
    std::uint32_t pixelBools = 0;
    switch (ShaderMajorVersion(caps.PixelShaderVersion))
    {
    case 1:
        pixelFloats = 8;
        break;
    case 2:
        pixelFloats = 32;
        pixelIntegers = 16;
        pixelBools = caps.PS20Caps.DynamicFlowControlDepth != 0 ? 16 : 0;
        break;
    case 3:
        pixelFloats = 224;
        pixelIntegers = 16;
        pixelBools = 16;
        break;
    default:
        break;
    }
    manager->SizeBank(VERTEX_FLOAT, vertexFloats);
    manager->SizeBank(PIXEL_FLOAT, pixelFloats);
    manager->SizeBank(VERTEX_INTEGER, vertexIntegers);
    manager->SizeBank(PIXEL_INTEGER, pixelIntegers);
    manager->SizeBank(VERTEX_BOOL, vertexBools);
    manager->SizeBank(PIXEL_BOOL, pixelBools);
    return manager;
}

void NiDX9ShaderConstantManager::Commit()
{
    Bank& vertexFloats = m_akBanks[VERTEX_FLOAT];
    // A null render state counts as software processing off. The pending range is dropped here,
    // not kept for a later commit.
    if (m_bSoftwareConstants && !(m_pkRenderState && m_pkRenderState->UsesSoftwareProcessing()))
    {
        vertexFloats.MarkClean();
    }
    if (m_pkDevice)
    {
        const auto floats = [](const Bank& bank)
        {
            // A register is m_uiWords words wide, so the first dirty register is scaled to a word
            // offset: register 5 at 4 words each starts at word 20.
            return reinterpret_cast<const float*>(bank.m_spCurrent.get() +
                                                  static_cast<std::size_t>(bank.m_uiDirtyFirst) * bank.m_uiWords);
        };
        const auto integers = [](const Bank& bank)
        {
            return reinterpret_cast<const int*>(bank.m_spCurrent.get() +
                                                static_cast<std::size_t>(bank.m_uiDirtyFirst) * bank.m_uiWords);
        };
        // Bools take one word per register, so the offset is not scaled.
        const auto bools = [](const Bank& bank)
        { return reinterpret_cast<const BOOL*>(bank.m_spCurrent.get() + bank.m_uiDirtyFirst); };
        // The dirty end is exclusive: first 5 and end 8 give 3 registers, 5 to 7.
        const auto length = [](const Bank& bank) { return bank.m_uiDirtyEnd - bank.m_uiDirtyFirst; };
        if (vertexFloats.IsDirty())
        {
            m_pkDevice->SetVertexShaderConstantF(vertexFloats.m_uiDirtyFirst, floats(vertexFloats),
                                                 length(vertexFloats));
        }
        if (const Bank& bank = m_akBanks[PIXEL_FLOAT]; bank.IsDirty())
        {
            m_pkDevice->SetPixelShaderConstantF(bank.m_uiDirtyFirst, floats(bank), length(bank));
        }
        if (const Bank& bank = m_akBanks[VERTEX_BOOL]; bank.IsDirty())
        {
            m_pkDevice->SetVertexShaderConstantB(bank.m_uiDirtyFirst, bools(bank), length(bank));
        }
        if (const Bank& bank = m_akBanks[PIXEL_BOOL]; bank.IsDirty())
        {
            m_pkDevice->SetPixelShaderConstantB(bank.m_uiDirtyFirst, bools(bank), length(bank));
        }
        if (const Bank& bank = m_akBanks[VERTEX_INTEGER]; bank.IsDirty())
        {
            m_pkDevice->SetVertexShaderConstantI(bank.m_uiDirtyFirst, integers(bank), length(bank));
        }
        if (const Bank& bank = m_akBanks[PIXEL_INTEGER]; bank.IsDirty())
        {
            m_pkDevice->SetPixelShaderConstantI(bank.m_uiDirtyFirst, integers(bank), length(bank));
        }
    }
    // Runs without a device too, so changes committed then are not sent later.
    for (Bank& bank : m_akBanks)
    {
        bank.MarkClean();
    }
}
