#pragma once
// The availability passes of the goods and upgrades screens look at the levels whole steps
// below a row's level, nearest first. Walking the keys that exist, rather than counting down by
// one, keeps a huge or infinite level (a damaged type) from stalling the screen.
#include <cmath>
#include <cstdint>
#include <iterator>
#include <map>

// Calls `visit(lowerLevel, count)` for each key of `counts` above 0 that lies a whole number of
// steps below `level`, nearest first, until it answers true.
template <class Visit> void ForEachWholeStepBelow(const std::map<float, std::int32_t>& counts, float level, Visit visit)
{
    if (!std::isfinite(level))
    {
        return;
    }
    for (auto it = std::make_reverse_iterator(counts.lower_bound(level)); it != counts.rend() && it->first > 0.0f; ++it)
    {
        const float steps = level - it->first;
        if (steps == std::trunc(steps) && visit(it->first, it->second))
        {
            return;
        }
    }
}
