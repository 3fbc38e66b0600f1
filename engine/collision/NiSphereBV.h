#pragma once
// The sphere kind of bounding volume. Any radius is accepted.
#include "engine/collision/NiBoundingVolume.h"
#include "engine/main/math/BoundSphere.h"

class NiSphereBV : public NiBoundingVolume
{
public:
    // Centre (0, 0, 0), radius 1.
    NiSphereBV();
    NiSphereBV(float radius, const NiPoint3& center);

    // Reads centre and radius; a non-finite field gives null (the bytes are consumed).
    static NiBoundingVolume* Create(NiStream& stream);
    // The sphere of fields read from a file; null (logged) when one is not finite.
    static NiBoundingVolume* Create(const NiPoint3& center, float radius);

    const NiPoint3& GetCenter() const { return m_kSphere.m_kCenter; }
    float GetRadius() const { return m_kSphere.m_fRadius; }
    void SetCenter(const NiPoint3& center) { m_kSphere.m_kCenter = center; }
    void SetRadius(float radius) { m_kSphere.m_fRadius = radius; }
    const BoundSphere& GetSphere() const { return m_kSphere; }

    void ReadFromStream(NiStream& stream) override;
    void WriteToStream(NiStream& stream) const override;
    std::int32_t GetType() const override { return SPHERE_BV; }
    void UpdateFromModel(const NiBoundingVolume& model, const Transform& transform) override;
    NiBoundingVolume* CreateEmpty() const override;
    NiBoundingVolume* Clone() const override;
    void CopyFrom(const NiBoundingVolume& other) override;
    bool IsEqual(const NiBoundingVolume& other) const override;
    void AddViewerStrings(const char* prefix, NiViewerStringsArray& strings) const override;

private:
    BoundSphere m_kSphere;
};
