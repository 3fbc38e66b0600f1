// Render targets and the copies between surfaces.
#include "platform/d3d9/BaseTexture.h"
#include "platform/d3d9/D3D9Hooks.h"
#include "platform/d3d9/Device.h"
#include "platform/d3d9/GLStateApplier.h"
#include "platform/d3d9/Surface.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cstring>

namespace d3d9
{
namespace
{
// The cast is unchecked, so a non-null pointer has to be one of this renderer's own Surface
// objects. Null stays null, which the callers rely on when they test the result.
Surface* AsSurface(IDirect3DSurface9* surface)
{
    return static_cast<Surface*>(surface);
}

// Unlike AsSurface this checks the real type at run time: a texture object that is not a
// BaseTexture comes back as null, and callers refuse it the same way as a null argument.
BaseTexture* AsTexture(IDirect3DBaseTexture9* texture)
{
    return texture ? dynamic_cast<BaseTexture*>(texture) : nullptr;
}

// Right and bottom are exclusive, so a 256x128 surface gives {0, 0, 256, 128}.
RECT WholeRect(const Surface& surface)
{
    return {0, 0, static_cast<LONG>(surface.Desc().Width), static_cast<LONG>(surface.Desc().Height)};
}

// Empty and inverted rectangles fail here, as left must be below right and top below bottom. Right
// and bottom may equal the surface size because they are exclusive.
bool RectInside(const RECT& r, const Surface& surface)
{
    return r.left >= 0 && r.top >= 0 && r.left < r.right && r.top < r.bottom &&
           r.right <= static_cast<LONG>(surface.Desc().Width) && r.bottom <= static_cast<LONG>(surface.Desc().Height);
}

// Copies a rectangle of bytes between two CPU copies of the same format.
void CopyRect(Surface& source, const RECT& rect, Surface& dest, LONG x, LONG y)
{
    // The block layout is read from the source and applied to both sides, so callers must have
    // checked that the formats match.
    const FormatInfo& info = source.Format();
    const std::uint8_t* from = source.CpuPixels();
    std::uint8_t* to = dest.CpuPixels();
    if (!from || !to)
    {
        return;
    }
    // Sizes are counted in blocks: 4x4 pixels for compressed formats, single pixels otherwise.
    // Partial blocks round up, so a compressed 10x6 rectangle is (6 + 3) / 4 = 2 rows of (10 + 3)
    // / 4 = 3 blocks.
    const UINT block = info.compressed ? 4 : 1;
    const UINT rows = (static_cast<UINT>(rect.bottom - rect.top) + block - 1) / block;
    const UINT rowBytes = (static_cast<UINT>(rect.right - rect.left) + block - 1) / block * info.blockBytes;
    for (UINT row = 0; row < rows; ++row)
    {
        // Pitch spans one row of blocks, so top is divided by the block size first: pixel row 8 of
        // a compressed surface is block row 2. The division drops any remainder, which is why
        // compressed corners must lie on multiples of 4.
        const std::size_t fromOffset = (static_cast<std::size_t>(rect.top) / block + row) * source.Pitch() +
                                       static_cast<std::size_t>(rect.left) / block * info.blockBytes;
        const std::size_t toOffset = (static_cast<std::size_t>(y) / block + row) * dest.Pitch() +
                                     static_cast<std::size_t>(x) / block * info.blockBytes;
        // Copying goes row by row because the two surfaces can have different pitches.
        std::memcpy(to + toOffset, from + fromOffset, rowBytes);
    }
    // Marked only once the bytes are in place; the early return for a missing CPU copy skips it.
    dest.MarkCpuWritten();
}
} // namespace

// A null device is ignored. Any other pointer is cast without a check, so it must be a Device.
void ForceDeviceLoss(IDirect3DDevice9* device, UINT lostAnswers)
{
    if (device)
    {
        static_cast<Device*>(device)->ForceLoss(lostAnswers);
    }
}

HRESULT Device::SetRenderTarget(DWORD index, IDirect3DSurface9* surface)
{
    // Slot 0 must always hold a target, while the other slots can be emptied by passing null.
    if (index >= kMaxRenderTargets || (index == 0 && !surface))
    {
        return D3DERR_INVALIDCALL;
    }
    Surface* target = AsSurface(surface);
    if (target && (!(target->Desc().Usage & D3DUSAGE_RENDERTARGET) || !target->IsGpu()))
    {
        return D3DERR_INVALIDCALL;
    }
    std::lock_guard<std::recursive_mutex> guard(m_mutex);
    m_renderTargets[index] = target;
    if (index == 0)
    {
        // A new first target resets the viewport and scissor to its whole size.
        const UINT w = target->Desc().Width;
        // Slot 0 cannot be null at this point, since the first check refused that, so the size is
        // read without another test.
        const UINT h = target->Desc().Height;
        m_state.viewport = {0, 0, w, h, 0.0f, 1.0f};
        m_state.scissor = {0, 0, static_cast<LONG>(w), static_cast<LONG>(h)};
        // The serial moves on even if the new target has the same size as the old one, because the
        // viewport may have been changed in between.
        ++m_state.transformSerial;
    }
    return D3D_OK;
}

// On success the caller receives its own reference and must release it. An empty slot writes null
// to the output and answers D3DERR_NOTFOUND.
HRESULT Device::GetRenderTarget(DWORD index, IDirect3DSurface9** surface)
{
    if (index >= kMaxRenderTargets || !surface)
    {
        return D3DERR_INVALIDCALL;
    }
    std::lock_guard<std::recursive_mutex> guard(m_mutex);
    *surface = m_renderTargets[index];
    if (!*surface)
    {
        return D3DERR_NOTFOUND;
    }
    (*surface)->AddRef();
    return D3D_OK;
}

// Null is valid and leaves the device without a depth buffer. Only the kind of surface is checked
// here; its size is not compared with the render target.
HRESULT Device::SetDepthStencilSurface(IDirect3DSurface9* surface)
{
    Surface* depth = AsSurface(surface);
    if (depth && !depth->IsDepth())
    {
        return D3DERR_INVALIDCALL;
    }
    std::lock_guard<std::recursive_mutex> guard(m_mutex);
    m_depthStencil = depth;
    return D3D_OK;
}

HRESULT Device::GetDepthStencilSurface(IDirect3DSurface9** surface)
{
    if (!surface)
    {
        return D3DERR_INVALIDCALL;
    }
    std::lock_guard<std::recursive_mutex> guard(m_mutex);
    *surface = m_depthStencil;
    // The output already holds null when this returns, so a caller that ignores the result does
    // not keep a stale pointer.
    if (!*surface)
    {
        return D3DERR_NOTFOUND;
    }
    (*surface)->AddRef();
    return D3D_OK;
}

// Uploads from system memory to the default pool through the CPU copies, without scaling or format
// conversion. The checks run before the lock, so a refused call changes nothing.
HRESULT Device::UpdateSurface(IDirect3DSurface9* sourceSurface, const RECT* sourceRect, IDirect3DSurface9* destSurface,
                              const POINT* destPoint)
{
    Surface* source = AsSurface(sourceSurface);
    Surface* dest = AsSurface(destSurface);
    if (!source || !dest || source->Desc().Pool != D3DPOOL_SYSTEMMEM || dest->Desc().Pool != D3DPOOL_DEFAULT ||
        source->Desc().Format != dest->Desc().Format || source->IsDepth() || dest->Samples() > 0)
    {
        return D3DERR_INVALIDCALL;
    }
    const RECT rect = sourceRect ? *sourceRect : WholeRect(*source);
    const LONG x = destPoint ? destPoint->x : 0;
    const LONG y = destPoint ? destPoint->y : 0;
    // The destination takes its size from the source rectangle: {16, 16, 48, 32} copied to point
    // (8, 0) covers {8, 0, 40, 16}.
    const RECT destRect = {x, y, x + (rect.right - rect.left), y + (rect.bottom - rect.top)};
    if (!RectInside(rect, *source) || !RectInside(destRect, *dest))
    {
        return D3DERR_INVALIDCALL;
    }
    // ORing the four corners tests them at once, as one value off the 4-pixel grid leaves a low
    // bit set: 8 | 4 | 0 | 6 is 14, and 14 & 3 is 2, so the call is refused. Right and bottom are
    // not tested, which lets mip levels smaller than a block through.
    if (source->Format().compressed && ((rect.left | rect.top | x | y) & 3))
    {
        return D3DERR_INVALIDCALL;
    }
    std::lock_guard<std::recursive_mutex> guard(m_mutex);
    CopyRect(*source, rect, *dest, x, y);
    return D3D_OK;
}

HRESULT Device::UpdateTexture(IDirect3DBaseTexture9* sourceTexture, IDirect3DBaseTexture9* destTexture)
{
    BaseTexture* source = AsTexture(sourceTexture);
    BaseTexture* dest = AsTexture(destTexture);
    if (!source || !dest || source->Pool() != D3DPOOL_SYSTEMMEM || dest->Pool() != D3DPOOL_DEFAULT ||
        source->IsCube() != dest->IsCube() || source->Format() != dest->Format())
    {
        return D3DERR_INVALIDCALL;
    }
    std::lock_guard<std::recursive_mutex> guard(m_mutex);
    // The source may have more levels: the destination's first level matches the source level of its size.
    UINT first = 0;
    // With source widths 256, 128, 64, 32 and a destination starting at 64, first stops at 2. If
    // no width matches, first ends at the source's level count and the range check below refuses
    // the call.
    while (first < source->VisibleLevels() && source->Level(0, first)->Desc().Width != dest->Level(0, 0)->Desc().Width)
    {
        ++first;
    }
    if (first + dest->VisibleLevels() > source->VisibleLevels())
    {
        return D3DERR_INVALIDCALL;
    }
    // The cube check above is what allows the destination's face index to be used on the source as
    // well.
    for (UINT face = 0; face < dest->FaceCount(); ++face)
    {
        for (UINT level = 0; level < dest->VisibleLevels(); ++level)
        {
            Surface* from = source->Level(face, first + level);
            Surface* to = dest->Level(face, level);
            CopyRect(*from, WholeRect(*from), *to, 0, 0);
        }
    }
    return D3D_OK;
}

HRESULT Device::GetRenderTargetData(IDirect3DSurface9* renderTarget, IDirect3DSurface9* destSurface)
{
    Surface* source = AsSurface(renderTarget);
    Surface* dest = AsSurface(destSurface);
    // Pixels are read back as they are, so size and format must match exactly, and a multisampled
    // target has to be resolved with StretchRect first.
    if (!source || !dest || !source->IsGpu() || source->IsDepth() || source->Samples() > 0 ||
        dest->Desc().Pool != D3DPOOL_SYSTEMMEM || source->Desc().Format != dest->Desc().Format ||
        source->Desc().Width != dest->Desc().Width || source->Desc().Height != dest->Desc().Height)
    {
        return D3DERR_INVALIDCALL;
    }
    std::lock_guard<std::recursive_mutex> guard(m_mutex);
    // A lost device is reported here because the caller expects data back. StretchRect and
    // ColorFill answer D3D_OK and skip the work instead.
    if (m_lost)
    {
        return D3DERR_DEVICELOST;
    }
    std::uint8_t* pixels = dest->CpuPixels();
    // Declared after the lock, so the scope ends before the mutex is released. No GL call may be
    // made until Ready has been checked.
    GlScope scope(*this);
    if (!scope.Ready() || !pixels)
    {
        return D3DERR_INVALIDCALL;
    }
    source->ReadGpuPixels(pixels, dest->Pitch());
    ReportGlErrors("GetRenderTargetData");
    dest->MarkCpuWritten();
    return D3D_OK;
}

// Scales or resolves on the GPU by attaching the destination to a temporary draw framebuffer and
// blitting into it. Colour goes only to colour and depth only to depth.
HRESULT Device::StretchRect(IDirect3DSurface9* sourceSurface, const RECT* sourceRect, IDirect3DSurface9* destSurface,
                            const RECT* destRect, DWORD filter)
{
    Surface* source = AsSurface(sourceSurface);
    Surface* dest = AsSurface(destSurface);
    if (!source || !dest || !source->IsGpu() || !dest->IsGpu() || source->Desc().Pool != D3DPOOL_DEFAULT ||
        dest->Desc().Pool != D3DPOOL_DEFAULT || source->IsDepth() != dest->IsDepth() || source == dest ||
        dest->Samples() > 0 || (source->IsDepth() && source->Samples() > 0))
    {
        // Samples are only ever read (resolved): nothing copies into them.
        return D3DERR_INVALIDCALL;
    }
    // A colour destination must be a render target or have no usage flags at all.
    if (!(dest->Desc().Usage & D3DUSAGE_RENDERTARGET) && !dest->IsDepth() && dest->Desc().Usage != 0)
    {
        return D3DERR_INVALIDCALL;
    }
    const RECT from = sourceRect ? *sourceRect : WholeRect(*source);
    const RECT to = destRect ? *destRect : WholeRect(*dest);
    if (!RectInside(from, *source) || !RectInside(to, *dest))
    {
        return D3DERR_INVALIDCALL;
    }
    // Depth is copied only as a whole surface, so even a rectangle that covers everything is
    // refused.
    if (source->IsDepth() && (sourceRect || destRect))
    {
        return D3DERR_INVALIDCALL;
    }
    std::lock_guard<std::recursive_mutex> guard(m_mutex);
    if (m_lost)
    {
        return D3D_OK;
    }
    GlScope scope(*this);
    if (!scope.Ready())
    {
        return D3DERR_INVALIDCALL;
    }
    BindReadSurface(*source);
    unsigned drawFramebuffer = 0;
    glGenFramebuffers(1, &drawFramebuffer);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, drawFramebuffer);
    const GLenum attachment = dest->IsDepth() ? GL_DEPTH_STENCIL_ATTACHMENT : GL_COLOR_ATTACHMENT0;
    glFramebufferTexture2D(GL_DRAW_FRAMEBUFFER, attachment, dest->GpuTarget(), dest->GpuTexture(),
                           static_cast<GLint>(dest->Level()));
    // A depth copy has no colour attachment, and naming one as draw buffer would leave the
    // framebuffer incomplete.
    const GLenum drawBuffer = dest->IsDepth() ? GL_NONE : GL_COLOR_ATTACHMENT0;
    glDrawBuffers(1, &drawBuffer);
    // glBlitFramebuffer obeys the scissor test, so state left over from drawing matters here.
    m_glState->PrepareForBlit();
    const GLbitfield mask = dest->IsDepth() ? (GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT) : GL_COLOR_BUFFER_BIT;
    // GL accepts only GL_NEAREST when depth or stencil is blitted. For colour, every filter other
    // than D3DTEXF_POINT becomes linear.
    const GLenum glFilter = (filter == D3DTEXF_POINT || dest->IsDepth()) ? GL_NEAREST : GL_LINEAR;
    glBlitFramebuffer(from.left, from.top, from.right, from.bottom, to.left, to.top, to.right, to.bottom, mask,
                      glFilter);
    // The device's own draw framebuffer is bound again before the delete, since deleting a bound
    // framebuffer would drop the binding to 0.
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, m_drawFramebuffer);
    glDeleteFramebuffers(1, &drawFramebuffer);
    ReportGlErrors("StretchRect");
    // From here on the GPU copy holds the newest contents.
    dest->MarkGpuWritten();
    return D3D_OK;
}

HRESULT Device::ColorFill(IDirect3DSurface9* surfaceInterface, const RECT* rect, D3DCOLOR color)
{
    Surface* surface = AsSurface(surfaceInterface);
    if (!surface || surface->Desc().Pool != D3DPOOL_DEFAULT || surface->IsDepth() || !surface->IsGpu())
    {
        return D3DERR_INVALIDCALL;
    }
    const RECT area = rect ? *rect : WholeRect(*surface);
    if (!RectInside(area, *surface))
    {
        return D3DERR_INVALIDCALL;
    }
    std::lock_guard<std::recursive_mutex> guard(m_mutex);
    if (m_lost)
    {
        return D3D_OK;
    }
    GlScope scope(*this);
    if (!scope.Ready())
    {
        return D3DERR_INVALIDCALL;
    }
    unsigned framebuffer = 0;
    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, framebuffer);
    // A multisampled surface is filled through its renderbuffer, so the fill reaches the samples
    // themselves.
    if (surface->Samples() > 0)
    {
        glFramebufferRenderbuffer(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER,
                                  surface->MultisampleBuffer());
    }
    else
    {
        glFramebufferTexture2D(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, surface->GpuTarget(), surface->GpuTexture(),
                               static_cast<GLint>(surface->Level()));
    }
    const GLenum drawBuffer = GL_COLOR_ATTACHMENT0;
    glDrawBuffers(1, &drawBuffer);
    m_glState->PrepareForClear();
    // glClear ignores the viewport but obeys the scissor, which is what limits the fill to the
    // area. It is set after PrepareForClear so that this rectangle is the one in force.
    glEnable(GL_SCISSOR_TEST);
    glScissor(area.left, area.top, area.right - area.left, area.bottom - area.top);
    // D3DCOLOR is packed as ARGB: 0x80FF0000 gives red 1.0 and alpha 128 / 255, about 0.5. A
    // format without alpha is cleared to an alpha of 1.
    glClearColor(((color >> 16) & 0xFF) / 255.0f, ((color >> 8) & 0xFF) / 255.0f, (color & 0xFF) / 255.0f,
                 surface->Format().hasAlpha ? ((color >> 24) & 0xFF) / 255.0f : 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, m_drawFramebuffer);
    glDeleteFramebuffers(1, &framebuffer);
    surface->MarkGpuWritten();
    return D3D_OK;
}
} // namespace d3d9
