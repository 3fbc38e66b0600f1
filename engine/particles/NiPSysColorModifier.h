#pragma once
// Colours each particle by its share of its life span through a table of colour keys.
#include "engine/animation/NiColorData.h"
#include "engine/particles/NiPSysModifier.h"

class NiPSysColorModifier : public NiPSysModifier
{
    NI_DECLARE_TYPE_RECORD

public:
    static NiObject* CreateObject();
    NiPSysColorModifier() = default;
    NiPSysColorModifier(const char* name, std::uint32_t order, NiColorData* colorData);

    void StepParticles(float time, NiPSysData* data) override;

    NiColorData* GetColorData() const { return m_spColorData; }
    // Also caches the first and last key times.
    void SetColorData(NiColorData* colorData);

    NiObject* CloneInstance(CloneContext& context) override;
    void ReadFromStream(NiStream& stream) override;
    void ResolveLinks(NiStream& stream) override;
    bool RegisterForWrite(NiStream& stream) override;
    void WriteToStream(NiStream& stream) override;
    bool IsEqualTo(const NiObject* other) const override;
    void AddViewerStrings(NiViewerStringsArray& strings) const override;

protected:
    void CopyMembers(NiPSysColorModifier* clone, CloneContext& context);

    NiColorDataPtr m_spColorData;
    float m_fLoKeyTime = 0.0f;
    float m_fHiKeyTime = 0.0f;
};
