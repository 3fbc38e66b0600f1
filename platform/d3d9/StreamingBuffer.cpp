/*
 * Hands out consecutive ranges of one GL buffer. m_head is the first byte not yet given out and
 * m_capacity the size of the storage; Orphan replaces the storage and sets both anew. Create has
 * to run before Upload, and a failed Upload does not advance m_head.
 */
#include "platform/d3d9/StreamingBuffer.h"

#include <epoxy/gl.h>

#include <cstring>

namespace d3d9
{
void StreamingBuffer::Create(unsigned target, std::size_t capacity)
{
    m_target = target;
    glGenBuffers(1, &m_name);
    glBindBuffer(m_target, m_name);
    Orphan(capacity);
}

void StreamingBuffer::Destroy()
{
    if (m_name != 0)
    {
        glDeleteBuffers(1, &m_name);
    }
    m_name = 0;
    m_capacity = 0;
    m_head = 0;
}

void StreamingBuffer::Orphan(std::size_t capacity)
{
    glBufferData(m_target, static_cast<GLsizeiptr>(capacity), nullptr, GL_STREAM_DRAW);
    m_capacity = capacity;
    m_head = 0;
}

std::size_t StreamingBuffer::Upload(const void* data, std::size_t size, std::size_t alignment)
{
    glBindBuffer(m_target, m_name);
    // Rounds up to the alignment: head 10 with alignment 16 gives 25 & ~15 = 16.
    std::size_t offset = (m_head + alignment - 1) & ~(alignment - 1);
    if (size > m_capacity)
    {
        std::size_t grown = m_capacity ? m_capacity : 1;
        // Doubles until it fits: capacity 4 and size 9 give 16.
        while (grown < size)
        {
            grown *= 2;
        }
        Orphan(grown);
        offset = 0;
    }
    else if (offset + size > m_capacity)
    {
        Orphan(m_capacity);
        offset = 0;
    }
    // Mapping a length of 0 is an error in GL.
    if (size == 0)
    {
        return offset;
    }
    // Unsynchronised: the range was never handed to a draw since the storage was last replaced.
    void* target = glMapBufferRange(m_target, static_cast<GLintptr>(offset), static_cast<GLsizeiptr>(size),
                                    GL_MAP_WRITE_BIT | GL_MAP_INVALIDATE_RANGE_BIT | GL_MAP_UNSYNCHRONIZED_BIT);
    if (!target)
    {
        return ~std::size_t{0};
    }
    std::memcpy(target, data, size);
    if (!glUnmapBuffer(m_target))
    {
        // The storage was lost while mapped (a display mode change): the contents are undefined.
        return ~std::size_t{0};
    }
    m_head = offset + size;
    return offset;
}
} // namespace d3d9
