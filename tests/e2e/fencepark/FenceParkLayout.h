#pragma once
// Where the fence milestone's park has its things, shared by the level tool and the test: world
// units, a cell is 200 wide and the park's middle lies at kMiddle on both axes.
#include <cstdint>

namespace fencepark
{
inline constexpr int kTiles = 4;
inline constexpr float kMiddle = 12800.0f;
// The start camera looks along the x axis from this y.
inline constexpr float kAcross = kMiddle - 400.0f;
// The money in the account when the park opens.
inline constexpr std::int64_t kDeposit = 100000;
// The bush stands on the line of the enclosure's far side, between two of its posts.
inline constexpr float kBushX = kMiddle + 800.0f;
inline constexpr float kBushY = kAcross + 200.0f;
// The enclosure's side that takes the gate (its third, on the line y = kGateSideY) is level from
// x = kGateSideFromX to kGateSideToX.
inline constexpr float kGateSideY = kAcross + 400.0f;
inline constexpr float kGateSideFromX = kMiddle;
inline constexpr float kGateSideToX = kMiddle + 800.0f;
} // namespace fencepark
