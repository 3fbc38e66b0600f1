/*
 * Puts one optional buffer in front of a stdio stream, with the mode fixed at construction
 * deciding what the buffer means. When reading, m_bytesInBuffer is the amount loaded and
 * m_positionInBuffer the amount consumed; when writing, m_positionInBuffer alone counts the bytes
 * waiting for fwrite. The stream therefore stands ahead of the caller in read mode and behind in
 * the write modes, and Seek and RawReadPosition correct for that. A failed open, flush or seek
 * clears m_good, after which Read, Write and Seek do nothing.
 */
#include "base/utils/File.h"

#include "base/utils/PathHelpers.h"
#include "platform/win32/FileApi.h"

#include <algorithm>
#include <cstring>
#include <unistd.h>

File::File(const std::wstring& path, std::int32_t mode, std::uint32_t bufferSize)
    : m_bufferSize(bufferSize), m_mode(mode)
{
    const wchar_t* modeText = mode == kRead ? L"rb" : (mode == kWrite ? L"wb" : L"ab");
    if (mode != kRead)
    {
        // Ask whether the folder is there instead of changing into it: other threads resolve
        // relative paths against the working folder meanwhile.
        std::wstring folder;
        GetFileFolder(folder, path, false);
        if (!folder.empty() && !FolderExists(folder))
        {
            CreateFolderPath(folder);
        }
    }
    m_stream = _wfopen(path.c_str(), modeText);
    m_good = m_stream != nullptr;
    if (m_good && m_bufferSize != 0)
    {
        m_buffer = std::make_unique<std::uint8_t[]>(m_bufferSize);
    }
}

File::~File()
{
    if (m_good)
    {
        Flush();
    }
    if (m_stream)
    {
        std::fclose(m_stream);
    }
}

bool File::IsGood() const
{
    return m_good;
}

bool File::IsOpen() const
{
    return m_good;
}

// In read mode this forgets the buffered bytes but leaves the stream behind them, so unread bytes
// are skipped unless the caller has copied them or allowed for them first.
bool File::Flush()
{
    if (m_mode != kRead)
    {
        if (m_positionInBuffer != 0 && m_stream)
        {
            const std::size_t written = std::fwrite(m_buffer.get(), 1, m_positionInBuffer, m_stream);
            if (written < m_positionInBuffer)
            {
                m_good = false;
                return false;
            }
        }
        m_positionInBuffer = 0;
        return true;
    }
    m_positionInBuffer = 0;
    m_bytesInBuffer = 0;
    return true;
}

bool File::Sync()
{
    if (!m_good || !m_stream)
    {
        return false;
    }
    // The order matters: Flush hands this class's buffer to the stream, fflush hands the stream's
    // buffer to the system, and only then can fsync reach all the bytes.
    if (!Flush() || std::fflush(m_stream) != 0)
    {
        m_good = false;
        return false;
    }
    return fsync(fileno(m_stream)) == 0;
}

std::int64_t File::RawReadPosition()
{
    if (!m_stream)
    {
        return 0;
    }
    const long position = std::ftell(m_stream);
    if (position < 0)
    {
        return 0;
    }
    if (m_mode == kRead)
    {
        // The stream stands at the end of the loaded block, so the unread part is taken off: with
        // 4096 bytes loaded from the start and 100 consumed, 4096 - 3996 gives 100.
        return position - static_cast<std::int64_t>(m_bytesInBuffer - m_positionInBuffer);
    }
    return position + m_positionInBuffer;
}

std::int32_t File::Tell()
{
    return static_cast<std::int32_t>(RawReadPosition());
}

void File::Seek(std::int32_t offset, std::int32_t origin)
{
    if (!m_good)
    {
        return;
    }
    long streamOffset = offset;
    if (m_mode == kRead)
    {
        if (origin == SEEK_CUR)
        {
            const std::int64_t target = static_cast<std::int64_t>(m_positionInBuffer) + offset;
            if (target >= 0 && target < static_cast<std::int64_t>(m_bytesInBuffer))
            {
                m_positionInBuffer = static_cast<std::uint32_t>(target);
                return;
            }
            // The stream is ahead of the caller by the unread bytes. With 100 bytes loaded from
            // the start and 30 consumed, a move of 100 becomes 100 + 30 - 100 = 30 from stream
            // position 100, which lands on 130.
            streamOffset =
                static_cast<long>(offset) + static_cast<long>(m_positionInBuffer) - static_cast<long>(m_bytesInBuffer);
        }
        m_bytesInBuffer = 0;
        m_positionInBuffer = 0;
    }
    else if (!Flush())
    {
        return;
    }
    m_good = std::fseek(m_stream, streamOffset, origin) == 0;
}

std::uint32_t File::Read(void* destination, std::uint32_t count)
{
    if (!m_good || count == 0)
    {
        return 0;
    }
    auto* out = static_cast<std::uint8_t*>(destination);
    if (m_bufferSize == 0)
    {
        return static_cast<std::uint32_t>(std::fread(out, 1, count, m_stream));
    }
    const std::uint32_t available = m_bytesInBuffer - m_positionInBuffer;
    if (count <= available)
    {
        std::memcpy(out, m_buffer.get() + m_positionInBuffer, count);
        m_positionInBuffer += count;
        return count;
    }
    std::uint32_t copied = 0;
    if (available > 0)
    {
        std::memcpy(out, m_buffer.get() + m_positionInBuffer, available);
        copied = available;
    }
    // All loaded bytes have been copied by now, so the reset loses nothing, and RawReadPosition
    // stays right when the rest bypasses the buffer.
    Flush();
    const std::uint32_t remaining = count - copied;
    if (remaining > m_bufferSize)
    {
        return copied + static_cast<std::uint32_t>(std::fread(out + copied, 1, remaining, m_stream));
    }
    m_bytesInBuffer = static_cast<std::uint32_t>(std::fread(m_buffer.get(), 1, m_bufferSize, m_stream));
    // Near the end of the file the block can be shorter than the request; the returned count then
    // tells the caller.
    const std::uint32_t take = std::min(remaining, m_bytesInBuffer);
    std::memcpy(out + copied, m_buffer.get(), take);
    m_positionInBuffer = take;
    return copied + take;
}

std::uint32_t File::Write(const void* source, std::uint32_t count)
{
    if (!m_good || count == 0)
    {
        return 0;
    }
    const auto* in = static_cast<const std::uint8_t*>(source);
    if (m_bufferSize == 0)
    {
        return static_cast<std::uint32_t>(std::fwrite(in, 1, count, m_stream));
    }
    const std::uint32_t space = m_bufferSize - m_positionInBuffer;
    if (count <= space)
    {
        std::memcpy(m_buffer.get() + m_positionInBuffer, in, count);
        m_positionInBuffer += count;
        return count;
    }
    // Filling the buffer before flushing keeps the bytes in order: a 10-byte buffer holding 8
    // takes 2 bytes of a 5-byte write, flushes 10 and keeps the last 3.
    std::memcpy(m_buffer.get() + m_positionInBuffer, in, space);
    m_positionInBuffer += space;
    if (!Flush())
    {
        return 0;
    }
    const std::uint32_t remaining = count - space;
    if (remaining >= m_bufferSize)
    {
        return space + static_cast<std::uint32_t>(std::fwrite(in + space, 1, remaining, m_stream));
    }
    std::memcpy(m_buffer.get(), in + space, remaining);
    m_positionInBuffer = remaining;
    return count;
}

std::int32_t File::GetSize()
{
    if (!m_stream)
    {
        return 0;
    }
    long position = std::ftell(m_stream);
    if (position < 0)
    {
        position = 0;
    }
    std::fseek(m_stream, 0, SEEK_END);
    const long size = std::ftell(m_stream);
    // The position is put back because the loaded block and the next read or write depend on where
    // the stream stands.
    std::fseek(m_stream, position, SEEK_SET);
    if (size < 0 || size > 0x7fffffffL)
    {
        return size < 0 ? 0 : 0x7fffffff;
    }
    return static_cast<std::int32_t>(size);
}
