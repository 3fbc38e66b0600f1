#pragma once
// An abstract byte stream. Bytes go through as they lie in memory; files are little-endian and
// so is every host this runs on.
#include <bit>
#include <cstdint>

static_assert(std::endian::native == std::endian::little, "engine streams assume a little-endian host");

class NiBinaryStream
{
public:
    virtual ~NiBinaryStream() = default;
    virtual bool IsGood() const = 0;
    virtual std::uint32_t Read(void* buffer, std::uint32_t bytes) = 0;
    virtual std::uint32_t Write(const void* buffer, std::uint32_t bytes) = 0;

    // One line: stops after a line feed or at the end, drops carriage returns, keeps at most
    // bufferSize - 1 characters; returns the bytes consumed.
    std::uint32_t ReadLine(char* buffer, std::uint32_t bufferSize);
    // The characters of the text without its terminator; returns how many were written.
    std::uint32_t WriteText(const char* text);
};
