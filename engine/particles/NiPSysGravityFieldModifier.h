/*
 * Adds a pull direction to the field modifier base, with the per-particle work done in
 * StepParticles. The direction is held twice, as m_kDirection, which GetDirection returns, and as
 * m_kUnitDirection. Both start at (0, -1, 0), so a default object agrees with itself.
 */
#pragma once
// A field that pulls along one direction, optionally weakening with the distance from its object.
#include "engine/main/math/NiPoint3.h"
#include "engine/particles/NiPSysFieldModifier.h"

class NiPSysGravityFieldModifier : public NiPSysFieldModifier
{
    NI_DECLARE_TYPE_RECORD

public:
    static NiObject* CreateObject();
    NiPSysGravityFieldModifier() = default;
    NiPSysGravityFieldModifier(const char* name, std::uint32_t order, NiAVObject* fieldObject, float magnitude,
                               float attenuation, bool useMaxDistance, float maxDistance, const NiPoint3& direction);

    void StepParticles(float time, NiPSysData* data) override;

    const NiPoint3& GetDirection() const { return m_kDirection; }
    void SetDirection(const NiPoint3& direction);

    NiObject* CloneInstance(CloneContext& context) override;
    void ReadFromStream(NiStream& stream) override;
    void WriteToStream(NiStream& stream) override;
    bool IsEqualTo(const NiObject* other) const override;
    void AddViewerStrings(NiViewerStringsArray& strings) const override;

protected:
    void CopyMembers(NiPSysGravityFieldModifier* clone, CloneContext& context);

    NiPoint3 m_kDirection{0.0f, -1.0f, 0.0f};
    // Both vectors describe one direction, so code that changes m_kDirection has to bring this one
    // up to date as well.
    NiPoint3 m_kUnitDirection{0.0f, -1.0f, 0.0f};
};
