#include "game/build/PlacementHint.h"

#include "game/screens/GuiOperatorsGuide.h"

const wchar_t* PlacementHintLabel(PlacementHint hint)
{
    // The hints are the guide's message codes; it keeps their labels.
    const wchar_t* label = GuiOperatorsGuide::MessageLabel(static_cast<std::int32_t>(hint));
    return label ? label : L"";
}

std::int32_t TradeBuildErrorOf(PlacementHint hint)
{
    switch (hint)
    {
    case PlacementHint::kBuildOnGround:
    case PlacementHint::kBuildInsidePark:
    case PlacementHint::kBuildOnFlatGround:
    case PlacementHint::kBlockedAcquirement:
    case PlacementHint::kNotEnoughSpace:
    case PlacementHint::kCollider:
    case PlacementHint::kRailTooLong:
    case PlacementHint::kRailTooSteep:
    case PlacementHint::kRailTooSharp:
        // The same codes up to the sharp bend; a blocked account is the panel's lack of money.
        return static_cast<std::int32_t>(hint);
    case PlacementHint::kRailDecoration:
        return 10;
    case PlacementHint::kWaterTooDeep:
        return 11;
    default:
        return 0;
    }
}
