#pragma once
// A read-only File over bytes in memory, for readers that take the framework's streams: no disk,
// and every seek and read checked against the bytes that exist.
#include "base/utils/File.h"

#include <cstdint>
#include <string>
#include <vector>

namespace testsupport
{
class MemoryFile : public File
{
public:
    explicit MemoryFile(std::vector<std::uint8_t> bytes);
    MemoryFile(const std::uint8_t* bytes, std::size_t size);

    bool IsOpen() const override { return true; }
    std::int32_t Tell() override;
    // Seeking outside the bytes leaves the position and marks the stream bad, as a failed seek
    // of a real file does.
    void Seek(std::int32_t offset, std::int32_t origin) override;
    std::uint32_t Read(void* destination, std::uint32_t count) override;
    std::uint32_t Write(const void* source, std::uint32_t count) override;
    std::int32_t GetSize() override;

    // How many seeks were refused; readers that must report them are tested by it.
    std::uint32_t FailedSeeks() const { return m_failedSeeks; }

private:
    std::vector<std::uint8_t> m_bytes;
    std::size_t m_position = 0;
    std::uint32_t m_failedSeeks = 0;
};
} // namespace testsupport
