/*
 * Turns typed leaf values into text and text back into typed values. AppendValueText chooses the
 * form from what a stored XMLValue holds, while AppendTypedText and AppendTypedHex start from a
 * C++ value; they share the same helpers, so a scalar gets the same text either way. Reading goes
 * through ParseLeafValue, which hands numbers to ParseScalar and decodes texts and vectors itself.
 * Numbers sit in an XMLValue as one 64-bit raw word, filled by PackRaw and read by UnpackRaw. No
 * state is kept between calls, and writers append to the caller's string without clearing it.
 */
#include "base/utils/XMLLeaf.h"

#include "base/utils/XML.h"

#include "base/utils/FloatToString.h"
#include "platform/win32/TextEncoding.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>
#include <limits>
#include <type_traits>

namespace
{
constexpr char kHexDigits[] = "0123456789abcdef";

// Built at compile time and indexed by the unsigned character code: 0 to 15 for a digit of either
// case, -1 for everything else, so 'a' and 'A' both give 10.
constexpr auto kHexValues = []
{
    std::array<signed char, 256> values{};
    values.fill(-1);
    for (int digit = 0; digit < 10; ++digit)
    {
        values['0' + digit] = static_cast<signed char>(digit);
    }
    for (int digit = 0; digit < 6; ++digit)
    {
        values['a' + digit] = values['A' + digit] = static_cast<signed char>(10 + digit);
    }
    return values;
}();

// Pairs of hexadecimal digits into bytes, high digit first; false at the first non-digit.
bool DecodeHexPairs(const char* text, std::size_t pairs, std::uint8_t* out)
{
    for (std::size_t i = 0; i < pairs; ++i)
    {
        const int high = kHexValues[static_cast<unsigned char>(text[2 * i])];
        const int low = kHexValues[static_cast<unsigned char>(text[2 * i + 1])];
        // -1 has all bits set, so one test of the combined value catches a bad digit in either
        // place. Bytes before the bad pair have already been written to out.
        if ((high | low) < 0)
        {
            return false;
        }
        out[i] = static_cast<std::uint8_t>(high << 4 | low);
    }
    return true;
}

// A fixed list, so the result depends on no locale and a negative char is harmless, which isspace
// does not promise.
bool IsBlank(char ch)
{
    return ch == ' ' || ch == '\t' || ch == '\n' || ch == '\r' || ch == '\v' || ch == '\f';
}

// The first white-space separated token, as a stream's string extraction takes it.
std::string_view FirstToken(std::string_view text)
{
    std::size_t begin = 0;
    while (begin < text.size() && IsBlank(text[begin]))
    {
        ++begin;
    }
    std::size_t end = begin;
    while (end < text.size() && !IsBlank(text[end]))
    {
        ++end;
    }
    return text.substr(begin, end - begin);
}

// Copies the value's bytes to the start of a zeroed word, so the bytes it does not fill stay zero:
// a 16-bit -1 becomes 0xffff, not a sign-extended word. V must be trivially copyable and at most
// eight bytes.
template <class V> std::uint64_t PackRaw(const V& value)
{
    std::uint64_t raw = 0;
    std::memcpy(&raw, &value, sizeof(V));
    return raw;
}

// Reads back the leading bytes that PackRaw wrote, so V needs the same size and kind as the type
// that was stored; no conversion between number types happens here.
template <class V> V UnpackRaw(std::uint64_t raw)
{
    V value{};
    std::memcpy(&value, &raw, sizeof(V));
    return value;
}

// Decimal text without a terminating zero. Every integer type is widened to 64 bits first, so an
// 8-bit 65 gives "65" and not "A".
template <class V> void AppendNumber(std::string& out, V value)
{
    char buffer[64];
    std::to_chars_result result{};
    if constexpr (std::is_same_v<V, bool>)
    {
        out.push_back(value ? '1' : '0');
        return;
    }
    else if constexpr (std::is_same_v<V, float>)
    {
        out.append(buffer, FloatToChars(buffer, value));
        return;
    }
    else if constexpr (std::is_same_v<V, double>)
    {
        out.append(buffer, DoubleToChars(buffer, value));
        return;
    }
    else
    {
        // Chars are written as numbers, not as characters.
        using Wide = std::conditional_t<std::is_signed_v<V>, std::int64_t, std::uint64_t>;
        result = std::to_chars(buffer, buffer + sizeof(buffer), static_cast<Wide>(value));
    }
    out.append(buffer, result.ptr);
}

// A number as a stream's extraction reads it: leading white space, an optional sign, and as
// many characters as form the number.
template <class V> bool ParseNumber(std::string_view text, V& value)
{
    std::size_t i = 0;
    while (i < text.size() && IsBlank(text[i]))
    {
        ++i;
    }
    bool negative = false;
    // std::from_chars takes no plus sign, and the integer branch parses an unsigned magnitude, so
    // the sign is consumed here and applied afterwards.
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
    {
        negative = text[i] == '-';
        ++i;
    }
    const char* first = text.data() + i;
    const char* last = text.data() + text.size();
    if constexpr (std::is_same_v<V, bool>)
    {
        // Only the first character counts: "1" and "10" both give true, while "true" and "-1" are
        // refused.
        if (negative || first == last || (*first != '0' && *first != '1'))
        {
            return false;
        }
        value = *first == '1';
        return true;
    }
    else if constexpr (std::is_floating_point_v<V>)
    {
        V parsed{};
        // Characters after the number are ignored, so "1.5x" reads as 1.5. A number out of V's
        // range fails and leaves value untouched.
        const auto result = std::from_chars(first, last, parsed, std::chars_format::general);
        if (result.ec != std::errc())
        {
            return false;
        }
        value = negative ? -parsed : parsed;
        return true;
    }
    else
    {
        std::uint64_t magnitude = 0;
        const auto result = std::from_chars(first, last, magnitude);
        if (result.ec != std::errc())
        {
            return false;
        }
        if constexpr (std::is_signed_v<V>)
        {
            // The negative range reaches one further than the positive. For an 8-bit type the
            // limit is 127, or 128 after a minus sign: "-128" passes, and 0 - 128 wraps around and
            // narrows to -128, while "128" is refused.
            const auto limit = static_cast<std::uint64_t>(std::numeric_limits<V>::max()) + (negative ? 1 : 0);
            if (magnitude > limit)
            {
                return false;
            }
            value = negative ? static_cast<V>(0 - magnitude) : static_cast<V>(magnitude);
        }
        else
        {
            // The range check looks at the magnitude before the sign is applied: for an 8-bit type
            // "300" fails, while "-1" passes and becomes 255.
            if (magnitude > std::numeric_limits<V>::max())
            {
                return false;
            }
            // An unsigned extraction takes a minus sign as wrap-around.
            value = negative ? static_cast<V>(0 - magnitude) : static_cast<V>(magnitude);
        }
        return true;
    }
}

// Parses into a local first, so a text that holds no number leaves the data of out as it was.
template <XMLType T> bool ParseScalar(std::string_view text, XMLValue& out)
{
    XMLValueOf<T> value{};
    if (!ParseNumber(text, value))
    {
        return false;
    }
    StoreScalar<T>(out, value);
    return true;
}

// Blanks must be escaped because the reader keeps only the first white-space separated token: "a
// b" is written as "a%20b".
void AppendNarrow(std::string& out, const std::string& value)
{
    for (char ch : value)
    {
        if (ch == ' ')
        {
            out += "%20";
        }
        else
        {
            out.push_back(ch);
        }
    }
}

// The UTF-16 code units go out low byte first, four digits each: L"A" becomes "4100".
void AppendWide(std::string& out, const std::wstring& value)
{
    const std::vector<std::uint8_t> units = win32::WideToUtf16Le(value);
    AppendHexBytes(out, units.data(), units.size());
}

// The type alone decides how many bytes of the raw word count and whether they are signed; it must
// be the type the word was stored under. Long and Int are both read as 32 bits.
void AppendRawScalar(std::string& out, XMLType type, std::uint64_t raw)
{
    switch (type)
    {
    case XMLType::Long:
    case XMLType::Int:
        AppendNumber(out, UnpackRaw<std::int32_t>(raw));
        break;
    case XMLType::Short:
        AppendNumber(out, UnpackRaw<std::int16_t>(raw));
        break;
    case XMLType::Char:
        AppendNumber(out, UnpackRaw<std::int8_t>(raw));
        break;
    case XMLType::Float:
        AppendNumber(out, UnpackRaw<float>(raw));
        break;
    case XMLType::Double:
        AppendNumber(out, UnpackRaw<double>(raw));
        break;
    case XMLType::Bool:
        // Tests the low byte only, as LoadScalar does, and prints any non-zero byte as 1.
        AppendNumber(out, (raw & 0xff) != 0);
        break;
    case XMLType::ULong:
    case XMLType::UInt:
        AppendNumber(out, UnpackRaw<std::uint32_t>(raw));
        break;
    case XMLType::UShort:
        AppendNumber(out, UnpackRaw<std::uint16_t>(raw));
        break;
    case XMLType::UChar:
        AppendNumber(out, UnpackRaw<std::uint8_t>(raw));
        break;
    case XMLType::Int64:
        AppendNumber(out, UnpackRaw<std::int64_t>(raw));
        break;
    case XMLType::UInt64:
        AppendNumber(out, UnpackRaw<std::uint64_t>(raw));
        break;
    // Types that are not numbers add nothing, which leaves an empty value text.
    default:
        break;
    }
}
} // namespace

std::string ByteToHex(std::uint8_t byte)
{
    return std::string{kHexDigits[byte >> 4], kHexDigits[byte & 0xf]};
}

// Appends two digits per byte in memory order, so on a little-endian machine a 32-bit 1 becomes
// "01000000".
void AppendHexBytes(std::string& out, const void* bytes, std::size_t count)
{
    const auto* in = static_cast<const std::uint8_t*>(bytes);
    const std::size_t start = out.size();
    // Grows the string once and fills it in place, instead of pushing digit by digit; a count of
    // zero changes nothing.
    out.resize(start + 2 * count);
    char* target = out.data() + start;
    for (std::size_t i = 0; i < count; ++i)
    {
        target[2 * i] = kHexDigits[in[i] >> 4];
        target[2 * i + 1] = kHexDigits[in[i] & 0xf];
    }
}

// What the value holds decides the form, not its type; the type is needed only to read the raw
// word. A value with none of these four kinds of data adds nothing.
void AppendValueText(std::string& out, const XMLValue& value)
{
    if (const auto* elements = value.Elements())
    {
        AppendHexBytes(out, elements->data(), elements->size());
    }
    else if (const auto* text = value.Text())
    {
        AppendNarrow(out, *text);
    }
    else if (const auto* wide = value.WideText())
    {
        AppendWide(out, *wide);
    }
    else if (const auto* raw = value.Raw())
    {
        AppendRawScalar(out, value.type, *raw);
    }
}

void AppendLeafTag(std::string& out, std::string_view name, XMLType type, bool isVector)
{
    out.append(name);
    out.push_back('.');
    if (isVector)
    {
        out.push_back('v');
    }
    out.append(XMLTypeCodeText(type));
}

// Writes the leaf on one line with the same typed tag at both ends, such as
// "<name.code>text</name.code>". The name goes out as it stands, without escaping.
void XML::WriteLeaf(const XMLValue& value, std::string& out, std::string_view name)
{
    out.push_back('<');
    AppendLeafTag(out, name, value.type, value.isVector);
    out.push_back('>');
    AppendValueText(out, value);
    out += "</";
    AppendLeafTag(out, name, value.type, value.isVector);
    out += ">\n";
}

// The type and the vector mark are set before the text is examined, so after a false result out
// already carries them while its data was not replaced. Callers must not use out in that case.
bool ParseLeafValue(XMLType type, bool isVector, std::string_view text, XMLValue& out, XMLNodePool* pool)
{
    out.type = type;
    out.isVector = isVector;
    if (isVector)
    {
        // A size of zero marks a type that cannot be a vector element.
        const std::uint32_t size = XMLVectorElementSize(type);
        if (size == 0)
        {
            return false;
        }
        // Only whole elements are read. With four-byte elements, 20 digits give 20 / 8 = 2
        // elements from the first 16 digits, and the last four are ignored. An empty text gives an
        // empty vector, which counts as success.
        const std::size_t count = text.size() / (2 * size);
        XMLElementBytes bytes(count * size, XMLByteAllocator(pool));
        if (!DecodeHexPairs(text.data(), bytes.size(), bytes.data()))
        {
            return false;
        }
        // Any non-zero byte becomes 1, so every stored element is a valid bool.
        if (type == XMLType::Bool)
        {
            for (std::uint8_t& byte : bytes)
            {
                byte = byte != 0 ? 1 : 0;
            }
        }
        out.SetElements(std::move(bytes), pool);
        return true;
    }
    switch (type)
    {
    case XMLType::String:
    {
        // One pass, so a text of many blanks costs no more than any other.
        const std::string_view token = FirstToken(text);
        std::string value;
        value.reserve(token.size());
        for (std::size_t at = 0; at < token.size();)
        {
            // Without a further percent sign find returns npos, which the minimum turns into the
            // end of the token, so the rest is copied in one piece.
            const std::size_t percent = std::min(token.find('%', at), token.size());
            value.append(token.data() + at, percent - at);
            if (percent == token.size())
            {
                break;
            }
            // "a%20b" copies "a", adds a blank, skips three characters and goes on at "b". A
            // percent sign not followed by "20" is kept and only itself skipped; at the very end
            // of the token substr gives an empty view, so "50%" stays "50%".
            const bool blank = token.substr(percent + 1, 2) == "20";
            value.push_back(blank ? ' ' : '%');
            at = percent + (blank ? 3 : 1);
        }
        out.SetText(std::move(value), pool);
        return true;
    }
    case XMLType::WString:
    {
        const std::string_view token = FirstToken(text);
        // Whole code units only: four digits each.
        const std::size_t bytes = token.size() / 4 * 2;
        // Up to 256 bytes, which is 128 code units or 512 digits, are decoded on the stack; only
        // longer texts need the vector. The array is left unfilled because the decoder writes
        // every byte that is read later.
        std::array<std::uint8_t, 256> near;
        std::vector<std::uint8_t> far;
        std::uint8_t* units = near.data();
        if (bytes > near.size())
        {
            far.resize(bytes);
            units = far.data();
        }
        if (!DecodeHexPairs(token.data(), bytes, units))
        {
            return false;
        }
        out.SetWideText(win32::Utf16LeToWide(units, bytes), pool);
        return true;
    }
// One case for each number type in the list, so a type added there can be read without a change
// here.
#define MENAGERIE_PARSE_CASE(T)                                                                                        \
    case XMLType::T:                                                                                                   \
        return ParseScalar<XMLType::T>(text, out);
        MENAGERIE_XML_NUMBER_TYPES(MENAGERIE_PARSE_CASE)
#undef MENAGERIE_PARSE_CASE
    default:
        // Reached by types that are neither text nor in the number list; they have no scalar text
        // form.
        return false;
    }
}

// Sets type, mark and data together, so the three always agree. The pool matters only for the two
// text types; numbers fit in the raw word.
template <XMLType T> void StoreScalar(XMLValue& node, const XMLValueOf<T>& value, XMLNodePool* pool)
{
    node.type = T;
    node.isVector = false;
    if constexpr (T == XMLType::String)
    {
        node.SetText(value, pool);
    }
    else if constexpr (T == XMLType::WString)
    {
        node.SetWideText(value, pool);
    }
    else if constexpr (T == XMLType::Bool)
    {
        node.SetRaw(static_cast<std::uint64_t>(value ? 1 : 0));
    }
    else
    {
        node.SetRaw(PackRaw(value));
    }
}

// Gives an empty text or zero when the node holds another kind of data. The node's type is not
// checked: a stored float 1.0 read as Int gives its bits, 1065353216, so callers must ask for the
// type that was stored.
template <XMLType T> XMLValueOf<T> LoadScalar(const XMLValue& node)
{
    if constexpr (T == XMLType::String)
    {
        const auto* text = node.Text();
        return text ? *text : std::string();
    }
    else if constexpr (T == XMLType::WString)
    {
        const auto* text = node.WideText();
        return text ? *text : std::wstring();
    }
    else
    {
        const auto* raw = node.Raw();
        if (!raw)
        {
            return XMLValueOf<T>{};
        }
        if constexpr (T == XMLType::Bool)
        {
            return (*raw & 0xff) != 0;
        }
        else
        {
            return UnpackRaw<XMLValueOf<T>>(*raw);
        }
    }
}

template <XMLType T> void AppendTypedText(std::string& out, const XMLValueOf<T>& value)
{
    if constexpr (T == XMLType::String)
    {
        AppendNarrow(out, value);
    }
    else if constexpr (T == XMLType::WString)
    {
        AppendWide(out, value);
    }
    else
    {
        AppendNumber(out, value);
    }
}

// A 16-bit 258 is 0x0102 and is written as "0201". The two text types write nothing, since they
// cannot be vector elements.
template <XMLType T> void AppendTypedHex(std::string& out, const XMLValueOf<T>& value)
{
    if constexpr (T == XMLType::Bool)
    {
        out += value ? "01" : "00";
    }
    else if constexpr (T != XMLType::String && T != XMLType::WString)
    {
        AppendHexBytes(out, &value, sizeof(value));
    }
}

#define MENAGERIE_INSTANTIATE(T)                                                                                       \
    template void StoreScalar<XMLType::T>(XMLValue&, const XMLValueOf<XMLType::T>&, XMLNodePool*);                     \
    template XMLValueOf<XMLType::T> LoadScalar<XMLType::T>(const XMLValue&);                                           \
    template void AppendTypedText<XMLType::T>(std::string&, const XMLValueOf<XMLType::T>&);                            \
    template void AppendTypedHex<XMLType::T>(std::string&, const XMLValueOf<XMLType::T>&);
// The template bodies are visible only in this source file, so other files can link only against
// the types instantiated here.
MENAGERIE_XML_VALUE_TYPES(MENAGERIE_INSTANTIATE)
#undef MENAGERIE_INSTANTIATE
