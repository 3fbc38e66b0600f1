/*
 * Serves reads and appends over one memory block, with a read position kept apart from the end of
 * the data. An allocated size of 0 marks a borrowed block, which Write refuses and the destructor
 * does not free. Detach ends both writing and ownership.
 */
#include "engine/main/core/NiMemStream.h"

#include <cstring>

NiMemStream::NiMemStream() : m_pcBuffer(new char[1024]), m_uiSize(0), m_uiAllocated(1024) {}

// The const is cast away only to share the member with the growable form.
NiMemStream::NiMemStream(const void* buffer, std::uint32_t size)
    : m_pcBuffer(static_cast<char*>(const_cast<void*>(buffer))), m_uiSize(buffer ? size : 0), m_uiAllocated(0)
{
}

NiMemStream::~NiMemStream()
{
    if (m_uiAllocated != 0 && !m_bDetached)
    {
        delete[] m_pcBuffer;
    }
}

std::uint32_t NiMemStream::Read(void* buffer, std::uint32_t bytes)
{
    const std::uint32_t left = m_uiSize - m_uiPos;
    const std::uint32_t take = bytes < left ? bytes : left;
    if (take > 0)
    {
        std::memcpy(buffer, m_pcBuffer + m_uiPos, take);
        m_uiPos += take;
    }
    return take;
}

std::uint32_t NiMemStream::Write(const void* buffer, std::uint32_t bytes)
{
    if (m_uiAllocated == 0 || m_bDetached)
    {
        return 0;
    }
    if (m_uiAllocated - m_uiSize < bytes)
    {
        // Worked in 64 bits so that neither the doubling nor the sum wraps. With 1000 of 1024
        // bytes used, adding 100 grows the block to 2048 and adding 5000 grows it to 6000.
        std::uint64_t grown = static_cast<std::uint64_t>(m_uiAllocated) * 2;
        if (grown < static_cast<std::uint64_t>(m_uiSize) + bytes)
        {
            grown = static_cast<std::uint64_t>(m_uiSize) + bytes;
        }
        if (grown > 0xFFFFFFFFull)
        {
            return 0;
        }
        char* larger = new char[grown];
        std::memcpy(larger, m_pcBuffer, m_uiSize);
        delete[] m_pcBuffer;
        m_pcBuffer = larger;
        m_uiAllocated = static_cast<std::uint32_t>(grown);
    }
    std::memcpy(m_pcBuffer + m_uiSize, buffer, bytes);
    m_uiSize += bytes;
    return bytes;
}

char* NiMemStream::Detach()
{
    m_bDetached = true;
    return m_pcBuffer;
}
