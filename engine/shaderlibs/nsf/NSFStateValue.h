#pragma once
// A state and value read by one texture-stage, sampler or render-state line; `set` is false for
// lines whose value is an attribute name (they set nothing).
#include <cstdint>

struct NSFStateValue
{
    std::uint32_t state;
    std::uint32_t value;
    bool set;
};
