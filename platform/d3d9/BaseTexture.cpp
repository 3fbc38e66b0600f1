/*
 * Holds what flat and cube textures share: one Surface for each face and visible level, plus a GL
 * storage when the texture lives on the GPU. Changes made on the CPU side wait until
 * PrepareForDraw, which goes through the surfaces, rebuilds generated mips, applies the level of
 * detail and returns the GL name to draw with. The device is told when a texture comes and goes,
 * so its tracking has to stay balanced between constructor and destructor.
 */
#include "platform/d3d9/BaseTexture.h"

#include "platform/d3d9/Device.h"

#include <epoxy/gl.h>

#include <algorithm>

namespace d3d9
{
// Halves the larger side, rounding down, until it is 1: 256x64 takes 8 halvings and gives 9
// levels.
UINT FullMipCount(UINT width, UINT height)
{
    UINT levels = 1;
    UINT size = std::max(width, height);
    while (size > 1)
    {
        size >>= 1;
        ++levels;
    }
    return levels;
}

BaseTexture::BaseTexture(Device* device, IDirect3DBaseTexture9* self, bool cube, UINT width, UINT height, UINT levels,
                         DWORD usage, D3DFORMAT format, D3DPOOL pool)
    : m_textureDevice(device), m_cube(cube), m_usage(usage), m_format(format), m_pool(pool)
{
    // The format must be one that FindFormat knows, as its result is dereferenced at once.
    const FormatInfo& info = *FindFormat(format);
    const UINT full = FullMipCount(width, height);
    const bool autoGen = (usage & D3DUSAGE_AUTOGENMIPMAP) != 0;
    // Zero levels means the full chain, and larger requests are cut to it: for 256x256, 0 and 20
    // both give 9, while 3 stays 3. With generated mips the storage gets the full chain, but only
    // the top level is visible.
    const UINT storageLevels = autoGen ? full : (levels == 0 ? full : std::min(levels, full));
    m_visibleLevels = autoGen ? 1 : storageLevels;
    const bool gpu = OnGpu();
    if (gpu)
    {
        m_storage = std::make_unique<TextureStorage>(device, info, cube, width, height, storageLevels);
    }
    const bool lockable = pool != D3DPOOL_DEFAULT || (usage & D3DUSAGE_DYNAMIC) != 0;
    const UINT faces = cube ? 6 : 1;
    for (UINT face = 0; face < faces; ++face)
    {
        for (UINT level = 0; level < m_visibleLevels; ++level)
        {
            D3DSURFACE_DESC desc{};
            desc.Format = format;
            desc.Type = D3DRTYPE_SURFACE;
            desc.Usage = usage;
            desc.Pool = pool;
            // The smaller side reaches zero first: at level 7 of 256x64 the shifts give 2 and 0,
            // and the 0 is raised to 1.
            desc.Width = std::max(1u, width >> level);
            desc.Height = std::max(1u, height >> level);
            m_surfaces.push_back(std::make_unique<Surface>(device, desc, Surface::Owner::Container, self,
                                                           m_storage.get(), level, face, gpu, lockable));
        }
    }
    if (pool == D3DPOOL_DEFAULT)
    {
        device->TrackDefaultPool(1);
    }
    else if (pool == D3DPOOL_MANAGED)
    {
        device->TrackManaged(this, true);
    }
}

BaseTexture::~BaseTexture()
{
    m_textureDevice->Forget(this);
    if (m_pool == D3DPOOL_DEFAULT)
    {
        m_textureDevice->TrackDefaultPool(-1);
    }
    else if (m_pool == D3DPOOL_MANAGED)
    {
        m_textureDevice->TrackManaged(this, false);
    }
    // The surfaces were given a plain pointer to the storage, so they go before it.
    m_surfaces.clear();
    m_storage.reset();
}

Surface* BaseTexture::Level(UINT face, UINT level) const
{
    if (face >= FaceCount() || level >= m_visibleLevels)
    {
        return nullptr;
    }
    // Surfaces lie face by face, as the constructor adds them: with 4 visible levels, face 2 level
    // 1 is index 9.
    return m_surfaces[face * m_visibleLevels + level].get();
}

unsigned BaseTexture::PrepareForDraw()
{
    if (!m_storage)
    {
        return 0;
    }
    for (const std::unique_ptr<Surface>& surface : m_surfaces)
    {
        // Asked before GpuTexture, which may bring the two copies level again and so hide the
        // change.
        if (surface->CpuNewer())
        {
            m_mipsStale = true;
        }
        surface->GpuTexture();
    }
    if (m_mipsStale && (m_usage & D3DUSAGE_AUTOGENMIPMAP))
    {
        GenerateMips();
    }
    m_mipsStale = false;
    if (m_lod != m_appliedLod)
    {
        // The level of detail of a managed texture leaves its largest levels out.
        glActiveTexture(GL_TEXTURE0 + kUploadTextureUnit);
        glBindTexture(m_storage->Target(), m_storage->Name());
        glTexParameteri(m_storage->Target(), GL_TEXTURE_BASE_LEVEL, static_cast<GLint>(m_lod));
        m_appliedLod = m_lod;
    }
    return m_storage->Name();
}

unsigned BaseTexture::GlTarget() const
{
    return m_cube ? GL_TEXTURE_CUBE_MAP : GL_TEXTURE_2D;
}

void BaseTexture::GenerateMips()
{
    glActiveTexture(GL_TEXTURE0 + kUploadTextureUnit);
    glBindTexture(m_storage->Target(), m_storage->Name());
    glGenerateMipmap(m_storage->Target());
}

void BaseTexture::DropGpu()
{
    // The surfaces take their content to the CPU while the storage still exists; dropping it first
    // would lose that content.
    for (const std::unique_ptr<Surface>& surface : m_surfaces)
    {
        surface->KeepOnCpuOnly();
    }
    if (m_storage)
    {
        m_storage->Drop();
    }
    // A new GL texture starts at base level 0, so a nonzero m_lod is applied again at the next
    // draw.
    m_appliedLod = 0;
}

DWORD BaseTexture::SetLod(DWORD lod)
{
    const DWORD old = m_lod;
    if (m_pool == D3DPOOL_MANAGED)
    {
        // Keeps at least the smallest level: with 9 visible levels, 12 becomes 8. Other pools
        // ignore the request.
        m_lod = std::min(lod, m_visibleLevels - 1);
    }
    return old;
}
} // namespace d3d9
