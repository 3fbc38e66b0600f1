/*
 * Streams vertex data through one buffer by moving a cursor and telling the caller how to lock
 * each range. The buffer is created on demand and replaced when a request exceeds its capacity. A
 * cursor of 0 marks a buffer with nothing handed out yet, so its first range is locked with a
 * discard.
 */
#include "engine/renderer/buffers/NiVBDynamicSet.h"

NiVBDynamicSet::NiVBDynamicSet(IDirect3DDevice9* device, DWORD fvf, std::uint32_t capacity)
    : m_uiFVF(fvf), m_uiCapacity(capacity), m_pkDevice(device)
{
    if (m_pkDevice)
    {
        m_pkDevice->AddRef();
    }
}

NiVBDynamicSet::~NiVBDynamicSet()
{
    ReleaseBuffer();
    if (m_pkDevice)
    {
        m_pkDevice->Release();
    }
}

void NiVBDynamicSet::ReleaseBuffer()
{
    if (m_pkVB)
    {
        m_pkVB->Release();
        m_pkVB = nullptr;
    }
    m_uiCursor = 0;
}

IDirect3DVertexBuffer9* NiVBDynamicSet::Allocate(std::uint32_t size, bool forceDiscard, bool softwareProcessing,
                                                 std::uint32_t& offset, std::uint32_t& lockFlags)
{
    if (size == 0)
    {
        return nullptr;
    }
    if (m_uiCapacity < size)
    {
        ReleaseBuffer();
        // A size that is no multiple of 16 is rounded down and given 32 more: 2050 becomes 2048 +
        // 32 = 2080, while 4096 stays 4096.
        m_uiCapacity = (size % 16 == 0) ? size : (size & ~15u) + 32;
    }
    if (!m_pkVB)
    {
        if (!m_pkDevice)
        {
            return nullptr;
        }
        const DWORD usage =
            D3DUSAGE_DYNAMIC | D3DUSAGE_WRITEONLY | (softwareProcessing ? D3DUSAGE_SOFTWAREPROCESSING : 0);
        if (FAILED(m_pkDevice->CreateVertexBuffer(m_uiCapacity, usage, m_uiFVF, D3DPOOL_DEFAULT, &m_pkVB, nullptr)))
        {
            m_pkVB = nullptr;
            return nullptr;
        }
        m_uiCursor = 0;
    }
    // In a 2048-byte buffer, 1500 bytes go to offset 0 and 500 more to offset 1500; a further 100
    // exceed the 48 left, so they discard and start at 0.
    if (forceDiscard || m_uiCapacity - m_uiCursor < size || m_uiCursor == 0)
    {
        offset = 0;
        m_uiCursor = size;
        lockFlags = D3DLOCK_DISCARD;
    }
    else
    {
        offset = m_uiCursor;
        m_uiCursor += size;
        lockFlags = D3DLOCK_NOOVERWRITE;
    }
    return m_pkVB;
}
