/*
 * Changes each byte by its absolute file offset and a key character, so any stretch can be
 * unscrambled alone if its true offset is known. The constructor checks the signature, reads the
 * name behind it and records in m_headerLength where the content begins. Tell, Seek and GetSize
 * then hide the header from callers, while Read goes on using the unshifted offset. BuildImage
 * lays out the same header and scrambles everything from offset 0, so both sides count alike.
 */
#include "base/utils/FileEncrypted.h"

#include <algorithm>
#include <cstring>
#include <memory>

namespace
{
constexpr std::uint8_t kScrambleConstant = 0x5a;

// The key must not be empty, as its length is the divisor; Scramble and Unscramble return before
// calling this in that case. The key repeats along the file, and the two low bytes of a character
// are folded into one.
std::uint8_t KeyByte(const std::wstring& key, std::uint32_t position)
{
    const auto ch = static_cast<std::uint32_t>(key[position % key.size()]);
    return static_cast<std::uint8_t>((ch & 0xff) ^ ((ch >> 8) & 0xff));
}
} // namespace

const std::string& FileEncrypted::ScrambledFileSignature()
{
    static const std::string signature = "MNGSCRM1";
    return signature;
}

void FileEncrypted::Scramble(std::uint8_t* bytes, std::uint32_t count, std::uint32_t start, const std::wstring& key)
{
    if (key.empty())
    {
        return;
    }
    for (std::uint32_t i = 0; i < count; ++i)
    {
        const std::uint32_t p = start + i;
        const auto mask = static_cast<std::uint8_t>(KeyByte(key, p) + kScrambleConstant);
        // The sum wraps at 8 bits. With the key character 'A' (0x41) the mask is 0x9b, so a byte
        // 0x10 at offset 3 becomes 0x13 ^ 0x9b = 0x88.
        bytes[i] = static_cast<std::uint8_t>(static_cast<std::uint8_t>(bytes[i] + (p & 0xff)) ^ mask);
    }
}

void FileEncrypted::Unscramble(std::uint8_t* bytes, std::uint32_t count, std::uint32_t start, const std::wstring& key)
{
    if (key.empty())
    {
        return;
    }
    for (std::uint32_t i = 0; i < count; ++i)
    {
        const std::uint32_t p = start + i;
        const auto mask = static_cast<std::uint8_t>(KeyByte(key, p) + kScrambleConstant);
        // The steps of Scramble are undone in reverse order: 0x88 ^ 0x9b = 0x13, less the offset
        // 3, gives 0x10 again.
        bytes[i] = static_cast<std::uint8_t>((bytes[i] ^ mask) - (p & 0xff));
    }
}

void FileEncrypted::Scramble(std::uint8_t* bytes, std::uint32_t count, std::uint32_t start) const
{
    Scramble(bytes, count, start, m_key);
}

void FileEncrypted::Unscramble(std::uint8_t* bytes, std::uint32_t count, std::uint32_t start) const
{
    Unscramble(bytes, count, start, m_key);
}

std::vector<std::uint8_t> FileEncrypted::BuildImage(const std::vector<std::uint8_t>& content,
                                                    const std::wstring& storedName, const std::wstring& key)
{
    const std::string& signature = ScrambledFileSignature();
    // The length is stored in a single byte, so a longer name is cut at 255 characters.
    const std::size_t nameLength = std::min<std::size_t>(storedName.size(), 255);
    std::vector<std::uint8_t> image(signature.begin(), signature.end());
    image.push_back(static_cast<std::uint8_t>(nameLength));
    for (std::size_t i = 0; i < nameLength; ++i)
    {
        image.push_back(static_cast<std::uint8_t>(storedName[i]));
    }
    image.insert(image.end(), content.begin(), content.end());
    Scramble(image.data(), static_cast<std::uint32_t>(image.size()), 0, key);
    return image;
}

FileEncrypted::FileEncrypted(const std::wstring& path, const ScrambleSettings& settings)
    : File(path, kRead, 0), m_key(settings.key)
{
    if (!m_good)
    {
        return;
    }
    const std::int32_t size = File::GetSize();
    // An empty file counts as good and has no header, so m_headerLength stays 0.
    if (size == 0)
    {
        return;
    }
    const std::string& signature = ScrambledFileSignature();
    const auto n = static_cast<std::uint32_t>(signature.size());
    std::string head(n, '\0');
    // The base Read is named outright because this class's own Read already unscrambles, and the
    // header would then be transformed twice.
    if (File::Read(head.data(), n) < n)
    {
        m_good = false;
        return;
    }
    Unscramble(reinterpret_cast<std::uint8_t*>(head.data()), n, 0);
    if (head != signature)
    {
        m_good = false;
        return;
    }
    m_headerLength = n;
    std::uint8_t length = 0;
    const std::uint32_t got = File::Read(&length, 1);
    // A file that ends right after the signature stays good, with no stored name and no content.
    if (got == 0)
    {
        return;
    }
    Unscramble(&length, 1, n);
    m_headerLength = n + 1;
    if (length == 0 || static_cast<std::uint32_t>(size) < static_cast<std::uint32_t>(length) + 1)
    {
        return;
    }
    std::uint8_t name[255];
    if (File::Read(name, length) < length)
    {
        m_good = false;
        return;
    }
    Unscramble(name, length, n + 1);
    for (std::uint32_t i = 0; i < length; ++i)
    {
        m_storedName.push_back(static_cast<wchar_t>(name[i]));
    }
    m_headerLength += length;
}

FileEncrypted::~FileEncrypted() = default;

std::int32_t FileEncrypted::Tell()
{
    const std::int32_t position = File::Tell() - static_cast<std::int32_t>(m_headerLength);
    return position < 0 ? 0 : position;
}

void FileEncrypted::Seek(std::int32_t offset, std::int32_t origin)
{
    // Only offsets from the start must skip the header; the current position and the end already
    // lie behind it.
    if (origin == SEEK_SET)
    {
        offset += static_cast<std::int32_t>(m_headerLength);
    }
    File::Seek(offset, origin);
}

std::int32_t FileEncrypted::GetSize()
{
    const std::int32_t size = File::GetSize() - static_cast<std::int32_t>(m_headerLength);
    return size < 0 ? 0 : size;
}

std::uint32_t FileEncrypted::Read(void* destination, std::uint32_t count)
{
    // The offset is taken before the read moves it, and it includes the header, as the scrambling
    // did.
    const auto start = static_cast<std::uint32_t>(RawReadPosition());
    const std::uint32_t got = File::Read(destination, count);
    Unscramble(static_cast<std::uint8_t*>(destination), got, start);
    return got;
}

std::uint32_t FileEncrypted::Write(const void* source, std::uint32_t count)
{
    if (count == 0)
    {
        return 0;
    }
    std::vector<std::uint8_t> copy(static_cast<const std::uint8_t*>(source),
                                   static_cast<const std::uint8_t*>(source) + count);
    Scramble(copy.data(), count, static_cast<std::uint32_t>(RawReadPosition()));
    return File::Write(copy.data(), count);
}
