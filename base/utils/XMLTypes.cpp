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
    for (std::size_t code = 2; code < std::size(kCodeTexts); ++code)
    {
        if (kCodeTexts[code] == text)
        {
            return static_cast<XMLType>(code);
        }
    }
    return XMLType::None;
}

std::uint32_t XMLVectorElementSize(XMLType type)
{
    const auto code = static_cast<std::size_t>(type);
    return code < std::size(kElementSizes) ? kElementSizes[code] : 0;
}

XMLNodeMap* XMLValue::Children() const
{
    const auto* children = std::get_if<std::unique_ptr<XMLNodeMap>>(&data);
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
