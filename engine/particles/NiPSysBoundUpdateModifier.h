#pragma once
// Keeps the particle data's model bound around the particles. The work is spread over several
// steps: each step measures every b-th live particle from a rotating start and merges the b
// partial spheres, so a particle's movement reaches the bound within b steps.
#include "engine/main/math/BoundSphere.h"
#include "engine/particles/NiPSysModifier.h"

#include <vector>

class NiPSysBoundUpdateModifier : public NiPSysModifier
{
    NI_DECLARE_TYPE_RECORD

public:
    // The skip chosen from the capacity at the first step.
    static constexpr std::uint16_t AutomaticSkip = 0xFFFF;
    // Larger skips read from files are reduced to this.
    static constexpr std::uint16_t MaxFileSkip = 32767;

    static NiObject* CreateObject();
    NiPSysBoundUpdateModifier() = default;
    NiPSysBoundUpdateModifier(const char* name, std::uint32_t order, std::uint16_t updateSkip);

    void StepParticles(float time, NiPSysData* data) override;

    std::uint16_t GetUpdateSkip() const { return m_usUpdateSkip; }
    // Makes a fresh set of partial spheres, one per step of the skip (one for the automatic skip,
    // which the first step replaces).
    void SetUpdateSkip(std::uint16_t skip);
    std::uint16_t GetUpdatePosition() const { return m_usUpdatePosition; }

    NiObject* CloneInstance(CloneContext& context) override;
    void ReadFromStream(NiStream& stream) override;
    void WriteToStream(NiStream& stream) override;
    bool IsEqualTo(const NiObject* other) const override;
    void AddViewerStrings(NiViewerStringsArray& strings) const override;

protected:
    void CopyMembers(NiPSysBoundUpdateModifier* clone, CloneContext& context);

    std::uint16_t m_usUpdateSkip = 0;
    std::vector<BoundSphere> m_kBounds;
    std::uint16_t m_usUpdatePosition = 0;
};
