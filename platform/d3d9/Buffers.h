#pragma once
// Vertex and index buffers: locks write a CPU copy; the written range goes to GL when a draw
// reads the buffer. DISCARD lets the GL buffer be replaced instead of waited on.
#include "platform/d3d9/DeviceChild.h"

#include <cstdint>
#include <cstdlib>
#include <memory>

namespace d3d9
{
class BufferData
{
public:
    BufferData(Device* device, UINT length);
    ~BufferData();
    BufferData(const BufferData&) = delete;
    BufferData& operator=(const BufferData&) = delete;

    HRESULT Lock(UINT offset, UINT size, void** data, DWORD flags);
    HRESULT Unlock();
    // GL thread: the GL buffer holding everything written so far.
    unsigned PrepareForDraw();
    UINT Length() const { return m_length; }
    const std::uint8_t* Bytes() const { return m_cpu.get(); }
    // False when the memory could not be had; the buffer must not be handed out.
    bool Allocated() const { return m_cpu != nullptr; }

private:
    struct FreeBytes
    {
        void operator()(std::uint8_t* bytes) const { std::free(bytes); }
    };

    Device* m_device;
    // Zeroed by calloc, which leaves fresh pages untouched until they are written.
    std::unique_ptr<std::uint8_t, FreeBytes> m_cpu;
    UINT m_length;
    unsigned m_name = 0;
    UINT m_dirtyBegin = 0;
    UINT m_dirtyEnd = 0;
    UINT m_lockCount = 0;
    bool m_orphan = false;
};

class VertexBuffer final : public DeviceChild<IDirect3DVertexBuffer9>
{
public:
    VertexBuffer(Device* device, UINT length, DWORD usage, DWORD fvf, D3DPOOL pool);
    ~VertexBuffer() override;

    DWORD SetPriority(DWORD priority) override;
    DWORD GetPriority() override { return m_priority; }
    void PreLoad() override {}
    D3DRESOURCETYPE GetType() override { return D3DRTYPE_VERTEXBUFFER; }
    HRESULT Lock(UINT offset, UINT size, void** data, DWORD flags) override;
    HRESULT Unlock() override;
    HRESULT GetDesc(D3DVERTEXBUFFER_DESC* desc) override;

    BufferData& Data() { return m_data; }

private:
    BufferData m_data;
    D3DVERTEXBUFFER_DESC m_desc;
    DWORD m_priority = 0;
};

class IndexBuffer final : public DeviceChild<IDirect3DIndexBuffer9>
{
public:
    IndexBuffer(Device* device, UINT length, DWORD usage, D3DFORMAT format, D3DPOOL pool);
    ~IndexBuffer() override;

    DWORD SetPriority(DWORD priority) override;
    DWORD GetPriority() override { return m_priority; }
    void PreLoad() override {}
    D3DRESOURCETYPE GetType() override { return D3DRTYPE_INDEXBUFFER; }
    HRESULT Lock(UINT offset, UINT size, void** data, DWORD flags) override;
    HRESULT Unlock() override;
    HRESULT GetDesc(D3DINDEXBUFFER_DESC* desc) override;

    BufferData& Data() { return m_data; }
    D3DFORMAT Format() const { return m_desc.Format; }
    // Largest index among `count` indices from `start` (the range must lie in the buffer).
    UINT MaxIndex(UINT start, UINT count);

private:
    BufferData m_data;
    D3DINDEXBUFFER_DESC m_desc;
    // The last range asked about, kept until the next write lock.
    UINT m_cachedStart = 0;
    UINT m_cachedCount = 0;
    UINT m_cachedMax = 0;
    bool m_cacheValid = false;
    DWORD m_priority = 0;
};
} // namespace d3d9
