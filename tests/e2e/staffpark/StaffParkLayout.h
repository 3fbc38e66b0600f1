#pragma once
// Where the staff park has its staff, their jobs and its clock: the free-play park as it is
// bundled, with a cleaner beside a dropped cup, a gardener beside a patch of dry lawn, a mechanic
// at a worn-down toilet block, another beside the park train's broken-down station, a
// veterinarian in the lions' enclosure with its lion ill with flu, and the park clock in the
// middle of the start camera's view, its face turned to it.
// Shared by the tool that writes the park and the test that runs it.
namespace staffpark
{
// The free-play park's middle (four tiles of 31 cells of 200).
inline constexpr float kMiddle = 12400.0f;
// The clock stands in the sandy clearing at the middle; the start camera looks along +x from
// x = 10900, and the clock's face (its -y side) is turned to -x by a quarter turn.
inline constexpr float kClockX = kMiddle;
inline constexpr float kClockY = kMiddle;
inline constexpr float kClockHeading = 1.5707964f;
// The cup on the grass south-west of the clearing, the cleaner 300 west of it.
inline constexpr float kCupX = kMiddle - 700.0f;
inline constexpr float kCupY = kMiddle - 1700.0f;
// The dry lawn: a square of "lawndry" (irrigation 0.2, below the gardener's 0.25) 600 on a side,
// the gardener 300 west of its middle.
inline constexpr float kLawnX = kMiddle - 700.0f;
inline constexpr float kLawnY = kMiddle - 2700.0f;
inline constexpr float kLawnHalf = 300.0f;
// The toilet block on the grass south-east of the clearing, the mechanic 400 south of it; the
// second mechanic 600 east of the train station (outside the loop of its track, as
// tools/levelterrain lays it); the veterinarian stands in the lions' enclosure, 300 north of its
// middle (the enclosure as tools/levelterrain places it).
inline constexpr float kToiletsX = kMiddle + 700.0f;
inline constexpr float kToiletsY = kMiddle - 1700.0f;
inline constexpr float kMechanicOffsetY = -400.0f;
inline constexpr float kStationMechanicOffsetX = 600.0f;
inline constexpr float kEnclosureX = kMiddle - 3200.0f;
inline constexpr float kEnclosureY = kMiddle + 3200.0f;
// The wear the toilet block and the train station start with (fully worn: broken down) and the
// disease of the lion.
inline constexpr float kToiletsWear = 1.0f;
inline constexpr float kStationWear = 1.0f;
inline constexpr const char* kLionDisease = "flu";
} // namespace staffpark
