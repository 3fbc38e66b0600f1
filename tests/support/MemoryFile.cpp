/*
 * Serves a file's seeks and reads from a byte vector the object owns. The position stays between 0
 * and the size, which Read relies on when it subtracts. A refused seek marks the stream bad, and
 * Read then gives nothing until a valid seek makes it good again.
 */
#include "MemoryFile.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace testsupport
{
MemoryFile::MemoryFile(std::vector<std::uint8_t> bytes)
    : File(std::wstring(), File::kRead, 0), m_bytes(std::move(bytes))
{
    m_good = true;
}

MemoryFile::MemoryFile(const std::uint8_t* bytes, std::size_t size)
    : File(std::wstring(), File::kRead, 0), m_bytes(bytes, bytes + size)
{
    m_good = true;
}

std::int32_t MemoryFile::Tell()
{
    return static_cast<std::int32_t>(m_position);
}

void MemoryFile::Seek(std::int32_t offset, std::int32_t origin)
{
    std::int64_t base = 0;
    if (origin == SEEK_CUR)
    {
        base = static_cast<std::int64_t>(m_position);
    }
    else if (origin == SEEK_END)
    {
        base = static_cast<std::int64_t>(m_bytes.size());
    }
    else if (origin != SEEK_SET)
    {
        ++m_failedSeeks;
        m_good = false;
        return;
    }
    // Summed in 64 bits so that it cannot overflow. With 10 bytes, offset -4 from the end gives 6;
    // a target of 10 is allowed, and reading there returns 0.
    const std::int64_t target = base + offset;
    if (target < 0 || target > static_cast<std::int64_t>(m_bytes.size()))
    {
        ++m_failedSeeks;
        m_good = false;
        return;
    }
    m_position = static_cast<std::size_t>(target);
    m_good = true;
}

std::uint32_t MemoryFile::Read(void* destination, std::uint32_t count)
{
    if (!m_good || count == 0)
    {
        return 0;
    }
    // Cuts the request to what is left: asking for 4 at position 8 of 10 copies 2. Reaching the
    // end leaves the stream good.
    const std::size_t take = std::min<std::size_t>(count, m_bytes.size() - m_position);
    if (take == 0)
    {
        return 0;
    }
    std::memcpy(destination, m_bytes.data() + m_position, take);
    m_position += take;
    return static_cast<std::uint32_t>(take);
}

std::uint32_t MemoryFile::Write(const void*, std::uint32_t)
{
    return 0;
}

std::int32_t MemoryFile::GetSize()
{
    return static_cast<std::int32_t>(m_bytes.size());
}
} // namespace testsupport
