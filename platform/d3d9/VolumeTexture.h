/*
 * Declares a texture that owns its mip levels and the level objects that hold the texel data. The
 * texture checks the level index and forwards locks to the level; a level in turn forwards
 * reference counting to the texture. Drawing goes through the SampledTexture interface, where
 * PrepareForDraw pulls in what the levels have gathered since the last draw.
 */
#pragma once
// Volume textures: levels of slices kept on the CPU and uploaded as a GL 3D texture when drawn.
#include "platform/d3d9/DeviceChild.h"
#include "platform/d3d9/Formats.h"
#include "platform/d3d9/SampledTexture.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace d3d9
{
class VolumeTexture;

// One mip level. It has no reference count of its own and is destroyed with the texture that owns
// it.
class Volume final : public IDirect3DVolume9
{
public:
    Volume(Device* device, VolumeTexture& container, const D3DVOLUME_DESC& desc, UINT level);
    ~Volume() override = default;

    ULONG AddRef() override;
    ULONG Release() override;
    HRESULT GetDevice(IDirect3DDevice9** device) override;
    HRESULT GetDesc(D3DVOLUME_DESC* desc) override;
    HRESULT LockBox(D3DLOCKED_BOX* locked, const D3DBOX* box, DWORD flags) override;
    HRESULT UnlockBox() override;

    const D3DVOLUME_DESC& Desc() const { return m_desc; }
    UINT RowPitch() const;
    UINT SlicePitch() const;
    // Asks whether the level can be uploaded now, not merely whether it changed: a locked level
    // reports false.
    bool Dirty() const { return m_dirty && !m_locked; }
    // GL thread: uploads the level into the bound 3D texture.
    void Upload();

private:
    Device* m_device;
    // A plain reference is enough because the container owns this object and outlives it.
    VolumeTexture& m_container;
    D3DVOLUME_DESC m_desc;
    const FormatInfo* m_format;
    UINT m_level;
    // Texels in the application's format, slice after slice; empty until the first lock.
    std::vector<std::uint8_t> m_cpu;
    bool m_locked = false;
    // Set by an unlock that may have written, cleared by Upload.
    bool m_dirty = false;
    DWORD m_lockFlags = 0;
};

class VolumeTexture final : public DeviceChild<IDirect3DVolumeTexture9>, public SampledTexture
{
public:
    VolumeTexture(Device* device, UINT width, UINT height, UINT depth, UINT levels, DWORD usage, D3DFORMAT format,
                  D3DPOOL pool);
    ~VolumeTexture() override;

    DWORD SetPriority(DWORD priority) override;
    DWORD GetPriority() override { return m_priority; }
    void PreLoad() override {}
    D3DRESOURCETYPE GetType() override { return D3DRTYPE_VOLUMETEXTURE; }
    DWORD SetLOD(DWORD lod) override;
    DWORD GetLOD() override { return m_lod; }
    DWORD GetLevelCount() override { return static_cast<DWORD>(m_levels.size()); }
    HRESULT SetAutoGenFilterType(DWORD) override { return D3DERR_INVALIDCALL; }
    DWORD GetAutoGenFilterType() override { return D3DTEXF_NONE; }
    void GenerateMipSubLevels() override {}

    HRESULT GetLevelDesc(UINT level, D3DVOLUME_DESC* desc) override;
    HRESULT GetVolumeLevel(UINT level, IDirect3DVolume9** volume) override;
    HRESULT LockBox(UINT level, D3DLOCKED_BOX* locked, const D3DBOX* box, DWORD flags) override;
    HRESULT UnlockBox(UINT level) override;
    HRESULT AddDirtyBox(const D3DBOX* box) override;

    unsigned PrepareForDraw() override;
    unsigned GlTarget() const override;
    bool Mipmapped() const override { return m_levels.size() > 1; }
    Kind SampleKind() const override { return kVolume; }
    // Textures in the remaining pools, such as system memory and scratch, cannot be bound for
    // drawing.
    bool Bindable() const override { return m_pool == D3DPOOL_DEFAULT || m_pool == D3DPOOL_MANAGED; }

private:
    // Index equals mip level. The constructor always adds at least one, which the size() - 1
    // expressions depend on.
    std::vector<std::unique_ptr<Volume>> m_levels;
    const FormatInfo* m_format;
    D3DPOOL m_pool;
    DWORD m_priority = 0;
    // Applied as the GL base level in PrepareForDraw; stays 0 outside the managed pool.
    DWORD m_lod = 0;
    // GL texture name; 0 until the first PrepareForDraw creates it.
    unsigned m_name = 0;
};
} // namespace d3d9
