#pragma once
// What 2D and cube textures share: their level surfaces and the GL texture behind them.
#include "platform/d3d9/SampledTexture.h"
#include "platform/d3d9/Surface.h"
#include "platform/d3d9/TextureStorage.h"

#include <memory>
#include <vector>

namespace d3d9
{
class BaseTexture : public SampledTexture
{
public:
    BaseTexture(Device* device, IDirect3DBaseTexture9* self, bool cube, UINT width, UINT height, UINT levels,
                DWORD usage, D3DFORMAT format, D3DPOOL pool);
    ~BaseTexture() override;
    BaseTexture(const BaseTexture&) = delete;
    BaseTexture& operator=(const BaseTexture&) = delete;

    // Levels as the application sees them (one with automatic mipmaps).
    UINT VisibleLevels() const { return m_visibleLevels; }
    UINT FaceCount() const { return m_cube ? 6 : 1; }
    Surface* Level(UINT face, UINT level) const;
    bool IsCube() const { return m_cube; }
    D3DPOOL Pool() const { return m_pool; }
    DWORD Usage() const { return m_usage; }
    D3DFORMAT Format() const { return m_format; }
    bool OnGpu() const { return m_pool == D3DPOOL_DEFAULT || m_pool == D3DPOOL_MANAGED; }
    // GL thread: brings every level up to date and answers the GL texture.
    unsigned PrepareForDraw() override;
    unsigned GlTarget() const override;
    bool Mipmapped() const override { return m_visibleLevels > 1 || (m_usage & D3DUSAGE_AUTOGENMIPMAP); }
    Kind SampleKind() const override { return m_cube ? kCube : kPlanar; }
    bool Bindable() const override { return OnGpu(); }
    // Keeps the pixels on the CPU and drops the GL texture (managed textures across a reset).
    void DropGpu();
    void NoteLevelWritten() { m_mipsStale = true; }
    DWORD LevelOfDetail() const { return m_lod; }

protected:
    DWORD SetLod(DWORD lod);
    void GenerateMips();

    Device* m_textureDevice;
    bool m_cube;
    UINT m_visibleLevels;
    DWORD m_usage;
    D3DFORMAT m_format;
    D3DPOOL m_pool;
    DWORD m_lod = 0;
    DWORD m_appliedLod = 0;
    DWORD m_autoGenFilter = D3DTEXF_LINEAR;
    DWORD m_priority = 0;
    bool m_mipsStale = false;
    std::unique_ptr<TextureStorage> m_storage;
    std::vector<std::unique_ptr<Surface>> m_surfaces; // face-major
};

// Full mipmap chain length of a width x height image.
UINT FullMipCount(UINT width, UINT height);
} // namespace d3d9
