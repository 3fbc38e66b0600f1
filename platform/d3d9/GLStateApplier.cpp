/*
 * Turns Direct3D 9 device state into OpenGL calls and skips those that would set what GL already
 * has. Apply walks the render states for a draw, while programs, textures, samplers and vertex
 * arrays have entry points of their own. They all compare against a cache of the last values sent,
 * which is right only while GL is changed through this class. Code that changes GL directly has to
 * be followed by Invalidate or ForgetTextures, and the Prepare methods set up clears and blits
 * without losing track.
 */
#include "platform/d3d9/GLStateApplier.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <bit>
#include <cstring>

namespace d3d9
{
namespace
{
// Values not listed fall back to GL_ONE. The two combined factors never arrive here as a source,
// because ResolveBlend handles them first.
GLenum BlendFactor(DWORD factor)
{
    switch (factor)
    {
    case D3DBLEND_ZERO:
        return GL_ZERO;
    case D3DBLEND_ONE:
        return GL_ONE;
    case D3DBLEND_SRCCOLOR:
        return GL_SRC_COLOR;
    case D3DBLEND_INVSRCCOLOR:
        return GL_ONE_MINUS_SRC_COLOR;
    case D3DBLEND_SRCALPHA:
        return GL_SRC_ALPHA;
    case D3DBLEND_INVSRCALPHA:
        return GL_ONE_MINUS_SRC_ALPHA;
    case D3DBLEND_DESTALPHA:
        return GL_DST_ALPHA;
    case D3DBLEND_INVDESTALPHA:
        return GL_ONE_MINUS_DST_ALPHA;
    case D3DBLEND_DESTCOLOR:
        return GL_DST_COLOR;
    case D3DBLEND_INVDESTCOLOR:
        return GL_ONE_MINUS_DST_COLOR;
    case D3DBLEND_SRCALPHASAT:
        return GL_SRC_ALPHA_SATURATE;
    case D3DBLEND_BLENDFACTOR:
        return GL_CONSTANT_COLOR;
    case D3DBLEND_INVBLENDFACTOR:
        return GL_ONE_MINUS_CONSTANT_COLOR;
    default:
        return GL_ONE;
    }
}

// The two "both" factors set source and destination together.
void ResolveBlend(DWORD src, DWORD dst, GLenum& glSrc, GLenum& glDst)
{
    // Only the source factor is examined; when it is a combined one, the destination state is
    // ignored.
    if (src == D3DBLEND_BOTHSRCALPHA)
    {
        glSrc = GL_SRC_ALPHA;
        glDst = GL_ONE_MINUS_SRC_ALPHA;
        return;
    }
    if (src == D3DBLEND_BOTHINVSRCALPHA)
    {
        glSrc = GL_ONE_MINUS_SRC_ALPHA;
        glDst = GL_SRC_ALPHA;
        return;
    }
    glSrc = BlendFactor(src);
    glDst = BlendFactor(dst);
}

GLenum BlendOp(DWORD op)
{
    switch (op)
    {
    case D3DBLENDOP_SUBTRACT:
        return GL_FUNC_SUBTRACT;
    case D3DBLENDOP_REVSUBTRACT:
        return GL_FUNC_REVERSE_SUBTRACT;
    case D3DBLENDOP_MIN:
        return GL_MIN;
    case D3DBLENDOP_MAX:
        return GL_MAX;
    default:
        return GL_FUNC_ADD;
    }
}

// D3DCMP_ALWAYS has no case of its own and shares the default with unknown values.
GLenum Compare(DWORD func)
{
    switch (func)
    {
    case D3DCMP_NEVER:
        return GL_NEVER;
    case D3DCMP_LESS:
        return GL_LESS;
    case D3DCMP_EQUAL:
        return GL_EQUAL;
    case D3DCMP_LESSEQUAL:
        return GL_LEQUAL;
    case D3DCMP_GREATER:
        return GL_GREATER;
    case D3DCMP_NOTEQUAL:
        return GL_NOTEQUAL;
    case D3DCMP_GREATEREQUAL:
        return GL_GEQUAL;
    default:
        return GL_ALWAYS;
    }
}

// The names cross over between the two APIs: plain INCR wraps in Direct3D but saturates in GL, so
// INCRSAT maps to GL_INCR and INCR to GL_INCR_WRAP. DECR follows the same pattern.
GLenum StencilOp(DWORD op)
{
    switch (op)
    {
    case D3DSTENCILOP_ZERO:
        return GL_ZERO;
    case D3DSTENCILOP_REPLACE:
        return GL_REPLACE;
    case D3DSTENCILOP_INCRSAT:
        return GL_INCR;
    case D3DSTENCILOP_DECRSAT:
        return GL_DECR;
    case D3DSTENCILOP_INVERT:
        return GL_INVERT;
    case D3DSTENCILOP_INCR:
        return GL_INCR_WRAP;
    case D3DSTENCILOP_DECR:
        return GL_DECR_WRAP;
    default:
        return GL_KEEP;
    }
}

// MIRRORONCE shares the repeating mirror, which gives the same coordinates from -1 to 1 and
// differs beyond that.
GLenum AddressMode(DWORD mode)
{
    switch (mode)
    {
    case D3DTADDRESS_MIRROR:
    case D3DTADDRESS_MIRRORONCE:
        return GL_MIRRORED_REPEAT;
    case D3DTADDRESS_CLAMP:
        return GL_CLAMP_TO_EDGE;
    case D3DTADDRESS_BORDER:
        return GL_CLAMP_TO_BORDER;
    default:
        return GL_REPEAT;
    }
}

} // namespace

GLStateApplier::GLStateApplier()
{
    Invalidate();
}

// Makes the next call for each piece of state reach GL again. It issues no GL calls itself, and
// the old cached values may stay because the known flags guard them.
void GLStateApplier::Invalidate()
{
    std::fill(std::begin(m_known), std::end(m_known), false);
    ForgetTextures();
    std::fill(std::begin(m_samplerKnown), std::end(m_samplerKnown), false);
    m_attributesKnown = false;
}

// Target 0 matches no real texture target, so the next BindTexture on each unit cannot be skipped.
// This matters after textures are deleted, since GL may hand out the same name again and a stale
// entry would suppress the needed bind.
void GLStateApplier::ForgetTextures()
{
    std::fill(std::begin(m_textureName), std::end(m_textureName), ~0u);
    std::fill(std::begin(m_textureTarget), std::end(m_textureTarget), 0u);
}

// Records the value as well as comparing it, so a caller that gets true must make the matching GL
// call, or the cache and GL drift apart.
bool GLStateApplier::Changed(Slot slot, std::uint32_t value)
{
    if (m_known[slot] && m_values[slot] == value)
    {
        return false;
    }
    m_known[slot] = true;
    m_values[slot] = value;
    return true;
}

// Dependent state, such as blend factors or the scissor rectangle, is sent only while its feature
// is on. Changes made while it is off are not lost: the cache still holds what GL has, so the
// difference shows once the feature is enabled.
void GLStateApplier::Apply(const DeviceState& state, const TargetInfo& targets)
{
    const DWORD* rs = state.renderStates;

    // Blending.
    const bool blend = rs[D3DRS_ALPHABLENDENABLE] != 0;
    if (Changed(kBlend, blend))
    {
        blend ? glEnable(GL_BLEND) : glDisable(GL_BLEND);
    }
    if (blend)
    {
        GLenum src;
        GLenum dst;
        ResolveBlend(rs[D3DRS_SRCBLEND], rs[D3DRS_DESTBLEND], src, dst);
        GLenum srcAlpha = src;
        GLenum dstAlpha = dst;
        GLenum op = BlendOp(rs[D3DRS_BLENDOP]);
        GLenum opAlpha = op;
        // Without this state alpha uses the colour factors and operation, which is why they are
        // copied first.
        if (rs[D3DRS_SEPARATEALPHABLENDENABLE])
        {
            ResolveBlend(rs[D3DRS_SRCBLENDALPHA], rs[D3DRS_DESTBLENDALPHA], srcAlpha, dstAlpha);
            opAlpha = BlendOp(rs[D3DRS_BLENDOPALPHA]);
        }
        // The single `|` is deliberate here and below, because each Changed call must run to store
        // its value. With `||`, a change of both factors would send both to GL but record only the
        // first, and a later return to the old second value would be missed.
        const bool factors = Changed(kBlendSrc, src) | Changed(kBlendDst, dst) | Changed(kBlendSrcAlpha, srcAlpha) |
                             Changed(kBlendDstAlpha, dstAlpha);
        if (factors)
        {
            glBlendFuncSeparate(src, dst, srcAlpha, dstAlpha);
        }
        if (Changed(kBlendOp, op) | Changed(kBlendOpAlpha, opAlpha))
        {
            glBlendEquationSeparate(op, opAlpha);
        }
        // The colour is packed as ARGB, and GL wants R, G, B, A: 0x80FF0000 becomes red 1.0 and
        // alpha 128 / 255.
        const DWORD c = rs[D3DRS_BLENDFACTOR];
        if (Changed(kBlendColour, c))
        {
            glBlendColor(((c >> 16) & 0xFF) / 255.0f, ((c >> 8) & 0xFF) / 255.0f, (c & 0xFF) / 255.0f,
                         ((c >> 24) & 0xFF) / 255.0f);
        }
    }

    // Depth.
    const bool depthTest = targets.depth && rs[D3DRS_ZENABLE] != D3DZB_FALSE;
    // Testing needs a depth buffer as well as the render state; any enable value other than
    // D3DZB_FALSE turns it on.
    if (Changed(kDepthTest, depthTest))
    {
        depthTest ? glEnable(GL_DEPTH_TEST) : glDisable(GL_DEPTH_TEST);
    }
    if (depthTest)
    {
        const GLenum func = Compare(rs[D3DRS_ZFUNC]);
        if (Changed(kDepthFunc, func))
        {
            glDepthFunc(func);
        }
    }
    const bool depthWrite = rs[D3DRS_ZWRITEENABLE] != 0;
    // Kept up to date even with the test off, when GL writes no depth anyway. This also restores
    // the mask after PrepareForClear has forced it on.
    if (Changed(kDepthMask, depthWrite))
    {
        glDepthMask(depthWrite ? GL_TRUE : GL_FALSE);
    }

    // Stencil. Direct3D's clockwise faces are GL's front faces here (see the culling below).
    const bool stencil = targets.stencil && rs[D3DRS_STENCILENABLE] != 0;
    if (Changed(kStencilTest, stencil))
    {
        stencil ? glEnable(GL_STENCIL_TEST) : glDisable(GL_STENCIL_TEST);
    }
    if (stencil)
    {
        // With two-sided mode off, the back faces get the same settings as the front. They must
        // still be sent, because GL keeps separate state for each side and may hold values from an
        // earlier two-sided draw.
        const bool twoSided = rs[D3DRS_TWOSIDEDSTENCILMODE] != 0;
        const GLenum frontFunc = Compare(rs[D3DRS_STENCILFUNC]);
        const GLenum backFunc = twoSided ? Compare(rs[D3DRS_CCW_STENCILFUNC]) : frontFunc;
        // Reference, compare mask and write mask are shared by both faces; only the functions and
        // operations have counter-clockwise versions.
        const DWORD ref = rs[D3DRS_STENCILREF] & 0xFF;
        const DWORD mask = rs[D3DRS_STENCILMASK];
        if (Changed(kStencilFrontFunc, frontFunc) | Changed(kStencilFrontRef, ref) | Changed(kStencilFrontMask, mask))
        {
            glStencilFuncSeparate(GL_FRONT, frontFunc, static_cast<GLint>(ref), mask);
        }
        if (Changed(kStencilBackFunc, backFunc) | Changed(kStencilBackRef, ref) | Changed(kStencilBackMask, mask))
        {
            glStencilFuncSeparate(GL_BACK, backFunc, static_cast<GLint>(ref), mask);
        }
        const GLenum fail = StencilOp(rs[D3DRS_STENCILFAIL]);
        const GLenum zfail = StencilOp(rs[D3DRS_STENCILZFAIL]);
        const GLenum pass = StencilOp(rs[D3DRS_STENCILPASS]);
        if (Changed(kStencilFrontFail, fail) | Changed(kStencilFrontZFail, zfail) | Changed(kStencilFrontPass, pass))
        {
            glStencilOpSeparate(GL_FRONT, fail, zfail, pass);
        }
        const GLenum backFail = twoSided ? StencilOp(rs[D3DRS_CCW_STENCILFAIL]) : fail;
        const GLenum backZFail = twoSided ? StencilOp(rs[D3DRS_CCW_STENCILZFAIL]) : zfail;
        const GLenum backPass = twoSided ? StencilOp(rs[D3DRS_CCW_STENCILPASS]) : pass;
        if (Changed(kStencilBackFail, backFail) | Changed(kStencilBackZFail, backZFail) |
            Changed(kStencilBackPass, backPass))
        {
            glStencilOpSeparate(GL_BACK, backFail, backZFail, backPass);
        }
        // PrepareForClear sets this mask to all ones and records that, so the next draw with
        // stencil on sees a difference and puts the real mask back.
        if (Changed(kStencilWriteMask, rs[D3DRS_STENCILWRITEMASK]))
        {
            glStencilMask(rs[D3DRS_STENCILWRITEMASK]);
        }
    }

    // Culling. Rows are stored top first, so a triangle Direct3D sees clockwise on screen is
    // counter-clockwise in GL's window coordinates: GL's front face.
    const DWORD cull = rs[D3DRS_CULLMODE];
    const bool culling = cull == D3DCULL_CW || cull == D3DCULL_CCW;
    if (Changed(kCull, culling))
    {
        culling ? glEnable(GL_CULL_FACE) : glDisable(GL_CULL_FACE);
    }
    if (culling)
    {
        // The state names the winding to discard, so culling clockwise triangles means culling
        // GL's front faces.
        const GLenum face = cull == D3DCULL_CW ? GL_FRONT : GL_BACK;
        if (Changed(kCullFace, face))
        {
            glFrontFace(GL_CCW);
            glCullFace(face);
        }
    }
    const DWORD fill = rs[D3DRS_FILLMODE];
    const GLenum mode = fill == D3DFILL_POINT ? GL_POINT : fill == D3DFILL_WIREFRAME ? GL_LINE : GL_FILL;
    if (Changed(kPolygonMode, mode))
    {
        glPolygonMode(GL_FRONT_AND_BACK, mode);
    }

    // Viewport and scissor: GL rows equal Direct3D rows, so no conversion is needed.
    const D3DVIEWPORT9& vp = state.viewport;
    if (Changed(kViewportX, vp.X) | Changed(kViewportY, vp.Y) | Changed(kViewportW, vp.Width) |
        Changed(kViewportH, vp.Height))
    {
        glViewport(static_cast<GLint>(vp.X), static_cast<GLint>(vp.Y), static_cast<GLsizei>(vp.Width),
                   static_cast<GLsizei>(vp.Height));
    }
    // The slots hold 32-bit integers, so floats are compared by their bits. At worst, 0.0 against
    // -0.0 causes one redundant call.
    if (Changed(kDepthNear, std::bit_cast<std::uint32_t>(vp.MinZ)) |
        Changed(kDepthFar, std::bit_cast<std::uint32_t>(vp.MaxZ)))
    {
        glDepthRange(vp.MinZ, vp.MaxZ);
    }
    const bool scissor = rs[D3DRS_SCISSORTESTENABLE] != 0;
    if (Changed(kScissor, scissor))
    {
        scissor ? glEnable(GL_SCISSOR_TEST) : glDisable(GL_SCISSOR_TEST);
    }
    if (scissor)
    {
        const RECT& r = state.scissor;
        // glScissor rejects negative sizes with an error and would keep the old rectangle. A
        // rectangle with left 10 and right 4 becomes width 0, which draws nothing.
        const LONG w = std::max<LONG>(0, r.right - r.left);
        const LONG h = std::max<LONG>(0, r.bottom - r.top);
        if (Changed(kScissorX, static_cast<std::uint32_t>(r.left)) |
            Changed(kScissorY, static_cast<std::uint32_t>(r.top)) | Changed(kScissorW, static_cast<std::uint32_t>(w)) |
            Changed(kScissorH, static_cast<std::uint32_t>(h)))
        {
            glScissor(r.left, r.top, w, h);
        }
    }

    // Colour writes per target.
    static constexpr D3DRENDERSTATETYPE kMasks[4] = {D3DRS_COLORWRITEENABLE, D3DRS_COLORWRITEENABLE1,
                                                     D3DRS_COLORWRITEENABLE2, D3DRS_COLORWRITEENABLE3};
    for (GLuint i = 0; i < 4; ++i)
    {
        // Bits 0 to 3 are red, green, blue and alpha. A target marked opaque loses the alpha bit,
        // so 0xF becomes 0x7 and draws leave its stored alpha untouched. The slots from
        // kColourMask0 on must be four in a row.
        const DWORD m = (rs[kMasks[i]] & 0xF) & (targets.opaque[i] ? 0x7u : 0xFu);
        if (Changed(static_cast<Slot>(kColourMask0 + i), m))
        {
            glColorMaski(i, (m & 1) != 0, (m & 2) != 0, (m & 4) != 0, (m & 8) != 0);
        }
    }

    // Depth bias: Direct3D's bias is in depth-range units, GL's in steps of the depth buffer.
    const float bias = std::bit_cast<float>(rs[D3DRS_DEPTHBIAS]);
    const float slope = std::bit_cast<float>(rs[D3DRS_SLOPESCALEDEPTHBIAS]);
    // Both states carry a float's bits in a DWORD, hence the casts above.
    const bool offset = bias != 0.0f || slope != 0.0f;
    if (Changed(kPolygonOffset, offset))
    {
        offset ? glEnable(GL_POLYGON_OFFSET_FILL) : glDisable(GL_POLYGON_OFFSET_FILL);
    }
    if (offset)
    {
        // A bias of 0.0001 on a 16-bit buffer is 0.0001 * 65536, about 6.6 steps. An unknown depth
        // of 0 counts as 24 bits, and 32 is capped to 24, which also keeps the shift within range.
        const float steps = bias * static_cast<float>(1u << std::min(targets.depthBits ? targets.depthBits : 24u, 24u));
        if (Changed(kOffsetFactor, std::bit_cast<std::uint32_t>(slope)) |
            Changed(kOffsetUnits, std::bit_cast<std::uint32_t>(steps)))
        {
            glPolygonOffset(slope, steps);
        }
    }
}

// GL clears obey the colour, depth and stencil write masks, so a mask left by a draw would make a
// clear partial. The open masks are recorded in the cache, and the next Apply narrows them again
// where the state asks for it.
void GLStateApplier::PrepareForClear()
{
    for (GLuint i = 0; i < 4; ++i)
    {
        if (Changed(static_cast<Slot>(kColourMask0 + i), 0xF))
        {
            glColorMaski(i, GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        }
    }
    if (Changed(kDepthMask, 1))
    {
        glDepthMask(GL_TRUE);
    }
    if (Changed(kStencilWriteMask, 0xFFFFFFFF))
    {
        glStencilMask(0xFFFFFFFF);
    }
    // The caller switches the scissor on with its own rectangle.
    m_known[kScissor] = false;
    // The cache cannot see those outside calls, so these slots are marked unknown rather than
    // given a value, and the next Apply sends the scissor state afresh.
    m_known[kScissorX] = m_known[kScissorY] = m_known[kScissorW] = m_known[kScissorH] = false;
}

// The scissor rectangle would clip a framebuffer blit. Recording the switch as off lets the next
// Apply turn it on again.
void GLStateApplier::PrepareForBlit()
{
    if (Changed(kScissor, 0))
    {
        glDisable(GL_SCISSOR_TEST);
    }
}

void GLStateApplier::UseProgram(unsigned program)
{
    if (Changed(kProgram, program))
    {
        glUseProgram(program);
    }
}

// Changes the active texture unit only when a bind is really needed, so callers cannot count on
// `unit` being active afterwards. `unit` indexes the cache arrays unchecked.
void GLStateApplier::BindTexture(UINT unit, unsigned target, unsigned name)
{
    if (m_textureName[unit] == name && m_textureTarget[unit] == target)
    {
        return;
    }
    glActiveTexture(GL_TEXTURE0 + unit);
    // A GL unit has a separate binding for each target, so the old one would stay alongside the
    // new. Clearing it leaves the unit with the one texture the cache remembers.
    if (m_textureTarget[unit] != 0 && m_textureTarget[unit] != target)
    {
        glBindTexture(m_textureTarget[unit], 0);
    }
    glBindTexture(target, name);
    m_textureName[unit] = name;
    m_textureTarget[unit] = target;
}

// `states` is indexed by the D3DSAMP values and must hold kSamplerStateCount entries.
void GLStateApplier::ApplySampler(UINT unit, unsigned sampler, const DWORD* states, bool mipmapped)
{
    // The sampler name is not compared, so a unit has to keep the same sampler object until
    // Invalidate. The mipmapped flag is compared because it changes the filter even when the
    // states are equal.
    if (m_samplerKnown[unit] && m_samplerMipmapped[unit] == mipmapped &&
        std::memcmp(m_samplerStates[unit], states, sizeof(DWORD) * kSamplerStateCount) == 0)
    {
        return;
    }
    m_samplerKnown[unit] = true;
    m_samplerMipmapped[unit] = mipmapped;
    std::memcpy(m_samplerStates[unit], states, sizeof(DWORD) * kSamplerStateCount);
    glBindSampler(unit, sampler);
    glSamplerParameteri(sampler, GL_TEXTURE_WRAP_S, static_cast<GLint>(AddressMode(states[D3DSAMP_ADDRESSU])));
    glSamplerParameteri(sampler, GL_TEXTURE_WRAP_T, static_cast<GLint>(AddressMode(states[D3DSAMP_ADDRESSV])));
    glSamplerParameteri(sampler, GL_TEXTURE_WRAP_R, static_cast<GLint>(AddressMode(states[D3DSAMP_ADDRESSW])));
    // Filters above linear, such as anisotropic, are treated as linear here and in the tests
    // below.
    const bool linearMin = states[D3DSAMP_MINFILTER] >= D3DTEXF_LINEAR;
    // A texture without mipmaps must not get a mipmap filter, since GL treats a texture with
    // missing levels as incomplete. Otherwise both states merge into GL's one filter: linear min
    // with point mip gives GL_LINEAR_MIPMAP_NEAREST.
    const DWORD mip = mipmapped ? states[D3DSAMP_MIPFILTER] : D3DTEXF_NONE;
    GLenum minFilter = linearMin ? GL_LINEAR : GL_NEAREST;
    if (mip == D3DTEXF_POINT)
    {
        minFilter = linearMin ? GL_LINEAR_MIPMAP_NEAREST : GL_NEAREST_MIPMAP_NEAREST;
    }
    else if (mip >= D3DTEXF_LINEAR)
    {
        minFilter = linearMin ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_LINEAR;
    }
    glSamplerParameteri(sampler, GL_TEXTURE_MIN_FILTER, static_cast<GLint>(minFilter));
    glSamplerParameteri(sampler, GL_TEXTURE_MAG_FILTER,
                        states[D3DSAMP_MAGFILTER] >= D3DTEXF_LINEAR ? GL_LINEAR : GL_NEAREST);
    const DWORD border = states[D3DSAMP_BORDERCOLOR];
    const float colour[4] = {((border >> 16) & 0xFF) / 255.0f, ((border >> 8) & 0xFF) / 255.0f,
                             (border & 0xFF) / 255.0f, ((border >> 24) & 0xFF) / 255.0f};
    glSamplerParameterfv(sampler, GL_TEXTURE_BORDER_COLOR, colour);
    glSamplerParameterf(sampler, GL_TEXTURE_LOD_BIAS, std::bit_cast<float>(states[D3DSAMP_MIPMAPLODBIAS]));
    // Direct3D's maximum level is the most detailed one allowed, which is GL's minimum LOD: a
    // value of 2 keeps levels 0 and 1 from being used.
    glSamplerParameterf(sampler, GL_TEXTURE_MIN_LOD, static_cast<float>(states[D3DSAMP_MAXMIPLEVEL]));
}

// Array enables belong to the bound vertex array object in GL, so the cached mask holds only while
// the same one stays bound.
void GLStateApplier::EnableAttributes(std::uint32_t mask)
{
    // The arrays to switch are taken from one exclusive or: GCC 12 at -O2 compiled the per-bit
    // comparison of wanted and cached bits into a test of the cached bit alone, so an array the
    // last draw lacked was never enabled and its attribute read the generic value instead.
    const std::uint32_t changed = m_attributesKnown ? (mask ^ m_attributes) : 0xFFFFu;
    for (GLuint i = 0; i < 16; ++i)
    {
        // With 0b0101 cached and 0b0111 wanted, only bit 1 differs, so one array is enabled and
        // the rest are untouched. When nothing is known, all 16 bits count as changed and each
        // array is set explicitly.
        if ((changed >> i) & 1u)
        {
            if ((mask >> i) & 1u)
            {
                glEnableVertexAttribArray(i);
            }
            else
            {
                glDisableVertexAttribArray(i);
            }
        }
    }
    m_attributes = mask;
    m_attributesKnown = true;
}
} // namespace d3d9
