/*
 * Buffers reads and writes over a C stream, and routes file creation and access tests through two
 * replaceable functions. One buffer serves either direction: when reading, m_uiPos is the next
 * unread byte below m_uiBytesInBuffer; when writing, it counts the bytes waiting for Flush. A
 * failed open, flush or seek clears m_bGood, after which Read and Write return 0.
 */
#include "engine/main/core/NiFile.h"

#include "platform/win32/FileApi.h"
#include "platform/win32/TextEncoding.h"

#include <cstring>

namespace
{
NiFileCreateFunction s_pfnCreate = &DefaultCreateNiFile;
NiFileAccessFunction s_pfnAccess = &DefaultFileAccessible;
} // namespace

NiFile::NiFile(const char* path, std::uint32_t mode, std::uint32_t bufferSize)
    : m_uiBufferSize(bufferSize), m_uiMode(mode)
{
    // A mode other than the two tested opens for append.
    const wchar_t* modeText = mode == READ_ONLY ? L"rb" : (mode == WRITE_ONLY ? L"wb" : L"ab");
    if (path)
    {
        m_pFile = _wfopen(win32::Cp1252ToWide(path).c_str(), modeText);
    }
    m_bGood = m_pFile != nullptr;
    if (m_bGood && bufferSize != 0)
    {
        m_kBuffer.resize(bufferSize);
    }
}

NiFile::~NiFile()
{
    if (m_pFile)
    {
        // Written bytes may still sit in the buffer here. Once the stream has failed they are
        // given up, but the file is still closed.
        if (m_bGood)
        {
            Flush();
        }
        std::fclose(m_pFile);
    }
}

std::uint32_t NiFile::Read(void* buffer, std::uint32_t bytes)
{
    if (!m_bGood)
    {
        return 0;
    }
    char* out = static_cast<char*>(buffer);
    const std::uint32_t available = m_uiBytesInBuffer - m_uiPos;
    if (available >= bytes)
    {
        std::memcpy(out, m_kBuffer.data() + m_uiPos, bytes);
        m_uiPos += bytes;
        return bytes;
    }
    if (available > 0)
    {
        std::memcpy(out, m_kBuffer.data() + m_uiPos, available);
    }
    m_uiBytesInBuffer = 0;
    m_uiPos = 0;
    const std::uint32_t rest = bytes - available;
    // A remainder larger than the buffer goes straight to the caller. With 100 bytes left in a
    // 32768-byte buffer, a request for 40000 copies 100 and reads 39900 directly. A buffer size of
    // 0 takes this path too.
    if (rest > m_uiBufferSize)
    {
        return available + static_cast<std::uint32_t>(std::fread(out + available, 1, rest, m_pFile));
    }
    m_uiBytesInBuffer = static_cast<std::uint32_t>(std::fread(m_kBuffer.data(), 1, m_uiBufferSize, m_pFile));
    // The refill can come up short at the end of the file, so the copy is limited to what arrived.
    const std::uint32_t take = rest < m_uiBytesInBuffer ? rest : m_uiBytesInBuffer;
    std::memcpy(out + available, m_kBuffer.data(), take);
    m_uiPos = take;
    return available + take;
}

std::uint32_t NiFile::Write(const void* buffer, std::uint32_t bytes)
{
    if (!m_bGood)
    {
        return 0;
    }
    const char* in = static_cast<const char*>(buffer);
    const std::uint32_t room = m_uiBufferSize - m_uiPos;
    if (room >= bytes)
    {
        std::memcpy(m_kBuffer.data() + m_uiPos, in, bytes);
        m_uiPos += bytes;
        return bytes;
    }
    if (room > 0)
    {
        std::memcpy(m_kBuffer.data() + m_uiPos, in, room);
        m_uiPos += room;
    }
    if (!Flush())
    {
        return 0;
    }
    const std::uint32_t rest = bytes - room;
    // The buffer is empty after the flush. A remainder that would fill it is written directly,
    // which also covers a buffer size of 0.
    if (rest >= m_uiBufferSize)
    {
        return room + static_cast<std::uint32_t>(std::fwrite(in + room, 1, rest, m_pFile));
    }
    std::memcpy(m_kBuffer.data(), in + room, rest);
    m_uiPos = rest;
    return bytes;
}

bool NiFile::Flush()
{
    if (m_uiMode == READ_ONLY)
    {
        m_uiBytesInBuffer = 0;
    }
    else if (m_uiPos > 0)
    {
        const std::size_t written = std::fwrite(m_kBuffer.data(), 1, m_uiPos, m_pFile);
        if (written != m_uiPos)
        {
            m_bGood = false;
            m_uiPos = 0;
            return false;
        }
    }
    m_uiPos = 0;
    return true;
}

void NiFile::SeekTo(std::int32_t offset, std::int32_t origin)
{
    if (!m_bGood)
    {
        return;
    }
    long fileOffset = offset;
    if (origin == SEEK_CUR && m_uiMode == READ_ONLY)
    {
        const std::int64_t target = static_cast<std::int64_t>(m_uiPos) + offset;
        if (target >= 0 && target <= static_cast<std::int64_t>(m_uiBytesInBuffer))
        {
            m_uiPos = static_cast<std::uint32_t>(target);
            return;
        }
        // The C stream stands at the end of the buffered bytes, not at m_uiPos, so the offset is
        // corrected. With 100 bytes buffered and m_uiPos at 30, an offset of 200 becomes 130, and
        // 100 + 130 is the wanted 230.
        fileOffset = static_cast<long>(offset) + static_cast<long>(m_uiPos) - static_cast<long>(m_uiBytesInBuffer);
    }
    if (m_uiMode != READ_ONLY)
    {
        // Pending bytes belong at the old position, so they must go out before the file moves.
        if (!Flush())
        {
            return;
        }
    }
    else
    {
        m_uiBytesInBuffer = 0;
        m_uiPos = 0;
    }
    m_bGood = std::fseek(m_pFile, fileOffset, origin) == 0;
}

// Returns an object even when the open fails; the caller owns it and has to test IsGood.
NiFile* DefaultCreateNiFile(const char* path, std::uint32_t mode, std::uint32_t bufferSize)
{
    return new NiFile(path, mode, bufferSize);
}

bool DefaultFileAccessible(const char* path, std::uint32_t mode)
{
    NiFile file(path, mode, 0);
    return file.IsGood();
}

NiFile* CreateNiFile(const char* path, std::uint32_t mode, std::uint32_t bufferSize)
{
    return s_pfnCreate(path, mode, bufferSize);
}

bool FileAccessible(const char* path, std::uint32_t mode)
{
    return s_pfnAccess(path, mode);
}

void SetFileCreateFunction(NiFileCreateFunction function)
{
    s_pfnCreate = function ? function : &DefaultCreateNiFile;
}

bool IsFileCreateFunctionReplaced()
{
    return s_pfnCreate != &DefaultCreateNiFile;
}

void SetFileAccessFunction(NiFileAccessFunction function)
{
    s_pfnAccess = function ? function : &DefaultFileAccessible;
}
