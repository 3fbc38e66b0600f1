#pragma once
// Parallel light along the world direction of its local +X axis.
#include "engine/main/scene/NiLight.h"

class NiDirectionalLight : public NiLight
{
    NI_DECLARE_TYPE_RECORD

public:
    static NiObject* CreateObject();
    std::int32_t GetEffectType() const override { return DIR_LIGHT; }
    const NiPoint3& GetWorldDirection() const { return m_kWorldDir; }
    void UpdateWorldTransform() override;
    NiObject* CloneInstance(CloneContext& context) override;
    void AddViewerStrings(NiViewerStringsArray& strings) const override;

private:
    NiPoint3 m_kWorldDir{1.0f, 0.0f, 0.0f};
};
