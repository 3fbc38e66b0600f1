#pragma once
// What the click road's park has besides the bundled free-play park: a second kiosk behind the sandy
// clearing, right of the window's middle in the start camera's view, and a park bench beside it that
// a bench in hand is refused on, both clear of the places the road's clicks use. Shared by the tool
// that writes the park and the test.
namespace clickroadpark
{
// The free-play park's middle (four tiles of 31 cells of 200).
inline constexpr float kMiddle = 12400.0f;
// The kiosk's middle: a cell's middle, its 400 by 400 footprint east of the grid points the road's
// ground checks read.
inline constexpr float kKioskX = kMiddle + 1300.0f;
inline constexpr float kKioskY = kMiddle - 500.0f;
// The bench's middle, a cell's middle north of the kiosk, 400 behind the cell the road's bench is
// placed on.
inline constexpr float kBenchX = kMiddle + 1100.0f;
inline constexpr float kBenchY = kMiddle + 100.0f;
} // namespace clickroadpark
