#include "base/utils/XMLTypes.h"

namespace
{
constexpr std::string_view kCodeTexts[] = {"",  "",   "l",  "s",  "c", "f",  "d",  "st", "wst",
                                           "b", "ul", "us", "uc", "i", "ui", "ll", "ull"};
constexpr std::uint32_t kElementSizes[] = {0, 0, 4, 2, 1, 4, 8, 0, 0, 1, 4, 2, 1, 4, 4, 8, 8};
} // namespace

std::string_view XMLTypeCodeText(XMLType type)
{
    const auto code = static_cast<std::size_t>(type);
    return code < std::size(kCodeTexts) ? kCodeTexts[code] : std::string_view();
}

XMLType XMLTypeFromCodeText(std::string_view text)
{
    // Every leaf of a document passes here: a few comparisons instead of a search of the table.
    const auto is = [text](const char* code) { return text == code; };
    switch (text.size())
    {
    case 1:
        switch (text[0])
        {
        case 'l':
            return XMLType::Long;
        case 's':
            return XMLType::Short;
        case 'c':
            return XMLType::Char;
        case 'f':
            return XMLType::Float;
        case 'd':
            return XMLType::Double;
        case 'b':
            return XMLType::Bool;
        case 'i':
            return XMLType::Int;
        default:
            return XMLType::None;
        }
    case 2:
        return is("st")   ? XMLType::String
               : is("ul") ? XMLType::ULong
               : is("us") ? XMLType::UShort
               : is("uc") ? XMLType::UChar
               : is("ui") ? XMLType::UInt
               : is("ll") ? XMLType::Int64
                          : XMLType::None;
    case 3:
        return is("wst") ? XMLType::WString : is("ull") ? XMLType::UInt64 : XMLType::None;
    default:
        return XMLType::None;
    }
}

std::uint32_t XMLVectorElementSize(XMLType type)
{
    const auto code = static_cast<std::size_t>(type);
    return code < std::size(kElementSizes) ? kElementSizes[code] : 0;
}

XMLNodeMap* XMLValue::Children() const
{
    const auto* children = std::get_if<XMLChildMap>(&data);
    return children ? children->get() : nullptr;
}

std::vector<std::uint8_t>* XMLValue::Elements()
{
    return std::get_if<std::vector<std::uint8_t>>(&data);
}

const std::vector<std::uint8_t>* XMLValue::Elements() const
{
    return std::get_if<std::vector<std::uint8_t>>(&data);
}
