#pragma once
// Advances its particle system with the controller's scaled time. It keeps itself last in the
// system's controller list, so the step sees what every other controller of the system set in the
// same scene update.
#include "engine/main/core/NiTimeController.h"

class NiPSysUpdateCtlr : public NiTimeController
{
    NI_DECLARE_TYPE_RECORD

public:
    static NiObject* CreateObject();
    NiPSysUpdateCtlr() = default;

    void UpdateAtTime(float time) override;
    void BindTarget(NiObjectNET* target) override;
    bool TargetIsValid(const NiObjectNET* target) const override;

    NiObject* CloneInstance(CloneContext& context) override;
    void AddViewerStrings(NiViewerStringsArray& strings) const override;
};

using NiPSysUpdateCtlrPtr = NiPointer<NiPSysUpdateCtlr>;
