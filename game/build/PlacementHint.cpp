#include "game/build/PlacementHint.h"

#include <array>

const wchar_t* PlacementHintLabel(PlacementHint hint)
{
    static constexpr std::array<const wchar_t*, 14> kLabels = {
        L"",
        L"buildonground",
        L"buildinsidepark",
        L"buildonflatground",
        L"blockedacquirement",
        L"buildnotenoughspace",
        L"buildcollider",
        L"buildrailtoolong",
        L"buildrailtoosteep",
        L"buildrailtoosharp",
        L"buildrailtoohigh",
        L"buildraildecoration",
        L"watertoodeep",
        L"notonborder",
    };
    const auto index = static_cast<std::size_t>(hint);
    return index < kLabels.size() ? kLabels[index] : L"";
}
