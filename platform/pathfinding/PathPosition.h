#pragma once
// A position on the path-finding mesh in whole mesh units; cell -1 is off the mesh.
#include <cstdint>

struct cPosition
{
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t cell = -1;

    friend bool operator==(const cPosition&, const cPosition&) = default;
};
