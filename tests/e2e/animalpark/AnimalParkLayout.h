#pragma once
// The animal list's park: the bundled free-play park with a tiger and a leopard beside the lion in
// its enclosure, the three named by the player (the names a load keeps), so that the list's name
// order is known beforehand. Shared by the tool that writes the park and the test that sorts it.
namespace animalpark
{
// The names in the order the name sort puts them: ascending the leopard's comes first, descending
// the tiger's.
inline constexpr const char* kLeopardName = "Amber";
inline constexpr const char* kLionName = "Bruno";
inline constexpr const char* kTigerName = "Zola";
// Where the two newcomers stand from the enclosure's middle (the lion stands 300 west and 300 north
// of it, the feeder 300 east, the keeper 300 south).
inline constexpr float kTigerOffsetX = -400.0f;
inline constexpr float kTigerOffsetY = -400.0f;
inline constexpr float kLeopardOffsetX = 300.0f;
inline constexpr float kLeopardOffsetY = 400.0f;
} // namespace animalpark
