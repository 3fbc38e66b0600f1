#pragma once
// Moves each particle by its velocity over the time since its last update and advances its clock.
#include "engine/particles/NiPSysModifier.h"

class NiPSysPositionModifier : public NiPSysModifier
{
    NI_DECLARE_TYPE_RECORD

public:
    static NiObject* CreateObject();
    NiPSysPositionModifier() = default;
    NiPSysPositionModifier(const char* name, std::uint32_t order) : NiPSysModifier(name, order) {}

    void StepParticles(float time, NiPSysData* data) override;

    NiObject* CloneInstance(CloneContext& context) override;
    void AddViewerStrings(NiViewerStringsArray& strings) const override;
};
