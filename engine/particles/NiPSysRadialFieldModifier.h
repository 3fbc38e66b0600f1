#pragma once
// A field that pushes particles along their offset from its object (pulls with a negative
// magnitude), the push growing with the distance.
#include "engine/particles/NiPSysFieldModifier.h"

class NiPSysRadialFieldModifier : public NiPSysFieldModifier
{
    NI_DECLARE_TYPE_RECORD

public:
    static NiObject* CreateObject();
    NiPSysRadialFieldModifier() = default;
    NiPSysRadialFieldModifier(const char* name, std::uint32_t order, NiAVObject* fieldObject, float magnitude,
                              float attenuation, bool useMaxDistance, float maxDistance, float radialType);

    void StepParticles(float time, NiPSysData* data) override;

    float GetRadialType() const { return m_fRadialType; }
    void SetRadialType(float type) { m_fRadialType = type; }

    NiObject* CloneInstance(CloneContext& context) override;
    void ReadFromStream(NiStream& stream) override;
    void WriteToStream(NiStream& stream) override;
    void AddViewerStrings(NiViewerStringsArray& strings) const override;

protected:
    void CopyMembers(NiPSysRadialFieldModifier* clone, CloneContext& context);

    float m_fRadialType = 0.0f;
};
