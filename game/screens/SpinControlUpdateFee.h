#pragma once
// The admission fee ("FEE") of a game object, between 0 and its "MAXFEE": steps of 1 for the
// first ten ticks after a press, 5 afterwards.
#include "game/screens/SpinControl.h"

namespace gui
{
class SpinControlUpdateFee : public SpinControl
{
public:
    using SpinControl::SpinControl;

    // Without the object or its "FEE", false and nothing touched.
    bool ApplyStep() override;
    virtual std::int32_t GetStepSize();

protected:
    // Both buttons enabled, then the one at a limit disabled and its direction dropped.
    void RefreshButtons() override;
};
} // namespace gui
