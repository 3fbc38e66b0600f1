/*
 * Feeds a generated lexer from bytes held in memory and turns matched text into numbers. The lexer
 * state is made at the first token request and destroyed on reset, on failure or with the scanner.
 * A failure is remembered and looks like the end of input to the parser, so the driver has to ask
 * for it before the next reset.
 */
#include "engine/shaderlibs/nsf/NSFScanner.h"

#include "engine/shaderlibs/nsf/NSFLexerBridge.h"

#include <algorithm>
#include <cfloat>
#include <charconv>
#include <cstring>
#include <limits>
#include <system_error>

NSFScanner::NSFScanner() = default;

NSFScanner::~NSFScanner()
{
    NSFLexerDestroy(m_pkScanner);
}

void NSFScanner::SetInput(const std::string& sourceName, std::vector<char> bytes)
{
    // Reset comes first because it clears the byte buffer; after the assignment it would drop the
    // new input.
    Reset();
    m_kSourceName = sourceName;
    m_kBytes = std::move(bytes);
    m_iLine = 1;
}

void NSFScanner::EnsureScanner()
{
    if (!m_pkScanner)
    {
        m_pkScanner = NSFLexerCreate(this);
    }
}

int NSFScanner::NextToken(NSFTokenValue& value)
{
    // The caller may pass the same value again, so a text left from the previous token is freed
    // here.
    value.text.reset();
    if (m_bFailed)
    {
        // Token 0 also means the end of input, so the parser stops normally and HasFailed tells
        // the two apart.
        return 0;
    }
    EnsureScanner();
    if (!m_pkScanner)
    {
        Fail("scanner state could not be made");
        return 0;
    }
    try
    {
        const int token = NSFLexerNext(&value, m_pkScanner);
        return token;
    }
    catch (const NSFScannerOverflow& overflow)
    {
        Fail(overflow.what());
    }
    catch (const std::bad_alloc&)
    {
        Fail("fatal error - scanner input buffer overflow");
    }
    // The half-advanced state is of no further use.
    NSFLexerDestroy(m_pkScanner);
    m_pkScanner = nullptr;
    return 0;
}

const char* NSFScanner::GetTokenText() const
{
    return m_pkScanner ? NSFLexerText(m_pkScanner) : "";
}

// The line number and source name survive a reset; only SetInput replaces them.
void NSFScanner::Reset()
{
    NSFLexerDestroy(m_pkScanner);
    m_pkScanner = nullptr;
    m_kBytes.clear();
    m_kBytes.shrink_to_fit();
    m_uiPosition = 0;
    m_bInputEnded = false;
    ClearFailure();
}

void NSFScanner::Fail(const char* message)
{
    // The first failure wins; later ones do not overwrite its message.
    if (!m_bFailed)
    {
        m_bFailed = true;
        m_kFailure = message ? message : "";
    }
}

void NSFScanner::ClearFailure()
{
    m_bFailed = false;
    m_kFailure.clear();
}

std::size_t NSFScanner::ReadInput(char* buffer, std::size_t size)
{
    // Once the end is flagged it stays so until Reset, even when bytes remain behind a 0xFF. The
    // bytes 'a' 'b' 0xFF 'c' give 2 on the first call with a large enough buffer, then 0.
    if (m_bInputEnded || m_uiPosition >= m_kBytes.size())
    {
        m_bInputEnded = true;
        return 0;
    }
    const std::size_t available = std::min(size, m_kBytes.size() - m_uiPosition);
    const char* start = m_kBytes.data() + m_uiPosition;
    const void* stop = std::memchr(start, 0xFF, available);
    std::size_t count = available;
    if (stop)
    {
        count = static_cast<std::size_t>(static_cast<const char*>(stop) - start);
        m_bInputEnded = true;
    }
    std::memcpy(buffer, start, count);
    m_uiPosition += count;
    return count;
}

namespace
{
// Digits from the start of the text; the value saturates at the limit.
std::uint64_t SaturatingDigits(const char*& text, std::uint64_t limit)
{
    std::uint64_t value = 0;
    for (; *text >= '0' && *text <= '9'; ++text)
    {
        // Clamping at each digit keeps value * 10 far below the 64-bit range however long the
        // number is. The loop still consumes the remaining digits, which lets ConvertVersion find
        // the point behind them.
        value = std::min<std::uint64_t>(limit, value * 10 + static_cast<std::uint64_t>(*text - '0'));
    }
    return value;
}
} // namespace

std::int32_t NSFScanner::ConvertInt(const char* text)
{
    bool negative = false;
    if (*text == '+' || *text == '-')
    {
        negative = *text == '-';
        ++text;
    }
    // The negative range is one larger, so "-2147483648" converts exactly while "2147483648"
    // becomes 2147483647. Negating in 64 bits avoids overflow for the lowest value.
    const std::uint64_t limit = negative ? 0x80000000ull : 0x7FFFFFFFull;
    const std::uint64_t magnitude = SaturatingDigits(text, limit);
    return negative ? static_cast<std::int32_t>(-static_cast<std::int64_t>(magnitude))
                    : static_cast<std::int32_t>(magnitude);
}

float NSFScanner::ConvertFloat(const char* text)
{
    // The sign is taken off by hand because std::from_chars accepts no leading plus.
    bool negative = false;
    if (*text == '+' || *text == '-')
    {
        negative = *text == '-';
        ++text;
    }
    float value = 0.0f;
    const char* end = text + std::strlen(text);
    const auto result = std::from_chars(text, end, value);
    if (result.ec == std::errc::result_out_of_range)
    {
        // Too large saturates; too small to be told from zero is zero. The text is digits, a
        // point, digits and an optional exponent: it is large when a digit before the point is
        // not 0 or the exponent is positive.
        const char* exponent = std::strpbrk(text, "eE");
        bool tooLarge = exponent && exponent[1] != '-';
        for (const char* c = text; *c >= '0' && *c <= '9'; ++c)
        {
            tooLarge = tooLarge || *c != '0';
        }
        value = tooLarge ? FLT_MAX : 0.0f;
    }
    return negative ? -value : value;
}

std::uint32_t NSFScanner::ConvertHex(const char* text, std::size_t length)
{
    std::uint32_t value = 0;
    std::uint32_t weight = 1;
    // Works from the last digit back to the x: "0x1F" gives 15 * 1 + 1 * 16 = 31. After eight
    // digits the weight has wrapped to 0, so higher digits add nothing.
    for (std::size_t i = length; i > 0; --i)
    {
        const char c = text[i - 1];
        if (c == 'x' || c == 'X')
        {
            break;
        }
        std::uint32_t digit = 0;
        if (c >= 'a' && c <= 'f')
        {
            digit = static_cast<std::uint32_t>(c - 'a' + 10);
        }
        else if (c >= 'A' && c <= 'F')
        {
            digit = static_cast<std::uint32_t>(c - 'A' + 10);
        }
        else
        {
            digit = static_cast<std::uint32_t>(c - '0');
        }
        value += digit * weight;
        weight *= 16u;
    }
    return value;
}

std::uint32_t NSFScanner::ConvertVersion(const char* text)
{
    const std::uint32_t major = static_cast<std::uint32_t>(SaturatingDigits(text, 0xFFFFFFFFull));
    if (*text == '.')
    {
        ++text;
    }
    const std::uint32_t minor = static_cast<std::uint32_t>(SaturatingDigits(text, 0xFFFFFFFFull));
    // Packs major and minor under a fixed upper half: "1.1" gives 0xFFFFFE01 shifted to
    // 0xFFFE0100, then 0xFFFE0101. A text without a point has minor 0.
    return ((major | 0xFFFFFE00u) << 8) | minor;
}

int NSFNextToken(NSFScanner& scanner, NSFTokenValue& value)
{
    return scanner.NextToken(value);
}

std::int32_t NSFLineNumber(const NSFScanner& scanner)
{
    return scanner.GetLineNumber();
}

void NSFResetScanner(NSFScanner& scanner)
{
    scanner.Reset();
}
