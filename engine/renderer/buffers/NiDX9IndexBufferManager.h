#pragma once
// Creates, reuses and fills the renderer's 16-bit index buffers, and owns the two shared index
// buffers the renderer draws particle quads and line lists with. Index-buffer work takes no lock.
#include "engine/main/core/NiPointer.h"
#include "engine/main/core/NiRefObject.h"
#include "platform/d3d9/D3D9.h"

#include <cstdint>

class NiDX9IndexBufferManager : public NiRefObject
{
public:
    // 16-bit indices reach 65,536 vertices: four per quad.
    static constexpr std::uint32_t MAX_QUADS = 16384;
    static constexpr std::uint32_t MAX_LINE_VERTICES = 65536;

    // Holds one reference on the device.
    explicit NiDX9IndexBufferManager(IDirect3DDevice9* device);
    // Unbinds the device's index buffer, releases the shared buffers and the device.
    ~NiDX9IndexBufferManager() override;

    // Copies `indexCount` indices into an index buffer of `bufferIndices` indices: the current
    // buffer when it still fits (16-bit, same usage and pool, large enough), else a new one whose
    // byte size goes to `bufferBytes`. The caller releases the old buffer when it gets another.
    // Null without a device or indices, when more indices are given than the buffer holds, or
    // when the device refuses the buffer or the lock (a new buffer is then released).
    IDirect3DIndexBuffer9* PackBuffer(const std::uint16_t* indices, std::uint32_t indexCount,
                                      std::uint32_t bufferIndices, IDirect3DIndexBuffer9* current,
                                      std::uint32_t& bufferBytes, D3DPOOL pool, DWORD usage);
    // The shared quad buffer for `quads` quads (4i, 4i+1, 4i+2, 4i, 4i+2, 4i+3 each), filled again
    // when made or when `refill` is set. Null for 0 quads, more than MAX_QUADS, or a refusal.
    IDirect3DIndexBuffer9* ResizeTempPointConnectivity(std::uint32_t quads, bool refill, DWORD usage, D3DPOOL pool);
    // The shared line buffer filled with a pair (i, i+1) for every non-zero connect byte i below
    // the last, and (count-1, 0) when the last is non-zero; `indexCount` gets the indices
    // written. Null for no vertices or connect bytes, more than MAX_LINE_VERTICES, or a refusal.
    IDirect3DIndexBuffer9* ResizeTempLineConnectivity(std::uint32_t vertexCount, const std::uint8_t* connects,
                                                      std::uint32_t& indexCount, DWORD usage, D3DPOOL pool);
    // Device reset: releases both shared buffers; they are made again on their next use.
    void ReleaseDeviceObjects();

    IDirect3DIndexBuffer9* GetQuadBuffer() const { return m_pkQuadBuffer; }
    std::uint32_t GetQuadBufferBytes() const { return m_uiQuadBufferBytes; }
    IDirect3DIndexBuffer9* GetLineBuffer() const { return m_pkLineBuffer; }
    std::uint32_t GetLineBufferBytes() const { return m_uiLineBufferBytes; }

private:
    // The shared buffer when it passes the description test, else a new one (the old one
    // released); null when the device refuses.
    IDirect3DIndexBuffer9* SharedBufferOfSize(IDirect3DIndexBuffer9*& shared, std::uint32_t& sharedBytes,
                                              std::uint32_t bytes, DWORD usage, D3DPOOL pool, const char* failure,
                                              bool& created);

    IDirect3DDevice9* m_pkDevice;
    IDirect3DIndexBuffer9* m_pkQuadBuffer = nullptr;
    std::uint32_t m_uiQuadBufferBytes = 0;
    IDirect3DIndexBuffer9* m_pkLineBuffer = nullptr;
    std::uint32_t m_uiLineBufferBytes = 0;
};

using NiDX9IndexBufferManagerPtr = NiPointer<NiDX9IndexBufferManager>;
