#pragma once
// The older form of roll: turns its target about its local Z axis by the angle of its float
// keys, on top of whatever rotation the target holds at that moment. Files of this form are
// converted into a roll sub-interpolator of a look-at interpolator after loading.
#include "engine/animation/NiFloatController.h"

class NiRollController : public NiFloatController
{
    NI_DECLARE_TYPE_RECORD

public:
    static NiObject* CreateObject();
    NiRollController() = default;

    void UpdateAtTime(float time) override;
    bool MovesTarget() const override { return true; }
    bool TargetIsValid(const NiObjectNET* target) const override;

    NiObject* CloneInstance(CloneContext& context) override;
    void AddViewerStrings(NiViewerStringsArray& strings) const override;
};

using NiRollControllerPtr = NiPointer<NiRollController>;
