#pragma once
// Mesh positions are whole units taken by flooring. A float quarter turn's cosine is not exactly
// zero: it leaves a residue of about 1e-7 per unit, which would floor a step straight along an
// axis into the neighbouring unit. Values this close to a whole unit are taken as that unit.
#include <cmath>

inline double SnapToWhole(double value)
{
    const double whole = std::round(value);
    return std::fabs(value - whole) < 1.0e-4 ? whole : value;
}
