/*
 * Declares the grow and fade settings and the step that turns them into sizes. A time of 0
 * switches its phase off for particles within their life span, so a default object gives them size
 * 1. The setters store values unchecked, and they apply from the next StepParticles.
 */
#pragma once
// Scales particles up over their first moments and down over their last, for one generation
// each.
#include "engine/particles/NiPSysModifier.h"

class NiPSysGrowFadeModifier : public NiPSysModifier
{
    NI_DECLARE_TYPE_RECORD

public:
    static NiObject* CreateObject();
    NiPSysGrowFadeModifier() = default;
    NiPSysGrowFadeModifier(const char* name, std::uint32_t order, float growTime, std::uint16_t growGeneration,
                           float fadeTime, std::uint16_t fadeGeneration);

    void StepParticles(float time, NiPSysData* data) override;

    float GetGrowTime() const { return m_fGrowTime; }
    void SetGrowTime(float time) { m_fGrowTime = time; }
    std::uint16_t GetGrowGeneration() const { return m_usGrowGeneration; }
    void SetGrowGeneration(std::uint16_t generation) { m_usGrowGeneration = generation; }
    float GetFadeTime() const { return m_fFadeTime; }
    void SetFadeTime(float time) { m_fFadeTime = time; }
    std::uint16_t GetFadeGeneration() const { return m_usFadeGeneration; }
    void SetFadeGeneration(std::uint16_t generation) { m_usFadeGeneration = generation; }

    NiObject* CloneInstance(CloneContext& context) override;
    void ReadFromStream(NiStream& stream) override;
    void WriteToStream(NiStream& stream) override;
    bool IsEqualTo(const NiObject* other) const override;
    void AddViewerStrings(NiViewerStringsArray& strings) const override;

protected:
    void CopyMembers(NiPSysGrowFadeModifier* clone, CloneContext& context);

    float m_fGrowTime = 0.0f;
    // Only particles whose generation equals this number grow; the others start at full size.
    std::uint16_t m_usGrowGeneration = 0;
    float m_fFadeTime = 0.0f;
    // Tested independently of the grow generation, so one particle may both grow and fade, in
    // which case the smaller factor wins.
    std::uint16_t m_usFadeGeneration = 0;
};
