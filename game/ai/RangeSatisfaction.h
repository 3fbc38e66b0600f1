#pragma once
// The trapezoid rating of the environment controllers and the satisfactions: how well a value sits
// in the tolerated range [min, max], rising linearly across a band of width margin centred on min
// and falling across one centred on max.
#include <cstdint>

// 1 well inside the range, 0 beyond min - margin/2 and max + margin/2, linear on the shoulders,
// always within [0, 1]. A min above max narrows the range to min; the margin is kept within
// [0, max - min], and a margin of 0 is a plain inside-or-outside test including both bounds.
// A value that is no number rates 0 (it lies in no range), and so does a range whose bounds are
// none; a margin that is no number counts as none.
float RangeSatisfaction(float value, float margin, float min, float max);

// The same in integers: the half margin is margin / 2 rounded down, so a margin of 1 or less is a
// plain inside-or-outside test; the shoulders divide in float. Sums are formed in 64 bits, so
// bounds at the ends of the int range do not wrap.
float RangeSatisfactionInt(std::int32_t margin, std::int32_t min, std::int32_t value, std::int32_t max);
