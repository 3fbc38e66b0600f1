#pragma once
// Light from everywhere; its placement does not matter, so updates leave its revision alone.
#include "engine/main/scene/NiLight.h"

class NiAmbientLight : public NiLight
{
    NI_DECLARE_TYPE_RECORD

public:
    static NiObject* CreateObject();
    std::int32_t GetEffectType() const override { return AMBIENT_LIGHT; }
    NiObject* CloneInstance(CloneContext& context) override;
    void AddViewerStrings(NiViewerStringsArray& strings) const override;
};
