#pragma once
// The minimal speed scale ("SCALEMINSPEED") of a ride: every press steps at once by 1.0, never
// below 1.0 and never above the largest "MAXACCELERATION" of the ride's open non-vehicle items;
// the ride then recomputes its mounted limits. No repeat: its buttons are hidden once shown.
#include "game/screens/SpinControl.h"

class GameObjectPtr;

namespace gui
{
class SpinControlScaleMinSpeed : public SpinControl
{
public:
    using SpinControl::SpinControl;

    void StartIncrease() override;
    void StartDecrease() override;
    // Without the object (or its "SCALEMINSPEED"), false; otherwise the scale cut to its
    // maximum, the text "<scale>x", true.
    bool ApplyStep() override;
    virtual std::int32_t GetStepSize() { return 1; }

    // The object with the stored id when it has the float "SCALEMINSPEED"; false otherwise.
    bool GetScaledObject(GameObjectPtr& object) const;
    // 1.0, or the largest "MAXACCELERATION" above it of the open, non-vehicle inventory items.
    static float GetMaxScaleMinSpeed(GameObjectPtr& object);
    // Zeroes "MAXMOUNTEDVELOCITY" and "MAXMOUNTEDACCELERATION" where present.
    void ResetMountedLimits();

protected:
    void RefreshButtons() override;
};
} // namespace gui
