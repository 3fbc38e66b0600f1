/*
 * Holds a surface's pixels in up to two places, the bytes in m_cpu and a GL texture level, and
 * copies between them only when one side asks for what the other wrote. m_state says which is
 * newer. LockRect fetches GL's pixels through CpuPixels, UnlockRect records the written part in
 * m_dirty, and the next GpuTexture uploads it; MarkGpuWritten makes the GL side the newer one. Who
 * counts references and who destroys the surface depends on m_owner.
 */
#include "platform/d3d9/Surface.h"

#include "platform/d3d9/BaseTexture.h"
#include "platform/d3d9/Device.h"
#include "platform/d3d9/Direct3D9.h"
#include "platform/d3d9/TextureStorage.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cstring>

namespace d3d9
{
namespace
{
}

// Only a surface of Owner::Own holds the device and counts towards the default pool; the
// destructor undoes both under the same tests. A GPU surface that is given no storage makes its
// own.
Surface::Surface(Device* device, const D3DSURFACE_DESC& desc, Owner owner, IDirect3DBaseTexture9* container,
                 TextureStorage* storage, UINT level, UINT face, bool gpu, bool lockable)
    : m_device(device), m_desc(desc), m_format(FindFormat(desc.Format)), m_owner(owner), m_container(container),
      m_storage(storage), m_level(level), m_face(face), m_gpu(gpu), m_lockable(lockable)
{
    if (m_owner == Owner::Own)
    {
        RetainDevice(m_device);
        if (m_desc.Pool == D3DPOOL_DEFAULT)
        {
            m_device->TrackDefaultPool(1);
        }
    }
    if (m_gpu && !m_storage)
    {
        m_ownStorage = std::make_unique<TextureStorage>(device, *m_format, false, desc.Width, desc.Height, 1);
        m_samples = SampleCountOf(desc.MultiSampleType, desc.MultiSampleQuality);
    }
}

Surface::~Surface()
{
    m_device->Forget(this);
    if (m_multisampleBuffer)
    {
        m_device->DeleteRenderbufferLater(m_multisampleBuffer);
    }
    // Released by hand, because members are destroyed only after this body, when ReleaseDevice may
    // already have ended the device the storage was created with.
    m_ownStorage.reset();
    if (m_owner == Owner::Own)
    {
        if (m_desc.Pool == D3DPOOL_DEFAULT)
        {
            m_device->TrackDefaultPool(-1);
        }
        ReleaseDevice(m_device);
    }
}

ULONG Surface::AddRef()
{
    // A level counts on its texture, so holding the level keeps the whole texture alive; m_refs
    // plays no part here.
    if (m_owner == Owner::Container)
    {
        return m_container->AddRef();
    }
    return ++m_refs;
}

ULONG Surface::Release()
{
    if (m_owner == Owner::Container)
    {
        return m_container->Release();
    }
    if (m_owner == Owner::Device)
    {
        // The device's own reference keeps it; only ReleaseFromDevice destroys it.
        return m_refs > 1 ? --m_refs : 1;
    }
    // Kept in a local, since no member may be read after the delete.
    const ULONG left = --m_refs;
    if (left == 0)
    {
        delete this;
    }
    return left;
}

void Surface::ReleaseFromDevice()
{
    delete this;
}

HRESULT Surface::GetDevice(IDirect3DDevice9** device)
{
    if (!device)
    {
        return D3DERR_INVALIDCALL;
    }
    *device = DeviceInterface(m_device);
    (*device)->AddRef();
    return D3D_OK;
}

DWORD Surface::SetPriority(DWORD priority)
{
    const DWORD old = m_priority;
    m_priority = priority;
    return old;
}

DWORD Surface::GetPriority()
{
    return m_priority;
}

HRESULT Surface::GetDesc(D3DSURFACE_DESC* desc)
{
    if (!desc)
    {
        return D3DERR_INVALIDCALL;
    }
    *desc = m_desc;
    return D3D_OK;
}

UINT Surface::Pitch() const
{
    return RowPitch(*m_format, m_desc.Width);
}

TextureStorage* Surface::Storage() const
{
    return m_storage ? m_storage : m_ownStorage.get();
}

HRESULT Surface::LockRect(D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags)
{
    // Samples cannot be locked: they are resolved only for presenting and copying.
    if (!locked || !m_lockable || IsDepth() || m_samples)
    {
        return D3DERR_INVALIDCALL;
    }
    std::lock_guard<std::recursive_mutex> guard(m_device->Mutex());
    if (m_locked)
    {
        return D3DERR_INVALIDCALL;
    }
    // right and bottom are exclusive: on a surface 64 wide, right may be 64, but left equal to
    // right is an empty rectangle and refused.
    if (rect &&
        (rect->left < 0 || rect->top < 0 || rect->right > static_cast<LONG>(m_desc.Width) ||
         rect->bottom > static_cast<LONG>(m_desc.Height) || rect->left >= rect->right || rect->top >= rect->bottom))
    {
        return D3DERR_INVALIDCALL;
    }
    std::uint8_t* pixels = CpuPixels();
    if (!pixels)
    {
        return D3DERR_INVALIDCALL;
    }
    const UINT pitch = Pitch();
    std::size_t offset = 0;
    if (rect)
    {
        // For a compressed format the pitch spans one row of 4x4 blocks. With 16-byte blocks, left
        // 8 and top 4 give 1 * pitch + 2 * 16, the third block of the second block row. Edges off
        // the grid round down to the block that holds them.
        if (m_format->compressed)
        {
            offset = static_cast<std::size_t>(rect->top / 4) * pitch +
                     static_cast<std::size_t>(rect->left / 4) * m_format->blockBytes;
        }
        else
        {
            offset = static_cast<std::size_t>(rect->top) * pitch +
                     static_cast<std::size_t>(rect->left) * m_format->blockBytes;
        }
    }
    locked->Pitch = static_cast<INT>(pitch);
    locked->pBits = pixels + offset;
    // Remembered for UnlockRect, which gets no rectangle of its own.
    m_lockRect = rect ? *rect : WholeRect();
    m_locked = true;
    m_lockFlags = flags;
    return D3D_OK;
}

HRESULT Surface::UnlockRect()
{
    std::lock_guard<std::recursive_mutex> guard(m_device->Mutex());
    if (!m_locked)
    {
        return D3DERR_INVALIDCALL;
    }
    m_locked = false;
    // A read-only lock leaves m_state alone, so nothing is uploaded on its account.
    if (!(m_lockFlags & D3DLOCK_READONLY))
    {
        MarkCpuWritten(m_lockRect);
    }
    return D3D_OK;
}

// The bytes are created zero-filled on first use. Returns null when GL holds newer pixels and the
// context is not ready.
std::uint8_t* Surface::CpuPixels()
{
    std::lock_guard<std::recursive_mutex> guard(m_device->Mutex());
    if (m_cpu.empty())
    {
        m_cpu.assign(SurfaceBytes(*m_format, m_desc.Width, m_desc.Height), 0);
    }
    if (m_state == State::GpuNewer)
    {
        Device::GlScope scope(*m_device);
        if (!scope.Ready())
        {
            return nullptr;
        }
        // m_state changes only after the read: ReadGpuPixels calls GpuTexture, which must still
        // see GpuNewer and so not upload the old bytes over the new pixels.
        ReadGpuPixels(m_cpu.data(), Pitch());
        m_state = State::InSync;
    }
    return m_cpu.data();
}

void Surface::MarkCpuWritten()
{
    MarkCpuWritten(WholeRect());
}

// m_dirty grows to the smallest rectangle round the parts written since the last upload: {0,0,8,8}
// joined with {16,4,24,12} gives {0,0,24,12}. With no area it counts as unset and is replaced.
void Surface::MarkCpuWritten(const RECT& rect)
{
    if (m_owner == Owner::Container)
    {
        dynamic_cast<BaseTexture*>(m_container)->NoteLevelWritten();
    }
    if (m_cpu.empty())
    {
        m_cpu.assign(SurfaceBytes(*m_format, m_desc.Width, m_desc.Height), 0);
    }
    // GL has never had this surface's pixels: the rest of the copy must go up with the part.
    if (m_state == State::Empty)
    {
        m_dirty = WholeRect();
    }
    else if (m_dirty.right <= m_dirty.left || m_dirty.bottom <= m_dirty.top)
    {
        m_dirty = rect;
    }
    else
    {
        m_dirty = {std::min(m_dirty.left, rect.left), std::min(m_dirty.top, rect.top),
                   std::max(m_dirty.right, rect.right), std::max(m_dirty.bottom, rect.bottom)};
    }
    m_state = State::CpuNewer;
}

RECT Surface::WholeRect() const
{
    return {0, 0, static_cast<LONG>(m_desc.Width), static_cast<LONG>(m_desc.Height)};
}

unsigned Surface::GpuTexture()
{
    TextureStorage* storage = Storage();
    if (!storage)
    {
        return 0;
    }
    // Read before Acquire, after which a new texture can no longer be told from an old one by its
    // name.
    const bool fresh = storage->Name() == 0;
    const unsigned name = storage->Acquire();
    if (m_samplesNewer)
    {
        m_samplesNewer = false;
        m_device->ResolveSamples(*this, name);
    }
    if (m_state == State::CpuNewer || (fresh && m_state == State::InSync && !m_cpu.empty()))
    {
        // While locked, the application may still be writing; newer CPU pixels wait for a call
        // after UnlockRect.
        if (!m_locked)
        {
            // New GL storage holds nothing yet, whatever part was written last.
            if (fresh || m_state == State::InSync)
            {
                m_dirty = WholeRect();
            }
            Upload();
            m_state = State::InSync;
            m_dirty = {};
        }
    }
    return name;
}

unsigned Surface::GpuTarget() const
{
    const TextureStorage* storage = m_storage ? m_storage : m_ownStorage.get();
    return storage ? storage->FaceTarget(m_face) : 0;
}

void Surface::MarkGpuWritten()
{
    if (m_owner == Owner::Container)
    {
        dynamic_cast<BaseTexture*>(m_container)->NoteLevelWritten();
    }
    m_state = State::GpuNewer;
    // With multisampling the draws went to the renderbuffer, so the texture is out of date until
    // GpuTexture resolves the samples.
    m_samplesNewer = m_samples > 0;
}

unsigned Surface::MultisampleBuffer()
{
    if (!m_samples)
    {
        return 0;
    }
    if (!m_multisampleBuffer)
    {
        glGenRenderbuffers(1, &m_multisampleBuffer);
        glBindRenderbuffer(GL_RENDERBUFFER, m_multisampleBuffer);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, static_cast<GLsizei>(m_samples),
                                         static_cast<GLenum>(m_format->glInternal), static_cast<GLsizei>(m_desc.Width),
                                         static_cast<GLsizei>(m_desc.Height));
        glBindRenderbuffer(GL_RENDERBUFFER, 0);
    }
    return m_multisampleBuffer;
}

void Surface::Upload()
{
    if (m_cpu.empty() || IsDepth())
    {
        return;
    }
    // A part of a compressed surface would have to be cut on its block grid: those go up whole.
    const bool part = m_dirty.right > m_dirty.left && m_dirty.bottom > m_dirty.top && !m_format->compressed;
    UploadRect(part ? m_dirty : WholeRect());
}

// Only the rows and columns of `part`: a glyph or a line of text written into a large page must
// not send the whole page to GL again.
void Surface::UploadRect(const RECT& part)
{
    TextureStorage* storage = Storage();
    // Binding on kUploadTextureUnit leaves the textures on the other units as they are, though the
    // active unit changes.
    glActiveTexture((GL_TEXTURE0 + kUploadTextureUnit));
    glBindTexture(storage->Target(), storage->Name());
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    const auto w = static_cast<UINT>(part.right - part.left);
    const auto h = static_cast<UINT>(part.bottom - part.top);
    const GLenum target = storage->FaceTarget(m_face);
    // For a compressed format part is the whole surface, so both products are 0 and the per-pixel
    // arithmetic does not matter.
    const std::uint8_t* first = m_cpu.data() + static_cast<std::size_t>(part.top) * Pitch() +
                                static_cast<std::size_t>(part.left) * m_format->blockBytes;
    // This format's bytes lie as B, G, R, A, just as GL_BGRA reads them, so they go up without a
    // conversion. The row length is in pixels: a pitch of 1024 gives 256, so GL steps from row to
    // row of the full surface while taking w pixels of each. It is set back to 0 for uploads from
    // tight arrays.
    if (m_format->format == D3DFMT_A8R8G8B8 && Pitch() % 4 == 0)
    {
        glPixelStorei(GL_UNPACK_ROW_LENGTH, static_cast<GLint>(Pitch() / 4));
        glTexSubImage2D(target, static_cast<GLint>(m_level), part.left, part.top, static_cast<GLsizei>(w),
                        static_cast<GLsizei>(h), GL_BGRA, GL_UNSIGNED_BYTE, first);
        glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
        return;
    }
    // Other formats are decoded into a tight w by h array of four channels: floats for
    // FormatPath::Float, bytes for the rest.
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    if (m_format->path == FormatPath::Float)
    {
        std::vector<float> rgba(static_cast<std::size_t>(w) * h * 4);
        DecodeToFloat(*m_format, first, Pitch(), w, h, rgba.data());
        glTexSubImage2D(target, static_cast<GLint>(m_level), part.left, part.top, static_cast<GLsizei>(w),
                        static_cast<GLsizei>(h), GL_RGBA, GL_FLOAT, rgba.data());
        return;
    }
    std::vector<std::uint8_t> bgra(static_cast<std::size_t>(w) * h * 4);
    DecodeToBgra8(*m_format, first, Pitch(), w, h, bgra.data());
    glTexSubImage2D(target, static_cast<GLint>(m_level), part.left, part.top, static_cast<GLsizei>(w),
                    static_cast<GLsizei>(h), GL_BGRA, GL_UNSIGNED_BYTE, bgra.data());
}

void Surface::ReadGpuPixels(std::uint8_t* dest, UINT pitch)
{
    if (IsDepth() || m_format->compressed)
    {
        return;
    }
    // Called for its side effect: pending samples are resolved into the texture before it is read.
    GpuTexture();
    m_device->BindReadSurface(*this);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glPixelStorei(GL_PACK_ROW_LENGTH, 0);
    const UINT w = m_desc.Width;
    const UINT h = m_desc.Height;
    if (m_format->path == FormatPath::Float)
    {
        std::vector<float> rgba(static_cast<std::size_t>(w) * h * 4);
        glReadPixels(0, 0, static_cast<GLsizei>(w), static_cast<GLsizei>(h), GL_RGBA, GL_FLOAT, rgba.data());
        EncodeFromFloat(*m_format, rgba.data(), w, h, dest, pitch);
        return;
    }
    std::vector<std::uint8_t> bgra(static_cast<std::size_t>(w) * h * 4);
    glReadPixels(0, 0, static_cast<GLsizei>(w), static_cast<GLsizei>(h), GL_BGRA, GL_UNSIGNED_BYTE, bgra.data());
    EncodeFromBgra8(*m_format, bgra.data(), w, h, dest, pitch);
}

void Surface::KeepOnCpuOnly()
{
    // Must run while the old texture still exists, or pixels that only GL has would be lost.
    if (m_state == State::GpuNewer)
    {
        CpuPixels();
    }
    // The next GL texture starts empty, and only the surface that first acquires it learns so: every
    // other level and face must send its whole copy, including one that holds a part not yet sent.
    if ((m_state == State::InSync || m_state == State::CpuNewer) && !m_cpu.empty())
    {
        m_state = State::CpuNewer;
        m_dirty = WholeRect();
    }
}
} // namespace d3d9
