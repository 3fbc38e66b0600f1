#pragma once
// The framework's byte file: a run-time library stream opened from a program path, with an
// optional buffer in front of it. Callers reach every kind of file (plain or scrambled) through
// the same virtual operations.
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

class File
{
public:
    enum Mode : std::int32_t
    {
        kRead = 0,
        kWrite = 1,
        kAppend = 2,
    };

    // Never fails: callers ask IsOpen and delete the object when it is false. Writing and
    // appending create the missing folders of the path first.
    File(const std::wstring& path, std::int32_t mode, std::uint32_t bufferSize);
    virtual ~File();

    File(const File&) = delete;
    File& operator=(const File&) = delete;

    virtual bool IsGood() const;
    virtual bool IsOpen() const;
    virtual std::int32_t Tell();
    // origin: 0 from the start, 1 from the current position, 2 from the end.
    virtual void Seek(std::int32_t offset, std::int32_t origin);
    virtual std::uint32_t Read(void* destination, std::uint32_t count);
    virtual std::uint32_t Write(const void* source, std::uint32_t count);
    virtual std::int32_t GetSize();

    // Writes the waiting bytes (write modes) or drops the unread ones (read mode).
    bool Flush();
    // Flushes and asks the system to put the bytes on disk; used before a file replaces another.
    bool Sync();

    std::int32_t GetMode() const { return m_mode; }

protected:
    // The absolute stream position of the next byte the caller will read.
    std::int64_t RawReadPosition();

    std::uint32_t m_bufferSize = 0;
    std::uint32_t m_bytesInBuffer = 0;
    std::uint32_t m_positionInBuffer = 0;
    std::unique_ptr<std::uint8_t[]> m_buffer;
    std::FILE* m_stream = nullptr;
    std::int32_t m_mode = kRead;
    bool m_good = false;
};
