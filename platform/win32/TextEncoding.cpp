/*
 * Converts text between wide strings, whose elements hold whole code points, and UTF-8, UTF-16LE
 * or Windows-1252 bytes. The UTF-8 and UTF-16 readers and writers walk the input once, joining or
 * splitting surrogate pairs where needed. Malformed input does not stop a conversion: Utf8ToWide
 * falls back to Windows-1252 for single bytes, and unpaired surrogates are passed along. Both
 * directions of Windows-1252 share the one table for 0x80..0x9F, so a change there affects both.
 */
#include "platform/win32/TextEncoding.h"

#include <array>

namespace win32
{
namespace
{
// The 0x80..0x9F block of Windows-1252; the undefined positions map to themselves.
constexpr std::array<char16_t, 32> kHighBlock = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                                 0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                                 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                                 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// Writes one code point in one to four bytes, six bits in each continuation byte: 0x20AC becomes
// E2 82 AC. The caller must keep cp at or below 0x10FFFF, since the last branch has no check of
// its own.
void AppendUtf8(std::string& out, char32_t cp)
{
    if (cp < 0x80)
    {
        out.push_back(static_cast<char>(cp));
    }
    else if (cp < 0x800)
    {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
    else if (cp < 0x10000)
    {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
    else
    {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}
} // namespace

std::string WideToUtf8(const std::wstring& text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i)
    {
        char32_t cp = static_cast<char32_t>(text[i]);
        // Lone surrogates from UTF-16 data may sit in a wide string; join pairs, keep the rest.
        if (cp >= 0xD800 && cp < 0xDC00 && i + 1 < text.size())
        {
            char32_t low = static_cast<char32_t>(text[i + 1]);
            if (low >= 0xDC00 && low < 0xE000)
            {
                // Each half carries ten bits: 0xD83D and 0xDE00 give 0x10000 + 0xF400 + 0x200 =
                // 0x1F600. The extra step of i keeps the low half from being written again.
                cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
                ++i;
            }
        }
        // Values beyond Unicode, including negative wchar_t values after the cast, become the
        // replacement character.
        if (cp > 0x10FFFF)
        {
            cp = 0xFFFD;
        }
        AppendUtf8(out, cp);
    }
    return out;
}

// The lead byte tells how many continuation bytes must follow. When the sequence is cut short or
// broken, only the lead byte is taken as Windows-1252 and decoding resumes at the very next byte.
// The bytes E9 74 E9 therefore come out as "été", though they are not UTF-8.
std::wstring Utf8ToWide(const std::string& text)
{
    std::wstring out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size())
    {
        unsigned char c = static_cast<unsigned char>(text[i]);
        char32_t cp = 0;
        std::size_t extra = 0;
        if (c < 0x80)
        {
            cp = c;
        }
        else if ((c & 0xE0) == 0xC0)
        {
            cp = c & 0x1F;
            extra = 1;
        }
        else if ((c & 0xF0) == 0xE0)
        {
            cp = c & 0x0F;
            extra = 2;
        }
        else if ((c & 0xF8) == 0xF0)
        {
            cp = c & 0x07;
            extra = 3;
        }
        else
        {
            // Not UTF-8: take the byte as Windows-1252 so no input is lost.
            out.push_back(Cp1252ToWide(c));
            ++i;
            continue;
        }
        // Checks that the whole sequence lies inside the text before the loop below reads ahead.
        // For ASCII, extra is 0 and the test cannot succeed.
        if (i + extra >= text.size())
        {
            out.push_back(Cp1252ToWide(c));
            ++i;
            continue;
        }
        bool valid = true;
        for (std::size_t k = 1; k <= extra; ++k)
        {
            unsigned char cc = static_cast<unsigned char>(text[i + k]);
            // Continuation bytes have the form 10xxxxxx; anything else ends the sequence.
            if ((cc & 0xC0) != 0x80)
            {
                valid = false;
                break;
            }
            cp = (cp << 6) | (cc & 0x3F);
        }
        if (!valid)
        {
            out.push_back(Cp1252ToWide(c));
            ++i;
            continue;
        }
        out.push_back(static_cast<wchar_t>(cp));
        i += extra + 1;
    }
    return out;
}

std::wstring Utf16LeToWide(const std::uint8_t* bytes, std::size_t size)
{
    std::wstring out;
    const std::size_t units = size / 2;
    out.reserve(units);
    for (std::size_t i = 0; i < units; ++i)
    {
        // The low byte comes first, so the bytes AC 20 form 0x20AC whatever the byte order of the
        // host.
        char32_t unit = static_cast<char32_t>(bytes[2 * i] | (bytes[2 * i + 1] << 8));
        if (unit >= 0xD800 && unit < 0xDC00 && i + 1 < units)
        {
            char32_t low = static_cast<char32_t>(bytes[2 * i + 2] | (bytes[2 * i + 3] << 8));
            if (low >= 0xDC00 && low < 0xE000)
            {
                out.push_back(static_cast<wchar_t>(0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00)));
                ++i;
                continue;
            }
        }
        // A surrogate without its partner is stored as it is, so WideToUtf16Le can write the same
        // unit back.
        out.push_back(static_cast<wchar_t>(unit));
    }
    return out;
}

std::vector<std::uint8_t> WideToUtf16Le(const std::wstring& text)
{
    std::vector<std::uint8_t> out;
    out.reserve(text.size() * 2);
    auto put = [&out](std::uint32_t unit)
    {
        out.push_back(static_cast<std::uint8_t>(unit & 0xFF));
        out.push_back(static_cast<std::uint8_t>((unit >> 8) & 0xFF));
    };
    for (wchar_t ch : text)
    {
        std::uint32_t cp = static_cast<std::uint32_t>(ch);
        if (cp >= 0x10000 && cp <= 0x10FFFF)
        {
            // Splits the 20 bits left after the subtraction: 0x1F600 becomes 0xF600, whose upper
            // part 0x3D gives 0xD83D and lower part 0x200 gives 0xDE00.
            cp -= 0x10000;
            put(0xD800 + (cp >> 10));
            put(0xDC00 + (cp & 0x3FF));
        }
        else
        {
            put(cp & 0xFFFF);
        }
    }
    return out;
}

wchar_t Cp1252ToWide(unsigned char byte)
{
    if (byte >= 0x80 && byte < 0xA0)
    {
        return static_cast<wchar_t>(kHighBlock[byte - 0x80]);
    }
    return static_cast<wchar_t>(byte);
}

std::wstring Cp1252ToWide(const std::string& text)
{
    std::wstring out;
    out.reserve(text.size());
    for (char c : text)
    {
        out.push_back(Cp1252ToWide(static_cast<unsigned char>(c)));
    }
    return out;
}

// Codes below 0x80 and from 0xA0 to 0xFF equal their byte and skip the search. The rest are looked
// up by value: 0x20AC sits at index 0 and gives 0x80. A character not in the table, such as
// 0x0141, falls through to its low byte, 0x41.
unsigned char WideToCp1252(wchar_t ch)
{
    const auto cp = static_cast<std::uint32_t>(ch);
    if (cp >= 0x100 || (cp >= 0x80 && cp < 0xA0))
    {
        for (std::size_t i = 0; i < kHighBlock.size(); ++i)
        {
            if (kHighBlock[i] == cp)
            {
                return static_cast<unsigned char>(0x80 + i);
            }
        }
    }
    return static_cast<unsigned char>(cp & 0xFF);
}

// One byte is written per wide character, so the length stays the same and positions in both
// strings correspond.
std::string WideToCp1252(const std::wstring& text)
{
    std::string out;
    out.reserve(text.size());
    for (wchar_t ch : text)
    {
        out.push_back(static_cast<char>(WideToCp1252(ch)));
    }
    return out;
}
} // namespace win32
