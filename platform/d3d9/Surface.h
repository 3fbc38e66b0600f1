#pragma once
// A Direct3D surface: a level of a texture, a face level of a cube texture, a render target,
// a depth-stencil surface or an offscreen plain surface. Its pixels live in a CPU copy in
// Direct3D layout (top row first) and/or in GL; each side is brought up to date on demand.
#include "platform/d3d9/DeviceChild.h"
#include "platform/d3d9/Formats.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace d3d9
{
class TextureStorage;

class Surface final : public IDirect3DSurface9
{
public:
    enum class Owner
    {
        Own,       // created by the application, reference counted on its own
        Container, // a level of a texture: references go to the texture
        Device,    // the implicit back buffer or depth-stencil surface
    };

    // `storage` is the container's GL texture for levels; standalone GPU surfaces pass null
    // and get their own when `gpu` is set.
    Surface(Device* device, const D3DSURFACE_DESC& desc, Owner owner, IDirect3DBaseTexture9* container,
            TextureStorage* storage, UINT level, UINT face, bool gpu, bool lockable);
    ~Surface() override;

    ULONG AddRef() override;
    ULONG Release() override;
    HRESULT GetDevice(IDirect3DDevice9** device) override;
    DWORD SetPriority(DWORD priority) override;
    DWORD GetPriority() override;
    void PreLoad() override {}
    D3DRESOURCETYPE GetType() override { return D3DRTYPE_SURFACE; }
    HRESULT GetDesc(D3DSURFACE_DESC* desc) override;
    HRESULT LockRect(D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags) override;
    HRESULT UnlockRect() override;

    const D3DSURFACE_DESC& Desc() const { return m_desc; }
    const FormatInfo& Format() const { return *m_format; }
    bool IsGpu() const { return m_gpu; }
    bool IsDepth() const { return m_format->path == FormatPath::Depth; }
    bool IsLocked() const { return m_locked; }
    UINT Level() const { return m_level; }
    UINT Face() const { return m_face; }
    UINT Pitch() const;
    // References held by the application on a device-owned surface.
    ULONG OutsideReferences() const { return m_refs - 1; }
    // The device drops its own reference on a device-owned surface.
    void ReleaseFromDevice();

    // CPU side: allocates the copy and, when GL holds newer pixels, reads them back (GL thread).
    std::uint8_t* CpuPixels();
    // The whole CPU copy, or only `rect` of it, holds pixels GL does not have yet.
    void MarkCpuWritten();
    void MarkCpuWritten(const RECT& rect);
    // GL side: makes the GL texture exist and hold the newest pixels (GL thread).
    unsigned GpuTexture();
    unsigned GpuTarget() const;
    // Marks GL's pixels newer; for a multisampled surface those are its samples.
    void MarkGpuWritten();
    // Samples per pixel (0: an ordinary surface). Draws and clears go to a multisampled buffer,
    // resolved into the surface's texture when GpuTexture is next asked for.
    UINT Samples() const { return m_samples; }
    // The multisampled buffer (GL thread); made on first use.
    unsigned MultisampleBuffer();
    // Reads the GL pixels into `dest` in this surface's format (GL thread).
    void ReadGpuPixels(std::uint8_t* dest, UINT pitch);
    // Forgets GL pixels after pulling them into the CPU copy (managed resources across a reset).
    void KeepOnCpuOnly();
    bool CpuNewer() const { return m_state == State::CpuNewer; }

private:
    enum class State
    {
        Empty,    // nothing written yet
        InSync,   // both sides hold the same pixels
        CpuNewer, // the CPU copy was written since the last upload
        GpuNewer, // GL was drawn into since the last read-back
    };

    void Upload();
    void UploadRect(const RECT& part);
    RECT WholeRect() const;
    TextureStorage* Storage() const;

    std::atomic<ULONG> m_refs{1};
    Device* m_device;
    D3DSURFACE_DESC m_desc;
    const FormatInfo* m_format;
    Owner m_owner;
    IDirect3DBaseTexture9* m_container;
    TextureStorage* m_storage;
    std::unique_ptr<TextureStorage> m_ownStorage;
    UINT m_level;
    UINT m_face;
    bool m_gpu;
    bool m_lockable;
    bool m_locked = false;
    DWORD m_lockFlags = 0;
    RECT m_lockRect{};
    // The part of the CPU copy written since the last upload (empty: none); only it is uploaded.
    RECT m_dirty{};
    DWORD m_priority = 0;
    State m_state = State::Empty;
    std::vector<std::uint8_t> m_cpu;
    UINT m_samples = 0;
    unsigned m_multisampleBuffer = 0;
    bool m_samplesNewer = false;
};
} // namespace d3d9
