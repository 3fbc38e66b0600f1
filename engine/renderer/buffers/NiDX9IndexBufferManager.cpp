/*
 * Supplies Direct3D 9 index buffers: it copies a caller's index list into a buffer the caller
 * keeps, and generates two index patterns into shared buffers kept here. A request first tests
 * whether the buffer at hand still suits it and creates another only when it does not. Both shared
 * buffers go through one helper, which hands back a fresh buffer without storing it; the calling
 * method fills it and only then makes it the shared one. A refusal by the device goes to the debug
 * output and is answered with null.
 */
#include "engine/renderer/buffers/NiDX9IndexBufferManager.h"

#include "platform/win32/DebugOutput.h"

#include <cstring>

namespace
{
const char* const kLockFailure = "NiDX9IndexBufferManager::PackBuffer> Failed to lock index buffer\n";
const char* const kCreateFailure = "NiDX9IndexBufferManager::CreateIndexBuffer FAILED";

// A 16-bit index buffer of that usage and pool with at least `bytes` bytes.
bool IndexBufferFits(IDirect3DIndexBuffer9* buffer, std::uint32_t bytes, DWORD usage, D3DPOOL pool)
{
    // Usage and pool must match exactly, while the size may be larger, so a buffer of 1200 bytes
    // serves a request for 120. A null buffer or a failed description counts as no fit, and the
    // callers then create one.
    D3DINDEXBUFFER_DESC desc{};
    return buffer && SUCCEEDED(buffer->GetDesc(&desc)) && desc.Format == D3DFMT_INDEX16 &&
           desc.Type == D3DRTYPE_INDEXBUFFER && desc.Usage == usage && desc.Pool == pool && desc.Size >= bytes;
}
} // namespace

NiDX9IndexBufferManager::NiDX9IndexBufferManager(IDirect3DDevice9* device) : m_pkDevice(device)
{
    if (m_pkDevice)
    {
        m_pkDevice->AddRef();
    }
}

NiDX9IndexBufferManager::~NiDX9IndexBufferManager()
{
    ReleaseDeviceObjects();
    if (m_pkDevice)
    {
        m_pkDevice->SetIndices(nullptr);
        m_pkDevice->Release();
    }
}

void NiDX9IndexBufferManager::ReleaseDeviceObjects()
{
    if (m_pkQuadBuffer)
    {
        m_pkQuadBuffer->Release();
        m_pkQuadBuffer = nullptr;
    }
    m_uiQuadBufferBytes = 0;
    if (m_pkLineBuffer)
    {
        m_pkLineBuffer->Release();
        m_pkLineBuffer = nullptr;
    }
    m_uiLineBufferBytes = 0;
}

IDirect3DIndexBuffer9* NiDX9IndexBufferManager::PackBuffer(const std::uint16_t* indices, std::uint32_t indexCount,
                                                           std::uint32_t bufferIndices, IDirect3DIndexBuffer9* current,
                                                           std::uint32_t& bufferBytes, D3DPOOL pool, DWORD usage)
{
    // The limit keeps the byte size within 32 bits: 0x7FFFFFFF indices of two bytes make
    // 0xFFFFFFFE.
    if (!m_pkDevice || !indices || indexCount > bufferIndices || bufferIndices > 0x7FFFFFFFu)
    {
        return nullptr;
    }
    const std::uint32_t bytes = bufferIndices * 2;
    IDirect3DIndexBuffer9* buffer = current;
    bool created = false;
    if (!IndexBufferFits(current, bytes, usage, pool))
    {
        buffer = nullptr;
        if (FAILED(m_pkDevice->CreateIndexBuffer(bytes, usage, D3DFMT_INDEX16, pool, &buffer, nullptr)) || !buffer)
        {
            OutputDebugStringA(kCreateFailure);
            OutputDebugStringA("NiDX9IndexBufferManager::PackBuffer> Failed to create index buffer\n");
            return nullptr;
        }
        created = true;
        bufferBytes = bytes;
    }
    // With no indices the buffer is returned unfilled; Direct3D would take a lock of size 0 at
    // offset 0 as the whole buffer.
    if (indexCount > 0)
    {
        void* memory = nullptr;
        if (FAILED(buffer->Lock(0, indexCount * 2, &memory, 0)) || !memory)
        {
            OutputDebugStringA(kLockFailure);
            // Only a buffer made here is this call's to release; the caller's stays the caller's.
            if (created)
            {
                buffer->Release();
            }
            return nullptr;
        }
        std::memcpy(memory, indices, indexCount * 2);
        buffer->Unlock();
    }
    return buffer;
}

// Callers must have checked the device. A new buffer is not put in `shared`; `created` tells the
// caller to fill it, store it and record its size.
IDirect3DIndexBuffer9* NiDX9IndexBufferManager::SharedBufferOfSize(IDirect3DIndexBuffer9*& shared,
                                                                   std::uint32_t& sharedBytes, std::uint32_t bytes,
                                                                   DWORD usage, D3DPOOL pool, const char* failure,
                                                                   bool& created)
{
    created = false;
    if (IndexBufferFits(shared, bytes, usage, pool))
    {
        return shared;
    }
    // The unfit buffer goes before its successor is made, so a refused creation leaves the pointer
    // null and the size 0.
    if (shared)
    {
        shared->Release();
        shared = nullptr;
        sharedBytes = 0;
    }
    IDirect3DIndexBuffer9* buffer = nullptr;
    if (FAILED(m_pkDevice->CreateIndexBuffer(bytes, usage, D3DFMT_INDEX16, pool, &buffer, nullptr)) || !buffer)
    {
        OutputDebugStringA(kCreateFailure);
        OutputDebugStringA(failure);
        return nullptr;
    }
    created = true;
    return buffer;
}

IDirect3DIndexBuffer9* NiDX9IndexBufferManager::ResizeTempPointConnectivity(std::uint32_t quads, bool refill,
                                                                            DWORD usage, D3DPOOL pool)
{
    // Beyond MAX_QUADS the indices would wrap and draw other quads' vertices.
    if (!m_pkDevice || quads == 0 || quads > MAX_QUADS)
    {
        return nullptr;
    }
    const std::uint32_t bytes = quads * 12;
    bool created = false;
    IDirect3DIndexBuffer9* buffer = SharedBufferOfSize(
        m_pkQuadBuffer, m_uiQuadBufferBytes, bytes, usage, pool,
        "NiDX9IndexBufferManager::ResizeTempPointConnectivity> Failed to create index buffer\n", created);
    if (!buffer)
    {
        return nullptr;
    }
    // Quad i has the same six indices whatever the number of quads, so a larger buffer filled
    // earlier serves a smaller request as it is.
    if (!created && !refill)
    {
        return buffer;
    }
    void* memory = nullptr;
    if (FAILED(buffer->Lock(0, bytes, &memory, 0)) || !memory)
    {
        OutputDebugStringA(kLockFailure);
        // One reference is given up in either case: the shared one of a reused buffer, or the
        // creation's when the buffer is new and not yet stored.
        buffer->Release();
        m_pkQuadBuffer = nullptr;
        m_uiQuadBufferBytes = 0;
        return nullptr;
    }
    auto* index = static_cast<std::uint16_t*>(memory);
    for (std::uint32_t quad = 0; quad < quads; ++quad)
    {
        // The two triangles share the edge between corners 0 and 2. Quad 2 gives 8, 9, 10, 8, 10,
        // 11; the last quad allowed, 16383, starts at 65532 and ends at 65535, the highest 16-bit
        // index.
        const auto first = static_cast<std::uint16_t>(4 * quad);
        const std::uint16_t six[6] = {
            first, static_cast<std::uint16_t>(first + 1), static_cast<std::uint16_t>(first + 2),
            first, static_cast<std::uint16_t>(first + 2), static_cast<std::uint16_t>(first + 3)};
        std::memcpy(index + 6 * quad, six, sizeof(six));
    }
    buffer->Unlock();
    m_pkQuadBuffer = buffer;
    if (created)
    {
        m_uiQuadBufferBytes = bytes;
    }
    return buffer;
}

IDirect3DIndexBuffer9* NiDX9IndexBufferManager::ResizeTempLineConnectivity(std::uint32_t vertexCount,
                                                                           const std::uint8_t* connects,
                                                                           std::uint32_t& indexCount, DWORD usage,
                                                                           D3DPOOL pool)
{
    if (!m_pkDevice || vertexCount == 0 || !connects || vertexCount > MAX_LINE_VERTICES)
    {
        return nullptr;
    }
    // Each vertex gives at most one pair of four bytes, so vertexCount * 4 covers the worst case,
    // and four bytes are spare.
    const std::uint32_t bytes = vertexCount * 4 + 4;
    bool created = false;
    IDirect3DIndexBuffer9* buffer = SharedBufferOfSize(
        m_pkLineBuffer, m_uiLineBufferBytes, bytes, usage, pool,
        "NiDX9IndexBufferManager::ResizeTempLineConnectivity> Failed to create index buffer\n", created);
    if (!buffer)
    {
        return nullptr;
    }
    void* memory = nullptr;
    if (FAILED(buffer->Lock(0, bytes, &memory, 0)) || !memory)
    {
        OutputDebugStringA(kLockFailure);
        buffer->Release();
        m_pkLineBuffer = nullptr;
        m_uiLineBufferBytes = 0;
        return nullptr;
    }
    auto* index = static_cast<std::uint16_t*>(memory);
    std::uint32_t written = 0;
    // The last vertex has no successor and is handled after the loop. Unlike the quad pattern,
    // these indices depend on the connect bytes, so a reused buffer is written again on every
    // call.
    for (std::uint32_t i = 0; i + 1 < vertexCount; ++i)
    {
        if (connects[i])
        {
            index[written++] = static_cast<std::uint16_t>(i);
            index[written++] = static_cast<std::uint16_t>(i + 1);
        }
    }
    // The last vertex closes back to vertex 0. Four vertices with connect bytes 1, 0, 1, 1 give
    // 0-1, 2-3 and 3-0, which makes six indices.
    if (connects[vertexCount - 1])
    {
        index[written++] = static_cast<std::uint16_t>(vertexCount - 1);
        index[written++] = 0;
    }
    buffer->Unlock();
    // Set only on success; after a null answer the caller's count is what it was.
    indexCount = written;
    m_pkLineBuffer = buffer;
    if (created)
    {
        m_uiLineBufferBytes = bytes;
    }
    return buffer;
}
