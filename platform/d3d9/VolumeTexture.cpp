/*
 * Keeps each mip level of a volume texture in CPU memory and decodes it into a GL 3D texture at
 * draw time. An application locks a level, writes through the returned pointer and unlocks it,
 * which marks the level dirty; nothing reaches GL at that point. PrepareForDraw later creates the
 * GL texture or refreshes the dirty levels. GL calls are made only from PrepareForDraw and the
 * Upload it calls, while locking and unlocking take the device mutex. Levels share the reference
 * count of the texture that owns them.
 */
#include "platform/d3d9/VolumeTexture.h"

#include "platform/d3d9/BaseTexture.h"
#include "platform/d3d9/Device.h"

#include <epoxy/gl.h>

#include <algorithm>

namespace d3d9
{
Volume::Volume(Device* device, VolumeTexture& container, const D3DVOLUME_DESC& desc, UINT level)
    : m_device(device), m_container(container), m_desc(desc), m_format(FindFormat(desc.Format)), m_level(level)
{
}

// Counts on the texture, so a caller holding only a level keeps the whole texture alive.
ULONG Volume::AddRef()
{
    return m_container.AddRef();
}

ULONG Volume::Release()
{
    return m_container.Release();
}

HRESULT Volume::GetDevice(IDirect3DDevice9** device)
{
    return m_container.GetDevice(device);
}

HRESULT Volume::GetDesc(D3DVOLUME_DESC* desc)
{
    if (!desc)
    {
        return D3DERR_INVALIDCALL;
    }
    *desc = m_desc;
    return D3D_OK;
}

// The d3d9:: prefix reaches the free function; without it the name would resolve to this member.
UINT Volume::RowPitch() const
{
    return d3d9::RowPitch(*m_format, m_desc.Width);
}

UINT Volume::SlicePitch() const
{
    return SurfaceBytes(*m_format, m_desc.Width, m_desc.Height);
}

// Fails unless the level is unlocked and the pool allows CPU access: default-pool levels need
// dynamic usage. The pointer goes straight into m_cpu, so writes land there without a copy on
// unlock.
HRESULT Volume::LockBox(D3DLOCKED_BOX* locked, const D3DBOX* box, DWORD flags)
{
    if (!locked || (m_desc.Pool == D3DPOOL_DEFAULT && !(m_desc.Usage & D3DUSAGE_DYNAMIC)))
    {
        return D3DERR_INVALIDCALL;
    }
    std::lock_guard<std::recursive_mutex> guard(m_device->Mutex());
    if (m_locked)
    {
        return D3DERR_INVALIDCALL;
    }
    // Right, Bottom and Back are exclusive. An empty or inverted box is refused, as is one
    // reaching past the level.
    if (box && (box->Left >= box->Right || box->Top >= box->Bottom || box->Front >= box->Back ||
                box->Right > m_desc.Width || box->Bottom > m_desc.Height || box->Back > m_desc.Depth))
    {
        return D3DERR_INVALIDCALL;
    }
    // Storage is allocated on the first lock and starts zeroed; later locks see the earlier
    // contents.
    if (m_cpu.empty())
    {
        m_cpu.assign(static_cast<std::size_t>(SlicePitch()) * m_desc.Depth, 0);
    }
    std::size_t offset = 0;
    if (box)
    {
        // With a slice pitch of 256, a row pitch of 32 and 4-byte blocks, a box at Left 2, Top 1,
        // Front 1 starts at 256 + 32 + 8 = 296.
        offset = static_cast<std::size_t>(box->Front) * SlicePitch() + static_cast<std::size_t>(box->Top) * RowPitch() +
                 static_cast<std::size_t>(box->Left) * m_format->blockBytes;
    }
    locked->RowPitch = static_cast<INT>(RowPitch());
    locked->SlicePitch = static_cast<INT>(SlicePitch());
    locked->pBits = m_cpu.data() + offset;
    m_locked = true;
    // Kept because UnlockBox receives no flags but must know whether the lock was read-only.
    m_lockFlags = flags;
    return D3D_OK;
}

HRESULT Volume::UnlockBox()
{
    std::lock_guard<std::recursive_mutex> guard(m_device->Mutex());
    if (!m_locked)
    {
        return D3DERR_INVALIDCALL;
    }
    m_locked = false;
    // A read-only lock leaves the dirty flag as it was, so an earlier write still waiting for
    // upload is not lost.
    if (!(m_lockFlags & D3DLOCK_READONLY))
    {
        m_dirty = true;
    }
    return D3D_OK;
}

// Replaces the whole level in the texture currently bound to GL_TEXTURE_3D, whose storage must
// already exist.
void Volume::Upload()
{
    m_dirty = false;
    // A level that was never locked has no CPU data to send.
    if (m_cpu.empty())
    {
        return;
    }
    const UINT w = m_desc.Width;
    const UINT h = m_desc.Height;
    const UINT d = m_desc.Depth;
    // The decoded rows are packed without padding.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    if (m_format->path == FormatPath::Float)
    {
        // Four floats per texel. Decoding runs slice by slice: the source advances by the slice
        // pitch and the target by w * h * 4 floats.
        std::vector<float> rgba(static_cast<std::size_t>(w) * h * d * 4);
        for (UINT slice = 0; slice < d; ++slice)
        {
            DecodeToFloat(*m_format, m_cpu.data() + static_cast<std::size_t>(slice) * SlicePitch(), RowPitch(), w, h,
                          rgba.data() + static_cast<std::size_t>(slice) * w * h * 4);
        }
        glTexSubImage3D(GL_TEXTURE_3D, static_cast<GLint>(m_level), 0, 0, 0, static_cast<GLsizei>(w),
                        static_cast<GLsizei>(h), static_cast<GLsizei>(d), GL_RGBA, GL_FLOAT, rgba.data());
        return;
    }
    std::vector<std::uint8_t> bgra(static_cast<std::size_t>(w) * h * d * 4);
    for (UINT slice = 0; slice < d; ++slice)
    {
        DecodeToBgra8(*m_format, m_cpu.data() + static_cast<std::size_t>(slice) * SlicePitch(), RowPitch(), w, h,
                      bgra.data() + static_cast<std::size_t>(slice) * w * h * 4);
    }
    glTexSubImage3D(GL_TEXTURE_3D, static_cast<GLint>(m_level), 0, 0, 0, static_cast<GLsizei>(w),
                    static_cast<GLsizei>(h), static_cast<GLsizei>(d), GL_BGRA, GL_UNSIGNED_BYTE, bgra.data());
}

VolumeTexture::VolumeTexture(Device* device, UINT width, UINT height, UINT depth, UINT levels, DWORD usage,
                             D3DFORMAT format, D3DPOOL pool)
    : DeviceChild<IDirect3DVolumeTexture9>(device), m_format(FindFormat(format)), m_pool(pool)
{
    // Counts halvings of the largest side down to 1. For 16x8x4 the loop sees 16, 8, 4 and 2,
    // giving 5 levels; level 3 is then 2x1x1, since each side is clamped to 1.
    UINT full = 1;
    for (UINT size = std::max({width, height, depth}); size > 1; size >>= 1)
    {
        ++full;
    }
    // Zero requests the full chain, and a larger request is cut to it.
    const UINT count = levels == 0 ? full : std::min(levels, full);
    for (UINT level = 0; level < count; ++level)
    {
        const D3DVOLUME_DESC desc{format,
                                  D3DRTYPE_VOLUME,
                                  usage,
                                  pool,
                                  std::max(1u, width >> level),
                                  std::max(1u, height >> level),
                                  std::max(1u, depth >> level)};
        m_levels.push_back(std::make_unique<Volume>(device, *this, desc, level));
    }
    // Balanced by the -1 in the destructor; both must test the same pool.
    if (pool == D3DPOOL_DEFAULT)
    {
        device->TrackDefaultPool(1);
    }
}

VolumeTexture::~VolumeTexture()
{
    // The device is told to drop this texture under its SampledTexture base, the type it is cast
    // to here.
    m_device->Forget(static_cast<SampledTexture*>(this));
    if (m_name != 0)
    {
        m_device->DeleteTextureLater(m_name);
    }
    if (m_pool == D3DPOOL_DEFAULT)
    {
        m_device->TrackDefaultPool(-1);
    }
}

DWORD VolumeTexture::SetPriority(DWORD priority)
{
    const DWORD old = m_priority;
    m_priority = priority;
    return old;
}

// Only managed textures take a new value, clamped to the last level; for other pools the call just
// returns the current one.
DWORD VolumeTexture::SetLOD(DWORD lod)
{
    const DWORD old = m_lod;
    if (m_pool == D3DPOOL_MANAGED)
    {
        m_lod = std::min<DWORD>(lod, static_cast<DWORD>(m_levels.size() - 1));
    }
    return old;
}

HRESULT VolumeTexture::GetLevelDesc(UINT level, D3DVOLUME_DESC* desc)
{
    return level < m_levels.size() ? m_levels[level]->GetDesc(desc) : D3DERR_INVALIDCALL;
}

HRESULT VolumeTexture::GetVolumeLevel(UINT level, IDirect3DVolume9** volume)
{
    if (level >= m_levels.size() || !volume)
    {
        return D3DERR_INVALIDCALL;
    }
    // The reference handed out with the level is counted on the texture, matching Volume::Release.
    AddRef();
    *volume = m_levels[level].get();
    return D3D_OK;
}

HRESULT VolumeTexture::LockBox(UINT level, D3DLOCKED_BOX* locked, const D3DBOX* box, DWORD flags)
{
    return level < m_levels.size() ? m_levels[level]->LockBox(locked, box, flags) : D3DERR_INVALIDCALL;
}

HRESULT VolumeTexture::UnlockBox(UINT level)
{
    return level < m_levels.size() ? m_levels[level]->UnlockBox() : D3DERR_INVALIDCALL;
}

HRESULT VolumeTexture::AddDirtyBox(const D3DBOX*)
{
    return D3D_OK;
}

unsigned VolumeTexture::GlTarget() const
{
    return GL_TEXTURE_3D;
}

unsigned VolumeTexture::PrepareForDraw()
{
    // Work happens on the unit after the sampler slots, so the bindings of units 0 to
    // kSamplerSlots - 1 stay untouched.
    glActiveTexture(GL_TEXTURE0 + kSamplerSlots);
    if (m_name == 0)
    {
        glGenTextures(1, &m_name);
        glBindTexture(GL_TEXTURE_3D, m_name);
        const bool isFloat = m_format->path == FormatPath::Float;
        for (UINT level = 0; level < m_levels.size(); ++level)
        {
            const D3DVOLUME_DESC& desc = m_levels[level]->Desc();
            // The null pointer only allocates storage; the texels follow from Upload below. Format
            // and type must suit the path Upload takes.
            glTexImage3D(GL_TEXTURE_3D, static_cast<GLint>(level), static_cast<GLint>(m_format->glInternal),
                         static_cast<GLsizei>(desc.Width), static_cast<GLsizei>(desc.Height),
                         static_cast<GLsizei>(desc.Depth), 0, isFloat ? GL_RGBA : GL_BGRA,
                         isFloat ? GL_FLOAT : GL_UNSIGNED_BYTE, nullptr);
        }
        // GL assumes a far longer chain by default, and a shorter one would count as incomplete
        // when sampled with mipmaps.
        glTexParameteri(GL_TEXTURE_3D, GL_TEXTURE_MAX_LEVEL, static_cast<GLint>(m_levels.size() - 1));
        const GLint swizzle[4] = {
            static_cast<GLint>(m_format->glSwizzle[0]), static_cast<GLint>(m_format->glSwizzle[1]),
            static_cast<GLint>(m_format->glSwizzle[2]), static_cast<GLint>(m_format->glSwizzle[3])};
        glTexParameteriv(GL_TEXTURE_3D, GL_TEXTURE_SWIZZLE_RGBA, swizzle);
        // A new GL texture has no contents yet, so every level is offered for upload whether dirty
        // or not.
        for (const std::unique_ptr<Volume>& level : m_levels)
        {
            level->Upload();
        }
        return m_name;
    }
    glBindTexture(GL_TEXTURE_3D, m_name);
    for (const std::unique_ptr<Volume>& level : m_levels)
    {
        // Dirty is false while a level is locked, so a half-written level waits for a draw after
        // its unlock.
        if (level->Dirty())
        {
            level->Upload();
        }
    }
    glTexParameteri(GL_TEXTURE_3D, GL_TEXTURE_BASE_LEVEL, static_cast<GLint>(m_lod));
    return m_name;
}
} // namespace d3d9
