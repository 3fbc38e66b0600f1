/*
 * Fills a DeviceState with the values a Direct3D 9 device starts from, and supplies the matrix
 * helpers that the state calls share. SetDefaults writes every group in turn: render, stage and
 * sampler states, transforms, lighting, viewport, streams and shader constants. It ends by
 * advancing the change serials, so programs that compare them upload their uniforms again. Bound
 * objects such as textures and shaders are not part of this struct and stay untouched.
 */
#include "platform/d3d9/DeviceState.h"

#include <bit>
#include <cstring>

namespace d3d9
{
namespace
{
} // namespace

D3DMATRIX IdentityMatrix()
{
    // The braces zero all sixteen elements, so only the diagonal needs writing.
    D3DMATRIX m{};
    for (int i = 0; i < 4; ++i)
    {
        m.m[i][i] = 1.0f;
    }
    return m;
}

// Direct3D transforms row vectors, so the product applies a first and b second. If a scales by 2
// and b moves x by 3, then x = 1 becomes 5; with the operands swapped it would become 8. The sum
// is built in a separate matrix, so the result may be assigned back to either operand.
D3DMATRIX Multiply(const D3DMATRIX& a, const D3DMATRIX& b)
{
    D3DMATRIX r{};
    for (int i = 0; i < 4; ++i)
    {
        for (int j = 0; j < 4; ++j)
        {
            float sum = 0.0f;
            for (int k = 0; k < 4; ++k)
            {
                sum += a.m[i][k] * b.m[k][j];
            }
            r.m[i][j] = sum;
        }
    }
    return r;
}

// Width and height set the initial viewport and scissor to the whole back buffer; depthEnabled
// decides only whether depth testing starts on.
void DeviceState::SetDefaults(bool depthEnabled, UINT width, UINT height)
{
    // Clearing comes first because the list below names only the nonzero defaults. Everything
    // else, alpha blending and fog among them, starts at 0, which means off for the switches.
    std::memset(renderStates, 0, sizeof(renderStates));
    DWORD* rs = renderStates;
    rs[D3DRS_ZENABLE] = depthEnabled ? D3DZB_TRUE : D3DZB_FALSE;
    rs[D3DRS_FILLMODE] = D3DFILL_SOLID;
    rs[D3DRS_SHADEMODE] = D3DSHADE_GOURAUD;
    rs[D3DRS_ZWRITEENABLE] = TRUE;
    rs[D3DRS_LASTPIXEL] = TRUE;
    rs[D3DRS_SRCBLEND] = D3DBLEND_ONE;
    rs[D3DRS_DESTBLEND] = D3DBLEND_ZERO;
    rs[D3DRS_CULLMODE] = D3DCULL_CCW;
    rs[D3DRS_ZFUNC] = D3DCMP_LESSEQUAL;
    rs[D3DRS_ALPHAFUNC] = D3DCMP_ALWAYS;
    // Render states are DWORDs, so float values are stored as their bit pattern: 1.0f becomes
    // 0x3F800000. A plain conversion would store the integer 1, which reads back as a tiny
    // fraction.
    rs[D3DRS_FOGDENSITY] = std::bit_cast<std::uint32_t>(1.0f);
    rs[D3DRS_FOGEND] = std::bit_cast<std::uint32_t>(1.0f);
    rs[D3DRS_STENCILFAIL] = D3DSTENCILOP_KEEP;
    rs[D3DRS_STENCILZFAIL] = D3DSTENCILOP_KEEP;
    rs[D3DRS_STENCILPASS] = D3DSTENCILOP_KEEP;
    rs[D3DRS_STENCILFUNC] = D3DCMP_ALWAYS;
    rs[D3DRS_STENCILMASK] = 0xFFFFFFFF;
    rs[D3DRS_STENCILWRITEMASK] = 0xFFFFFFFF;
    rs[D3DRS_TEXTUREFACTOR] = 0xFFFFFFFF;
    rs[D3DRS_CLIPPING] = TRUE;
    rs[D3DRS_LIGHTING] = TRUE;
    rs[D3DRS_COLORVERTEX] = TRUE;
    rs[D3DRS_LOCALVIEWER] = TRUE;
    rs[D3DRS_DIFFUSEMATERIALSOURCE] = D3DMCS_COLOR1;
    rs[D3DRS_SPECULARMATERIALSOURCE] = D3DMCS_COLOR2;
    rs[D3DRS_POINTSIZE] = std::bit_cast<std::uint32_t>(1.0f);
    rs[D3DRS_POINTSIZE_MIN] = std::bit_cast<std::uint32_t>(1.0f);
    rs[158] = std::bit_cast<std::uint32_t>(1.0f); // point scale A
    rs[D3DRS_MULTISAMPLEANTIALIAS] = TRUE;
    rs[D3DRS_MULTISAMPLEMASK] = 0xFFFFFFFF;
    rs[D3DRS_POINTSIZE_MAX] = std::bit_cast<std::uint32_t>(64.0f);
    // One bit each for red, green, blue and alpha. The three further render targets get the same
    // mask in their own states below.
    rs[D3DRS_COLORWRITEENABLE] = 0xF;
    rs[D3DRS_BLENDOP] = D3DBLENDOP_ADD;
    rs[172] = 3; // position degree: cubic
    rs[173] = 1; // normal degree: linear
    rs[178] = std::bit_cast<std::uint32_t>(1.0f);
    rs[179] = std::bit_cast<std::uint32_t>(1.0f);
    rs[182] = std::bit_cast<std::uint32_t>(1.0f);
    rs[D3DRS_CCW_STENCILFAIL] = D3DSTENCILOP_KEEP;
    rs[D3DRS_CCW_STENCILZFAIL] = D3DSTENCILOP_KEEP;
    rs[D3DRS_CCW_STENCILPASS] = D3DSTENCILOP_KEEP;
    rs[D3DRS_CCW_STENCILFUNC] = D3DCMP_ALWAYS;
    rs[D3DRS_COLORWRITEENABLE1] = 0xF;
    rs[D3DRS_COLORWRITEENABLE2] = 0xF;
    rs[D3DRS_COLORWRITEENABLE3] = 0xF;
    rs[D3DRS_BLENDFACTOR] = 0xFFFFFFFF;
    rs[D3DRS_SRCBLENDALPHA] = D3DBLEND_ONE;
    rs[D3DRS_DESTBLENDALPHA] = D3DBLEND_ZERO;
    rs[D3DRS_BLENDOPALPHA] = D3DBLENDOP_ADD;

    std::memset(stageStates, 0, sizeof(stageStates));
    for (UINT s = 0; s < kMaxStages; ++s)
    {
        DWORD* ts = stageStates[s];
        // Only stage 0 starts active. A disabled color operation ends the stage chain, so stages 1
        // to 7 have no effect until the program sets them.
        ts[D3DTSS_COLOROP] = s == 0 ? D3DTOP_MODULATE : D3DTOP_DISABLE;
        ts[D3DTSS_COLORARG1] = D3DTA_TEXTURE;
        ts[D3DTSS_COLORARG2] = D3DTA_CURRENT;
        ts[D3DTSS_ALPHAOP] = s == 0 ? D3DTOP_SELECTARG1 : D3DTOP_DISABLE;
        ts[D3DTSS_ALPHAARG1] = D3DTA_TEXTURE;
        ts[D3DTSS_ALPHAARG2] = D3DTA_CURRENT;
        // Each stage reads the texture coordinate set with its own number: stage 3 uses set 3.
        ts[D3DTSS_TEXCOORDINDEX] = s;
        ts[D3DTSS_COLORARG0] = D3DTA_CURRENT;
        ts[D3DTSS_ALPHAARG0] = D3DTA_CURRENT;
        ts[D3DTSS_RESULTARG] = D3DTA_CURRENT;
    }
    std::memset(samplerStates, 0, sizeof(samplerStates));
    // Covers the vertex texture slots as well as the sixteen pixel samplers, twenty in all.
    for (UINT s = 0; s < kSamplerSlots; ++s)
    {
        DWORD* ss = samplerStates[s];
        ss[D3DSAMP_ADDRESSU] = D3DTADDRESS_WRAP;
        ss[D3DSAMP_ADDRESSV] = D3DTADDRESS_WRAP;
        ss[D3DSAMP_ADDRESSW] = D3DTADDRESS_WRAP;
        ss[D3DSAMP_MAGFILTER] = D3DTEXF_POINT;
        ss[D3DSAMP_MINFILTER] = D3DTEXF_POINT;
        ss[D3DSAMP_MIPFILTER] = D3DTEXF_NONE;
        ss[D3DSAMP_MAXANISOTROPY] = 1;
    }

    view = projection = IdentityMatrix();
    for (D3DMATRIX& m : texture)
    {
        m = IdentityMatrix();
    }
    // The transform calls index this vector without a size check, so it must hold all
    // kMaxWorldMatrices entries before any of them runs.
    world.assign(kMaxWorldMatrices, IdentityMatrix());
    material = D3DMATERIAL9{};
    // Removes the slots themselves and not just their enabled flags, so GetLight fails for every
    // index until a light is set or enabled again.
    lights.clear();
    viewport = {0, 0, width, height, 0.0f, 1.0f};
    scissor = {0, 0, static_cast<LONG>(width), static_cast<LONG>(height)};
    std::memset(clipPlanes, 0, sizeof(clipPlanes));
    // The struct's own initial values are used because zeroing would be wrong here: the frequency
    // of a stream starts at 1.
    for (StreamBinding& stream : streams)
    {
        stream = StreamBinding{};
    }
    fvf = 0;
    std::memset(vertexFloats, 0, sizeof(vertexFloats));
    std::memset(vertexInts, 0, sizeof(vertexInts));
    std::memset(vertexBools, 0, sizeof(vertexBools));
    std::memset(pixelFloats, 0, sizeof(pixelFloats));
    std::memset(pixelInts, 0, sizeof(pixelInts));
    std::memset(pixelBools, 0, sizeof(pixelBools));
    softwareVertexProcessing = false;
    // The serials move forward and are not set back to 1. A program that had uploaded at serial 1
    // would otherwise take the fresh defaults for values it already has.
    ++transformSerial;
    ++lightingSerial;
    ++viewSerial;
}
} // namespace d3d9
