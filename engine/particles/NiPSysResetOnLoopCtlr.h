#pragma once
// Empties its particle system when the controller's scaled time runs backwards, as at each turn of
// a looping animation.
#include "engine/main/core/NiTimeController.h"

#include <cfloat>

class NiPSysResetOnLoopCtlr : public NiTimeController
{
    NI_DECLARE_TYPE_RECORD

public:
    static NiObject* CreateObject();
    NiPSysResetOnLoopCtlr() = default;

    void UpdateAtTime(float time) override;
    bool TargetIsValid(const NiObjectNET* target) const override;

    NiObject* CloneInstance(CloneContext& context) override;
    void AddViewerStrings(NiViewerStringsArray& strings) const override;

private:
    // Not saved; a clone starts without one.
    float m_fLastScaledTime = -FLT_MAX;
};
