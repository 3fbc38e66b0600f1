#pragma once
// Where the object park has what its runs click: the free-play park as it is bundled, its lions'
// enclosure made small and moved into the start camera's view beyond the sandy clearing, and a
// kiosk set up as the bundled one (its goods at their default fees, the first on sale) in front of
// the clearing, both clear of the window's corners and of each other. Shared by the tool that
// writes the park and the tests that run it.
namespace objectpark
{
// The free-play park's middle (four tiles of 31 cells of 200).
inline constexpr float kMiddle = 12400.0f;
// The enclosure's middle and half its side (the least fence ring): its lion stands 300 west and
// 300 north of the middle, which the start camera (along +x from x = 10900) sees left of the
// window's middle.
inline constexpr float kEnclosureOffsetX = 800.0f;
inline constexpr float kEnclosureOffsetY = 300.0f;
inline constexpr float kEnclosureHalfSide = 400.0f;
// The kiosk south-west of the enclosure, right of the window's middle.
inline constexpr float kKioskX = kMiddle - 300.0f;
inline constexpr float kKioskY = kMiddle - 500.0f;
} // namespace objectpark
