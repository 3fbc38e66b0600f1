/*
 * Keeps a frequency and the period that belongs to it as a pair, and adds the time of an impulse
 * to the settings inherited from the field modifier.
 */
#pragma once
// A field that kicks particles in random directions, at most once per period (1 / frequency).
#include "engine/particles/NiPSysFieldModifier.h"

#include <cfloat>

class NiPSysTurbulenceFieldModifier : public NiPSysFieldModifier
{
    NI_DECLARE_TYPE_RECORD

public:
    static NiObject* CreateObject();
    NiPSysTurbulenceFieldModifier() = default;
    NiPSysTurbulenceFieldModifier(const char* name, std::uint32_t order, NiAVObject* fieldObject, float magnitude,
                                  float attenuation, bool useMaxDistance, float maxDistance, float frequency);

    void StepParticles(float time, NiPSysData* data) override;

    float GetFrequency() const { return m_fFrequency; }
    // Also sets the period: 1 / frequency, or 10000 s for frequencies below 0.0001.
    void SetFrequency(float frequency);
    float GetPeriod() const { return m_fPeriod; }

    NiObject* CloneInstance(CloneContext& context) override;
    void ReadFromStream(NiStream& stream) override;
    void WriteToStream(NiStream& stream) override;
    bool IsEqualTo(const NiObject* other) const override;
    void AddViewerStrings(NiViewerStringsArray& strings) const override;

protected:
    void CopyMembers(NiPSysTurbulenceFieldModifier* clone, CloneContext& context);

    // Set through SetFrequency, so that the period follows; the default of 0 goes with the 10000 s
    // period used for frequencies below 0.0001.
    float m_fFrequency = 0.0f;
    float m_fPeriod = 10000.0f;
    // -FLT_MAX lies before any real time, so the time passed since then exceeds any ordinary
    // period.
    float m_fLastImpulseTime = -FLT_MAX;
};
