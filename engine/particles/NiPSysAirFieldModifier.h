#pragma once
// A wind: particles slower than the wind along its direction are pulled towards its velocity. The
// general form adds the field object's own motion and can spread the wind into a cone.
#include "engine/main/math/NiPoint3.h"
#include "engine/particles/NiPSysFieldModifier.h"

#include <cfloat>

class NiPSysAirFieldModifier : public NiPSysFieldModifier
{
    NI_DECLARE_TYPE_RECORD

public:
    static NiObject* CreateObject();
    NiPSysAirFieldModifier();
    NiPSysAirFieldModifier(const char* name, std::uint32_t order, NiAVObject* fieldObject, float magnitude,
                           float attenuation, bool useMaxDistance, float maxDistance, const NiPoint3& direction,
                           float airFriction, float inheritVelocity, bool inheritRotation, bool componentOnly,
                           bool enableSpread, float spread);

    void StepParticles(float time, NiPSysData* data) override;

    const NiPoint3& GetDirection() const { return m_kDirection; }
    // The unit direction follows; a zero direction blows along +X.
    void SetDirection(const NiPoint3& direction);
    const NiPoint3& GetUnitDirection() const { return m_kUnitDirection; }
    float GetAirFriction() const { return m_fAirFriction; }
    void SetAirFriction(float friction) { m_fAirFriction = friction; }
    float GetInheritVelocity() const { return m_fInheritVelocity; }
    void SetInheritVelocity(float inherit) { m_fInheritVelocity = inherit; }
    bool GetInheritRotation() const { return m_bInheritRotation; }
    void SetInheritRotation(bool inherit) { m_bInheritRotation = inherit; }
    // Kept and saved; no step reads it.
    bool GetComponentOnly() const { return m_bComponentOnly; }
    void SetComponentOnly(bool componentOnly) { m_bComponentOnly = componentOnly; }
    bool GetEnableSpread() const { return m_bEnableSpread; }
    void SetEnableSpread(bool enable) { m_bEnableSpread = enable; }
    float GetSpread() const { return m_fSpread; }
    void SetSpread(float spread) { m_fSpread = spread; }

    NiObject* CloneInstance(CloneContext& context) override;
    void ReadFromStream(NiStream& stream) override;
    void WriteToStream(NiStream& stream) override;
    bool IsEqualTo(const NiObject* other) const override;
    void AddViewerStrings(NiViewerStringsArray& strings) const override;

protected:
    void CopyMembers(NiPSysAirFieldModifier* clone, CloneContext& context);
    void StepSimple(float time, NiPSysData* data, const NiPoint3& origin, const NiPoint3& direction);
    void StepGeneral(float time, NiPSysData* data, const NiPoint3& origin, const NiPoint3& direction);

    NiPoint3 m_kDirection{-1.0f, 0.0f, 0.0f};
    NiPoint3 m_kUnitDirection{-1.0f, 0.0f, 0.0f};
    float m_fAirFriction = 0.0f;
    float m_fInheritVelocity = 0.0f;
    bool m_bInheritRotation = false;
    bool m_bComponentOnly = false;
    bool m_bEnableSpread = false;
    float m_fSpread = 0.0f;
    // Where the field object was at the last step, for the velocity it passes on.
    NiPoint3 m_kLastFieldPosition{FLT_MAX, FLT_MAX, FLT_MAX};
    float m_fLastUpdateTime = FLT_MAX;
};
