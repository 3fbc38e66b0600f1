#pragma once
// The start credits of the map selections: the control holds no value, its owner reads the
// direction and GetStepSize on each tick (1000 for ten ticks after a press, then 10000).
#include "game/screens/SpinControl.h"

namespace gui
{
class SpinControlStartCredits : public SpinControl
{
public:
    using SpinControl::IsDecreasing;
    using SpinControl::IsIncreasing;
    using SpinControl::SpinControl;

    virtual std::int32_t GetStepSize();
};
} // namespace gui
