/*
 * Backs Direct3D 9 vertex and index buffers with one block of CPU memory and one lazily created GL
 * buffer. A write lock widens a pending byte range under the device mutex, and PrepareForDraw
 * uploads that range and clears it on the GL thread. The two COM classes wrap the same BufferData,
 * adding the device's right to refuse a lock, the default-pool count and, for indices, a cached
 * maximum.
 */
#include "platform/d3d9/Buffers.h"

#include "platform/d3d9/Device.h"

#include <epoxy/gl.h>

#include <algorithm>

namespace d3d9
{
// m_length is set from m_cpu, so m_cpu must stay declared first. If calloc returns null the length
// is 0, whatever was asked for.
BufferData::BufferData(Device* device, UINT length)
    : m_device(device), m_cpu(static_cast<std::uint8_t*>(std::calloc(length, 1))), m_length(m_cpu ? length : 0)
{
}

BufferData::~BufferData()
{
    // A buffer no draw has prepared still has name 0 and owns nothing in GL. Otherwise the device
    // deletes the name later, since the destructor need not run on the GL thread.
    if (m_name != 0)
    {
        m_device->DeleteBufferLater(m_name);
    }
}

HRESULT BufferData::Lock(UINT offset, UINT size, void** data, DWORD flags)
{
    if (!data)
    {
        return D3DERR_INVALIDCALL;
    }
    std::lock_guard<std::recursive_mutex> guard(m_device->Mutex());
    const UINT length = Length();
    // An offset equal to the length passes only with size 0, which gives an empty range.
    if (offset > length || (size != 0 && offset + size > length) || (offset == length && length != 0 && size != 0))
    {
        return D3DERR_INVALIDCALL;
    }
    // Size 0 means up to the end: in a 100-byte buffer, offset 40 with size 0 covers bytes 40 to
    // 99.
    const UINT end = size == 0 ? length : offset + size;
    if (!(flags & D3DLOCK_READONLY))
    {
        if (flags & D3DLOCK_DISCARD)
        {
            m_orphan = true;
        }
        // The range is recorded now because the caller writes through the pointer after this
        // returns. Equal ends mean nothing is pending. Otherwise one range spans all writes: locks
        // of 0-16 and 64-80 leave 0-80, gap included.
        if (m_dirtyBegin == m_dirtyEnd)
        {
            m_dirtyBegin = offset;
            m_dirtyEnd = end;
        }
        else
        {
            m_dirtyBegin = std::min(m_dirtyBegin, offset);
            m_dirtyEnd = std::max(m_dirtyEnd, end);
        }
    }
    ++m_lockCount;
    *data = m_cpu.get() + offset;
    return D3D_OK;
}

HRESULT BufferData::Unlock()
{
    std::lock_guard<std::recursive_mutex> guard(m_device->Mutex());
    if (m_lockCount == 0)
    {
        return D3DERR_INVALIDCALL;
    }
    --m_lockCount;
    return D3D_OK;
}

unsigned BufferData::PrepareForDraw()
{
    // The first use uploads the whole CPU copy, so any pending range or discard is already covered
    // and is reset. The copy-write target leaves the vertex and element bindings of the current
    // draw alone.
    if (m_name == 0)
    {
        glGenBuffers(1, &m_name);
        glBindBuffer(GL_COPY_WRITE_BUFFER, m_name);
        glBufferData(GL_COPY_WRITE_BUFFER, static_cast<GLsizeiptr>(m_length), m_cpu.get(), GL_DYNAMIC_DRAW);
        m_dirtyBegin = m_dirtyEnd = 0;
        m_orphan = false;
        return m_name;
    }
    if (m_dirtyBegin != m_dirtyEnd)
    {
        glBindBuffer(GL_COPY_WRITE_BUFFER, m_name);
        if (m_orphan)
        {
            // The old contents were given up; a fresh store avoids waiting for draws still reading it.
            glBufferData(GL_COPY_WRITE_BUFFER, static_cast<GLsizeiptr>(m_length), m_cpu.get(), GL_DYNAMIC_DRAW);
        }
        else
        {
            glBufferSubData(GL_COPY_WRITE_BUFFER, m_dirtyBegin, m_dirtyEnd - m_dirtyBegin, m_cpu.get() + m_dirtyBegin);
        }
        m_dirtyBegin = m_dirtyEnd = 0;
        m_orphan = false;
    }
    return m_name;
}

VertexBuffer::VertexBuffer(Device* device, UINT length, DWORD usage, DWORD fvf, D3DPOOL pool)
    : DeviceChild<IDirect3DVertexBuffer9>(device),
      m_data(device, length), m_desc{D3DFMT_VERTEXDATA, D3DRTYPE_VERTEXBUFFER, usage, pool, length, fvf}
{
    // Counted here and taken back in the destructor by the same pool test, so the device's count
    // stays balanced.
    if (pool == D3DPOOL_DEFAULT)
    {
        device->TrackDefaultPool(1);
    }
}

VertexBuffer::~VertexBuffer()
{
    m_device->Forget(this);
    if (m_desc.Pool == D3DPOOL_DEFAULT)
    {
        m_device->TrackDefaultPool(-1);
    }
}

DWORD VertexBuffer::SetPriority(DWORD priority)
{
    const DWORD old = m_priority;
    m_priority = priority;
    return old;
}

HRESULT VertexBuffer::Lock(UINT offset, UINT size, void** data, DWORD flags)
{
    if (m_device->RefusesBufferLocks(true))
    {
        return D3DERR_INVALIDCALL;
    }
    return m_data.Lock(offset, size, data, flags);
}

HRESULT VertexBuffer::Unlock()
{
    return m_data.Unlock();
}

HRESULT VertexBuffer::GetDesc(D3DVERTEXBUFFER_DESC* desc)
{
    if (!desc)
    {
        return D3DERR_INVALIDCALL;
    }
    *desc = m_desc;
    return D3D_OK;
}

IndexBuffer::IndexBuffer(Device* device, UINT length, DWORD usage, D3DFORMAT format, D3DPOOL pool)
    : DeviceChild<IDirect3DIndexBuffer9>(device),
      m_data(device, length), m_desc{format, D3DRTYPE_INDEXBUFFER, usage, pool, length}
{
    if (pool == D3DPOOL_DEFAULT)
    {
        device->TrackDefaultPool(1);
    }
}

IndexBuffer::~IndexBuffer()
{
    m_device->Forget(this);
    if (m_desc.Pool == D3DPOOL_DEFAULT)
    {
        m_device->TrackDefaultPool(-1);
    }
}

DWORD IndexBuffer::SetPriority(DWORD priority)
{
    const DWORD old = m_priority;
    m_priority = priority;
    return old;
}

HRESULT IndexBuffer::Lock(UINT offset, UINT size, void** data, DWORD flags)
{
    if (m_device->RefusesBufferLocks(false))
    {
        return D3DERR_INVALIDCALL;
    }
    // The mutex is released before BufferData::Lock takes it again. A read-only lock changes no
    // index and so keeps the cached maximum.
    if (!(flags & D3DLOCK_READONLY))
    {
        std::lock_guard<std::recursive_mutex> guard(m_device->Mutex());
        m_cacheValid = false;
    }
    return m_data.Lock(offset, size, data, flags);
}

UINT IndexBuffer::MaxIndex(UINT start, UINT count)
{
    if (m_cacheValid && m_cachedStart == start && m_cachedCount == count)
    {
        return m_cachedMax;
    }
    // An empty range gives 0. The start counts indices, not bytes: start 6 is byte 12 with 16-bit
    // indices and byte 24 with 32-bit ones.
    UINT highest = 0;
    const std::uint8_t* bytes = m_data.Bytes();
    if (m_desc.Format == D3DFMT_INDEX16)
    {
        const auto* indices = reinterpret_cast<const std::uint16_t*>(bytes) + start;
        for (UINT i = 0; i < count; ++i)
        {
            highest = std::max<UINT>(highest, indices[i]);
        }
    }
    else
    {
        const auto* indices = reinterpret_cast<const std::uint32_t*>(bytes) + start;
        for (UINT i = 0; i < count; ++i)
        {
            highest = std::max<UINT>(highest, indices[i]);
        }
    }
    m_cachedStart = start;
    m_cachedCount = count;
    m_cachedMax = highest;
    m_cacheValid = true;
    return highest;
}

HRESULT IndexBuffer::Unlock()
{
    return m_data.Unlock();
}

HRESULT IndexBuffer::GetDesc(D3DINDEXBUFFER_DESC* desc)
{
    if (!desc)
    {
        return D3DERR_INVALIDCALL;
    }
    *desc = m_desc;
    return D3D_OK;
}
} // namespace d3d9
