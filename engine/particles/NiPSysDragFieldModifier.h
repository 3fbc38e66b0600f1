/*
 * Adds an optional direction to the general field modifier, which supplies the magnitude,
 * attenuation and distance limit. StepParticles applies them to the velocities of live particles.
 */
#pragma once
// A field that slows particles near its object, optionally only their motion along a direction.
#include "engine/main/math/NiPoint3.h"
#include "engine/particles/NiPSysFieldModifier.h"

class NiPSysDragFieldModifier : public NiPSysFieldModifier
{
    NI_DECLARE_TYPE_RECORD

public:
    static NiObject* CreateObject();
    NiPSysDragFieldModifier() = default;
    NiPSysDragFieldModifier(const char* name, std::uint32_t order, NiAVObject* fieldObject, float magnitude,
                            float attenuation, bool useMaxDistance, float maxDistance, bool useDirection,
                            const NiPoint3& direction);

    void StepParticles(float time, NiPSysData* data) override;

    bool GetUseDirection() const { return m_bUseDirection; }
    void SetUseDirection(bool use) { m_bUseDirection = use; }
    const NiPoint3& GetDirection() const { return m_kDirection; }
    // Kept as given, with no need for unit length: StepParticles normalises its own rotated copy.
    void SetDirection(const NiPoint3& direction) { m_kDirection = direction; }

    NiObject* CloneInstance(CloneContext& context) override;
    void ReadFromStream(NiStream& stream) override;
    void WriteToStream(NiStream& stream) override;
    bool IsEqualTo(const NiObject* other) const override;
    void AddViewerStrings(NiViewerStringsArray& strings) const override;

protected:
    void CopyMembers(NiPSysDragFieldModifier* clone, CloneContext& context);

    // When false, the direction is ignored and the drag does not depend on heading.
    bool m_bUseDirection = false;
    // Zero means no direction, so even with the flag set the drag is unweighted.
    NiPoint3 m_kDirection{0.0f, 0.0f, 0.0f};
};
