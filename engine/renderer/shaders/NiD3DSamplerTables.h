#pragma once
// The renderer's sampler tables: the address modes (u, v) of a texturing property's clamp mode
// and the filters (minification, magnification, mip) of its filter mode, and the engine sampler
// indices the texture stages store them under (engine index i is Direct3D sampler state i + 1).
#include "platform/d3d9/D3D9.h"

#include <cstdint>

namespace NiD3DSamplerTables
{
constexpr std::uint32_t SAMPLER_ADDRESSU = 0;
constexpr std::uint32_t SAMPLER_ADDRESSV = 1;
constexpr std::uint32_t SAMPLER_MAGFILTER = 4;
constexpr std::uint32_t SAMPLER_MINFILTER = 5;
constexpr std::uint32_t SAMPLER_MIPFILTER = 6;

struct AddressRow
{
    DWORD m_uiU;
    DWORD m_uiV;
};
struct FilterRow
{
    DWORD m_uiMin;
    DWORD m_uiMag;
    DWORD m_uiMip;
};

// By clamp mode: clamp-clamp, clamp-wrap, wrap-clamp, wrap-wrap.
constexpr AddressRow kAddressModes[4] = {{D3DTADDRESS_CLAMP, D3DTADDRESS_CLAMP},
                                         {D3DTADDRESS_CLAMP, D3DTADDRESS_WRAP},
                                         {D3DTADDRESS_WRAP, D3DTADDRESS_CLAMP},
                                         {D3DTADDRESS_WRAP, D3DTADDRESS_WRAP}};
// By filter mode: nearest, bilinear, trilinear, nearest with nearest mip, nearest with linear mip,
// bilinear with nearest mip.
constexpr FilterRow kFilterModes[6] = {
    {D3DTEXF_POINT, D3DTEXF_POINT, D3DTEXF_NONE},     {D3DTEXF_LINEAR, D3DTEXF_LINEAR, D3DTEXF_NONE},
    {D3DTEXF_LINEAR, D3DTEXF_LINEAR, D3DTEXF_LINEAR}, {D3DTEXF_POINT, D3DTEXF_POINT, D3DTEXF_POINT},
    {D3DTEXF_POINT, D3DTEXF_POINT, D3DTEXF_LINEAR},   {D3DTEXF_LINEAR, D3DTEXF_LINEAR, D3DTEXF_POINT}};
} // namespace NiD3DSamplerTables
