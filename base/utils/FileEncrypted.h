#pragma once
// A read-only File whose bytes lie scrambled on disk behind a short header (signature, stored
// name). Positions and sizes seen by callers exclude the header.
#include "base/utils/File.h"

#include <cstdint>
#include <string>
#include <vector>

// The scrambling settings handed over by the resource-file registry.
struct ScrambleSettings
{
    std::wstring key;
};

class FileEncrypted : public File
{
public:
    FileEncrypted(const std::wstring& path, const ScrambleSettings& settings);
    ~FileEncrypted() override;

    std::int32_t Tell() override;
    void Seek(std::int32_t offset, std::int32_t origin) override;
    std::uint32_t Read(void* destination, std::uint32_t count) override;
    std::uint32_t Write(const void* source, std::uint32_t count) override;
    std::int32_t GetSize() override;

    // The byte transform and its inverse, in place; start is the absolute file offset (header
    // included) of the first byte.
    static void Scramble(std::uint8_t* bytes, std::uint32_t count, std::uint32_t start, const std::wstring& key);
    static void Unscramble(std::uint8_t* bytes, std::uint32_t count, std::uint32_t start, const std::wstring& key);
    void Scramble(std::uint8_t* bytes, std::uint32_t count, std::uint32_t start) const;
    void Unscramble(std::uint8_t* bytes, std::uint32_t count, std::uint32_t start) const;

    // The whole scrambled file for a content and a stored name (at most 255 characters, one
    // byte each), as the data tools write it.
    static std::vector<std::uint8_t> BuildImage(const std::vector<std::uint8_t>& content,
                                                const std::wstring& storedName, const std::wstring& key);

    static const std::string& ScrambledFileSignature();

    const std::wstring& GetStoredName() const { return m_storedName; }
    std::uint32_t GetHeaderLength() const { return m_headerLength; }

private:
    std::wstring m_storedName;
    std::wstring m_key;
    std::uint32_t m_headerLength = 0;
};
