/*
 * Fills the capability structure with the fixed set of features and limits the device reports. The
 * structure is cleared first, the constants are set next, and a creation fault may replace one
 * value at the end.
 */
#include "platform/d3d9/D3D9Hooks.h"
#include "platform/d3d9/Direct3D9.h"

#include <cstring>

namespace d3d9
{
void FillCaps(D3DCAPS9& caps)
{
    // A field not assigned below reports zero, meaning no support. The volume texture fields rely
    // on this.
    std::memset(&caps, 0, sizeof(caps));
    caps.DeviceType = D3DDEVTYPE_HAL;
    caps.AdapterOrdinal = 0;
    caps.Caps2 = 0x20000000 | 0x40000000; // dynamic textures, full-screen gamma
    caps.Caps3 = 0x20 | 0x80;             // alpha full-screen flip or discard, copy to video memory
    caps.PresentationIntervals = D3DPRESENT_INTERVAL_IMMEDIATE | D3DPRESENT_INTERVAL_ONE;
    caps.DevCaps = D3DDEVCAPS_HWTRANSFORMANDLIGHT | D3DDEVCAPS_PUREDEVICE | 0x10 | 0x40 | 0x80 | 0x200 | 0x80000;
    caps.PrimitiveMiscCaps = 0x2 | 0x10 | 0x20 | 0x40 | 0x80 | 0x100 | 0x800 | D3DPMISCCAPS_INDEPENDENTWRITEMASKS |
                             D3DPMISCCAPS_SEPARATEALPHABLEND | D3DPMISCCAPS_MRTINDEPENDENTBITDEPTHS;
    caps.RasterCaps = D3DPRASTERCAPS_DITHER | D3DPRASTERCAPS_ZTEST | D3DPRASTERCAPS_FOGVERTEX |
                      D3DPRASTERCAPS_FOGTABLE | D3DPRASTERCAPS_FOGRANGE | D3DPRASTERCAPS_WFOG |
                      D3DPRASTERCAPS_SCISSORTEST | D3DPRASTERCAPS_SLOPESCALEDEPTHBIAS | D3DPRASTERCAPS_DEPTHBIAS;
    caps.ZCmpCaps = 0xFF;
    caps.AlphaCmpCaps = 0xFF;
    caps.SrcBlendCaps = 0x3FFF;
    caps.DestBlendCaps = 0x3FFF;
    caps.ShadeCaps = 0x8 | 0x200 | 0x4000 | 0x80000; // Gouraud colour, specular, alpha and fog
    // Without the power-of-two flag, textures of other sizes are accepted too. The volume map flag
    // is absent as well.
    caps.TextureCaps = D3DPTEXTURECAPS_PERSPECTIVE | D3DPTEXTURECAPS_ALPHA | D3DPTEXTURECAPS_PROJECTED |
                       D3DPTEXTURECAPS_CUBEMAP | D3DPTEXTURECAPS_MIPMAP | D3DPTEXTURECAPS_MIPCUBEMAP;
    // Point, linear and anisotropic minification and magnification; point and linear mip filtering.
    caps.TextureFilterCaps = 0x100 | 0x200 | 0x400 | 0x10000 | 0x20000 | 0x1000000 | 0x2000000 | 0x4000000;
    // Copies the value set just above, so it must stay after it; a change to the 2D filters
    // carries over to cube maps.
    caps.CubeTextureFilterCaps = caps.TextureFilterCaps;
    // Point and linear only, for minification and magnification: no anisotropic and no mip bits.
    caps.StretchRectFilterCaps = 0x100 | 0x200 | 0x1000000 | 0x2000000;
    caps.TextureAddressCaps = D3DPTADDRESSCAPS_WRAP | D3DPTADDRESSCAPS_MIRROR | D3DPTADDRESSCAPS_CLAMP |
                              D3DPTADDRESSCAPS_BORDER | D3DPTADDRESSCAPS_INDEPENDENTUV | D3DPTADDRESSCAPS_MIRRORONCE;
    caps.LineCaps = 0x1 | 0x2 | 0x4 | 0x8 | 0x10;
    caps.MaxTextureWidth = 8192;
    caps.MaxTextureHeight = 8192;
    caps.MaxTextureRepeat = 8192;
    caps.MaxTextureAspectRatio = 8192;
    caps.MaxAnisotropy = 16;
    caps.MaxVertexW = 1e10f;
    caps.GuardBandLeft = -8192.0f;
    caps.GuardBandTop = -8192.0f;
    caps.GuardBandRight = 8192.0f;
    caps.GuardBandBottom = 8192.0f;
    caps.StencilCaps = 0xFF | D3DSTENCILCAPS_TWOSIDED;
    caps.FVFCaps = 8;
    // Operation n owns bit n - 1. LERP is operation 26, so the lowest 26 bits are set.
    caps.TextureOpCaps = 0x03FFFFFF; // every stage operation up to LERP
    caps.MaxTextureBlendStages = 8;
    caps.MaxSimultaneousTextures = 8;
    caps.VertexProcessingCaps = D3DVTXPCAPS_TEXGEN | D3DVTXPCAPS_MATERIALSOURCE7 | D3DVTXPCAPS_DIRECTIONALLIGHTS |
                                D3DVTXPCAPS_POSITIONALLIGHTS | D3DVTXPCAPS_LOCALVIEWER;
    caps.MaxActiveLights = 8;
    caps.MaxUserClipPlanes = 6;
    caps.MaxVertexBlendMatrices = 4;
    caps.MaxVertexBlendMatrixIndex = 0;
    caps.MaxPointSize = 64.0f;
    caps.MaxPrimitiveCount = 0xFFFFFF;
    caps.MaxVertexIndex = 0xFFFFFF;
    caps.MaxStreams = 16;
    caps.MaxStreamStride = 255;
    caps.VertexShaderVersion = D3DVS_VERSION(3, 0);
    caps.MaxVertexShaderConst = 256;
    caps.PixelShaderVersion = D3DPS_VERSION(3, 0);
    caps.PixelShader1xMaxValue = 65504.0f;
    caps.DevCaps2 = 0x1 | 0x40; // stream offsets, vertex elements may share a stream offset
    caps.MasterAdapterOrdinal = 0;
    caps.AdapterOrdinalInGroup = 0;
    caps.NumberOfAdaptersInGroup = 1;
    caps.DeclTypes = 0x3FF; // UBYTE4N to FLOAT16_4
    // Agrees with GlslWriter::Output, which accepts colour outputs 0 to 3.
    caps.NumSimultaneousRTs = 4;
    // The third value in both lists is the number of temporaries; 32 equals the writer's
    // kMaxTemps, so the two should change together.
    caps.VS20Caps = {1, 24, 32, 4};
    caps.PS20Caps = {0x1F, 24, 32, 4, 512};
    // Vertex shaders get point sampling only, one bit each for minification and magnification.
    caps.VertexTextureFilterCaps = 0x100 | 0x1000000;
    caps.MaxVShaderInstructionsExecuted = 65535;
    caps.MaxPShaderInstructionsExecuted = 65535;
    caps.MaxVertexShader30InstructionSlots = 32768;
    caps.MaxPixelShader30InstructionSlots = 32768;
    // Zero means no override. Any other value replaces the 8 set above, so this must come after
    // that assignment.
    if (CurrentCreationFaults().textureBlendStages != 0)
    {
        caps.MaxTextureBlendStages = CurrentCreationFaults().textureBlendStages;
    }
}
} // namespace d3d9
