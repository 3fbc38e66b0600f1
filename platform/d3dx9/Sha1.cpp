/*
 * Computes a SHA-1 digest of a string in one call. A padded copy of the input is cut into 64-byte
 * blocks, and each block is mixed into five running words that are finally printed as hex.
 */
#include "platform/d3dx9/Sha1.h"

#include <cstdint>
#include <cstdio>

namespace d3dx9
{
namespace
{
std::uint32_t Rotl(std::uint32_t v, int n)
{
    // n must lie between 1 and 31, since a shift by 32 is undefined; the calls here use 1, 5 and
    // 30.
    return (v << n) | (v >> (32 - n));
}
} // namespace

std::string Sha1Hex(const std::string& data)
{
    std::uint32_t h[5] = {0x67452301u, 0xEFCDAB89u, 0x98BADCFEu, 0x10325476u, 0xC3D2E1F0u};
    std::string message = data;
    const std::uint64_t bitLength = static_cast<std::uint64_t>(data.size()) * 8;
    message += static_cast<char>(0x80);
    // Leaves 8 bytes of the last block for the length. A 3-byte input grows to 56 and then 64
    // bytes; a 56-byte input needs a second block and ends at 128.
    while (message.size() % 64 != 56)
    {
        message += '\0';
    }
    for (int i = 7; i >= 0; --i)
    {
        message += static_cast<char>((bitLength >> (i * 8)) & 0xFF);
    }
    for (std::size_t chunk = 0; chunk < message.size(); chunk += 64)
    {
        std::uint32_t w[80];
        for (int i = 0; i < 16; ++i)
        {
            const auto* p = reinterpret_cast<const unsigned char*>(message.data() + chunk + i * 4);
            // Words are read high byte first on any host. The unsigned pointer keeps bytes of 0x80
            // and above from being sign-extended.
            w[i] = (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) | p[3];
        }
        for (int i = 16; i < 80; ++i)
        {
            w[i] = Rotl(w[i - 3] ^ w[i - 8] ^ w[i - 14] ^ w[i - 16], 1);
        }
        std::uint32_t a = h[0], b = h[1], c = h[2], d = h[3], e = h[4];
        for (int i = 0; i < 80; ++i)
        {
            std::uint32_t f;
            std::uint32_t k;
            if (i < 20)
            {
                f = (b & c) | (~b & d);
                k = 0x5A827999u;
            }
            else if (i < 40)
            {
                f = b ^ c ^ d;
                k = 0x6ED9EBA1u;
            }
            else if (i < 60)
            {
                f = (b & c) | (b & d) | (c & d);
                k = 0x8F1BBCDCu;
            }
            else
            {
                f = b ^ c ^ d;
                k = 0xCA62C1D6u;
            }
            const std::uint32_t temp = Rotl(a, 5) + f + e + k + w[i];
            e = d;
            d = c;
            c = Rotl(b, 30);
            b = a;
            a = temp;
        }
        // Adding to the earlier words chains the blocks, so their order affects the digest.
        h[0] += a;
        h[1] += b;
        h[2] += c;
        h[3] += d;
        h[4] += e;
    }
    char out[41];
    std::snprintf(out, sizeof out, "%08x%08x%08x%08x%08x", h[0], h[1], h[2], h[3], h[4]);
    return out;
}
} // namespace d3dx9
