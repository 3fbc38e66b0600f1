/*
 * Steps small at first, then large, with CountedStep making the choice.
 */
#include "game/screens/SpinControlStartCredits.h"

namespace gui
{
std::int32_t SpinControlStartCredits::GetStepSize()
{
    return CountedStep(1000, 10000);
}
} // namespace gui
