#pragma once
// The operator's guide's build hints, each shown as the language text of its label.
#include <cstdint>

enum class PlacementHint : std::int32_t
{
    kToolHelp = 0,
    kBuildOnGround = 1,
    kBuildInsidePark = 2,
    kBuildOnFlatGround = 3,
    kBlockedAcquirement = 4,
    kNotEnoughSpace = 5,
    kCollider = 6,
    kRailTooLong = 7,
    kRailTooSteep = 8,
    kRailTooSharp = 9,
    kRailTooHigh = 10,
    kRailDecoration = 11,
    kWaterTooDeep = 12,
    kNotOnBorder = 13,
};

// The language label of a hint; empty for the tool's help.
const wchar_t* PlacementHintLabel(PlacementHint hint);

// The trade shop information panel's build error of a hint (its codes 1 to 11); 0 for the tool's
// help and for the hints the panel has no message of its own for.
std::int32_t TradeBuildErrorOf(PlacementHint hint);
