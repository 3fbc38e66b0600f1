/*
 * Computes SHA-1 over data fed in pieces. Update gathers bytes into 64-byte blocks and Transform
 * folds each full block into the five state words; Final pads the message, stores the digest and
 * wipes the state, and Report turns the digest into text. The member file readers stop short of
 * Final, so their caller must call it before Report, and Reset must come before the object hashes
 * anything else.
 */
#include "base/utils/Sha1.h"

#include "base/utils/StringConvert.h"
#include "platform/win32/FileApi.h"

#include <cstdio>
#include <cstring>

namespace
{
// 8000 bytes are exactly 125 blocks, so full chunks read from a block boundary leave nothing
// waiting in m_buffer.
constexpr std::uint32_t kChunkSize = 8000;

// bits must lie between 1 and 31, since a shift by 32 is undefined.
std::uint32_t Rotate(std::uint32_t value, int bits)
{
    return (value << bits) | (value >> (32 - bits));
}
} // namespace

void Sha1::Reset()
{
    m_state[0] = 0x67452301;
    m_state[1] = 0xEFCDAB89;
    m_state[2] = 0x98BADCFE;
    m_state[3] = 0x10325476;
    m_state[4] = 0xC3D2E1F0;
    m_countLow = 0;
    m_countHigh = 0;
}

void Sha1::Transform(const std::uint8_t* block)
{
    std::uint32_t w[80];
    for (int i = 0; i < 16; ++i)
    {
        // Built by shifts, so the result doesn't depend on the processor's byte order: 61 62 63 80
        // becomes 0x61626380.
        w[i] = (static_cast<std::uint32_t>(block[4 * i]) << 24) | (static_cast<std::uint32_t>(block[4 * i + 1]) << 16) |
               (static_cast<std::uint32_t>(block[4 * i + 2]) << 8) | block[4 * i + 3];
    }
    for (int i = 16; i < 80; ++i)
    {
        w[i] = Rotate(w[i - 3] ^ w[i - 8] ^ w[i - 14] ^ w[i - 16], 1);
    }
    std::uint32_t a = m_state[0], b = m_state[1], c = m_state[2], d = m_state[3], e = m_state[4];
    for (int i = 0; i < 80; ++i)
    {
        std::uint32_t f = 0;
        std::uint32_t k = 0;
        if (i < 20)
        {
            f = (b & c) | (~b & d);
            k = 0x5A827999;
        }
        else if (i < 40)
        {
            f = b ^ c ^ d;
            k = 0x6ED9EBA1;
        }
        else if (i < 60)
        {
            f = (b & c) | (b & d) | (c & d);
            k = 0x8F1BBCDC;
        }
        else
        {
            f = b ^ c ^ d;
            k = 0xCA62C1D6;
        }
        const std::uint32_t temp = Rotate(a, 5) + f + e + k + w[i];
        e = d;
        d = c;
        c = Rotate(b, 30);
        b = a;
        a = temp;
    }
    m_state[0] += a;
    m_state[1] += b;
    m_state[2] += c;
    m_state[3] += d;
    m_state[4] += e;
}

void Sha1::Update(const void* data, std::uint32_t length)
{
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    // The count is in bits, so this is the number of bytes waiting in m_buffer: after 70 bytes it
    // is 560, giving 6.
    std::uint32_t index = (m_countLow >> 3) & 63;
    const std::uint32_t bits = length << 3;
    m_countLow += bits;
    // A sum below its addend has wrapped and carries one; the three bits lost by the shift are
    // added from length >> 29.
    if (m_countLow < bits)
    {
        ++m_countHigh;
    }
    m_countHigh += length >> 29;
    std::uint32_t i = 0;
    // With 60 bytes waiting and 10 arriving, 4 complete the block and the other 6 start the next
    // one.
    if (index + length > 63)
    {
        i = 64 - index;
        std::memcpy(m_buffer + index, bytes, i);
        Transform(m_buffer);
        for (; i + 63 < length; i += 64)
        {
            Transform(bytes + i);
        }
        index = 0;
    }
    if (length > i)
    {
        std::memcpy(m_buffer + index, bytes + i, length - i);
    }
}

void Sha1::Final()
{
    // The length is taken before padding, because the Update calls below advance the count.
    std::uint8_t length[8];
    for (int i = 0; i < 8; ++i)
    {
        const std::uint32_t word = i < 4 ? m_countHigh : m_countLow;
        length[i] = static_cast<std::uint8_t>(word >> ((3 - (i & 3)) * 8));
    }
    const std::uint8_t pad = 0x80;
    const std::uint8_t zero = 0;
    Update(&pad, 1);
    // Stops at 56 bytes into a block, leaving 8 for the length: a 3-byte message gets 0x80 and 52
    // zeros. The length then completes the block, which makes Update transform it.
    while ((m_countLow & 504) != 448)
    {
        Update(&zero, 1);
    }
    Update(length, 8);
    for (int i = 0; i < 20; ++i)
    {
        m_digest[i] = static_cast<std::uint8_t>(m_state[i >> 2] >> ((3 - (i & 3)) * 8));
    }
    std::memset(m_buffer, 0, sizeof(m_buffer));
    std::memset(m_state, 0, sizeof(m_state));
    m_countLow = 0;
    m_countHigh = 0;
}

void Sha1::Report(char* out) const
{
    char* end = out + std::strlen(out);
    for (int i = 0; i < 20; ++i)
    {
        // Size 4 fits a blank, two digits and the terminator, which the next pair overwrites.
        end += std::snprintf(end, 4, i == 0 ? "%02X" : " %02X", m_digest[i]);
    }
}

std::string Sha1::Report() const
{
    char text[kReportLength + 1] = {};
    Report(text);
    return text;
}

// Takes over the open file and closes it on success and failure alike. After a short read, part of
// the content may already be hashed.
bool Sha1::HashStream(std::FILE* file)
{
    std::fseek(file, 0, SEEK_END);
    const long end = std::ftell(file);
    std::fseek(file, 0, SEEK_SET);
    const std::uint32_t size = end > 0 ? static_cast<std::uint32_t>(end) : 0;
    std::uint8_t chunk[kChunkSize];
    bool ok = true;
    for (std::uint32_t i = 0; i < size / kChunkSize; ++i)
    {
        if (std::fread(chunk, 1, kChunkSize, file) != kChunkSize)
        {
            ok = false;
            break;
        }
        Update(chunk, kChunkSize);
    }
    const std::uint32_t rest = size % kChunkSize;
    if (ok && rest > 0)
    {
        ok = std::fread(chunk, 1, rest, file) == rest;
        Update(chunk, rest);
    }
    std::fclose(file);
    return ok;
}

bool Sha1::HashFile(const char* path)
{
    if (!path)
    {
        return false;
    }
    // Narrow paths are in the program's code page; the wide call resolves them.
    const std::wstring wide = ToWide(std::string(path));
    return HashFileW(wide.c_str());
}

bool Sha1::HashFileW(const wchar_t* path)
{
    if (!path)
    {
        return false;
    }
    std::FILE* file = _wfopen(path, L"rb");
    if (!file)
    {
        return false;
    }
    return HashStream(file);
}

bool HashFileSha1(std::string& out, const std::string& path)
{
    Sha1 sha;
    // out is written after success alone, so a failed read leaves its old text.
    if (!sha.HashFile(path.c_str()))
    {
        return false;
    }
    sha.Final();
    out = sha.Report();
    return true;
}

bool HashFileSha1W(std::string& out, const std::wstring& path)
{
    Sha1 sha;
    if (!sha.HashFileW(path.c_str()))
    {
        return false;
    }
    sha.Final();
    out = sha.Report();
    return true;
}

bool HashBufferSha1(const std::string& data, std::string& out)
{
    // Empty data is refused and out stays untouched, whereas an empty file does get a digest.
    if (data.empty())
    {
        return false;
    }
    Sha1 sha;
    sha.Update(data.data(), static_cast<std::uint32_t>(data.size()));
    sha.Final();
    out = sha.Report();
    return true;
}
