#pragma once
// One dynamic vertex buffer that volatile data streams through: each request is appended with a
// no-overwrite lock until the buffer is full, then the buffer is discarded and filled again from
// its start. A request larger than the buffer replaces it with one that fits.
#include "platform/d3d9/D3D9.h"

#include <cstdint>

class NiVBDynamicSet
{
public:
    static constexpr std::uint32_t INITIAL_CAPACITY = 2048;

    // Takes one reference on the device; the buffer is made on the first request.
    NiVBDynamicSet(IDirect3DDevice9* device, DWORD fvf, std::uint32_t capacity = INITIAL_CAPACITY);
    ~NiVBDynamicSet();
    NiVBDynamicSet(const NiVBDynamicSet&) = delete;
    NiVBDynamicSet& operator=(const NiVBDynamicSet&) = delete;

    // Room for `size` bytes: the buffer (not referenced for the caller), the offset and the lock
    // flags to write it with (D3DLOCK_DISCARD at offset 0, else D3DLOCK_NOOVERWRITE). Null when
    // the device refuses the buffer or the size is 0.
    IDirect3DVertexBuffer9* Allocate(std::uint32_t size, bool forceDiscard, bool softwareProcessing,
                                     std::uint32_t& offset, std::uint32_t& lockFlags);
    // Lets go of the buffer (before a device reset); the next request makes a new one.
    void ReleaseBuffer();

    DWORD GetFVF() const { return m_uiFVF; }
    std::uint32_t GetCapacity() const { return m_uiCapacity; }
    std::uint32_t GetCursor() const { return m_uiCursor; }
    IDirect3DVertexBuffer9* GetBuffer() const { return m_pkVB; }

private:
    DWORD m_uiFVF;
    std::uint32_t m_uiCapacity;
    IDirect3DDevice9* m_pkDevice;
    IDirect3DVertexBuffer9* m_pkVB = nullptr;
    std::uint32_t m_uiCursor = 0;
};
