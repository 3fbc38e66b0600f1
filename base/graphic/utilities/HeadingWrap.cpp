#include "base/graphic/utilities/HeadingWrap.h"

#include "engine/main/math/EngineMath.h"

#include <cmath>

namespace
{
// Up to this many turns the heading is brought in by adding, as a graphic always did.
constexpr float kAddedTurns = 64.0f;
} // namespace

float WrapHeading(float heading, bool& finite)
{
    finite = std::isfinite(heading);
    if (!finite)
    {
        return 0.0f;
    }
    const float turn = EngineMathConstants::TwoPi;
    if (heading < -kAddedTurns * turn)
    {
        heading = std::fmod(heading, turn);
    }
    while (heading < 0.0f)
    {
        heading += turn;
    }
    return heading;
}
