#pragma once
// The half-space kind of bounding volume: the solid side of a plane. A point x is inside when
// normal . x - constant >= 0, so the outward normal is -normal.
#include "engine/collision/NiBoundingVolume.h"

class NiHalfSpaceBV : public NiBoundingVolume
{
public:
    // Through (0, 0, 0) with normal (0, 1, 0).
    NiHalfSpaceBV();
    // The plane through the centre with the direction made unit.
    NiHalfSpaceBV(const NiPoint3& center, const NiPoint3& direction);

    // Refuses (null, bytes consumed) a normal that is zero or a field that is not finite: every
    // copy divides by the normal's length.
    static NiBoundingVolume* Create(NiStream& stream);

    const NiPoint3& GetNormal() const { return m_kNormal; }
    float GetConstant() const { return m_fConstant; }
    const NiPoint3& GetCenter() const { return m_kCenter; }
    // Signed distance, positive inside.
    float Distance(const NiPoint3& point) const { return m_kNormal * point - m_fConstant; }

    // Keeps the normal as read.
    void ReadFromStream(NiStream& stream) override;
    void WriteToStream(NiStream& stream) const override;
    std::int32_t GetType() const override { return HALFSPACE_BV; }
    void UpdateFromModel(const NiBoundingVolume& model, const Transform& transform) override;
    NiBoundingVolume* CreateEmpty() const override;
    NiBoundingVolume* Clone() const override;
    void CopyFrom(const NiBoundingVolume& other) override;
    // Plane only; the centres are not compared.
    bool IsEqual(const NiBoundingVolume& other) const override;
    void AddViewerStrings(const char* prefix, NiViewerStringsArray& strings) const override;

private:
    void SetUnitPlane(const NiPoint3& normal, float constant);

    NiPoint3 m_kNormal{0.0f, 1.0f, 0.0f};
    float m_fConstant = 0.0f;
    NiPoint3 m_kCenter;
};
