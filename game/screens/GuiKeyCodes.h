#pragma once
// The GUI's key codes that the screens bind as hot keys, in one place: screen sources that each
// named them privately collided when compiled together.
#include <cstdint>

inline constexpr std::uint16_t kReturnKey = 13;
inline constexpr std::uint16_t kEscapeKey = 27;
