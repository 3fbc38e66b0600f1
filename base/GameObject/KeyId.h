#pragma once
// A game-object variable is addressed by the dense id of its key name (see KeyRegistry).
#include <cstdint>

using KeyId = std::uint32_t;
