#pragma once
// The capsule kind of bounding volume: every point within the radius of a core segment. The
// segment is derived from centre, axis, extent (half the length, caps included) and radius;
// nothing normalises the axis.
#include "engine/collision/GeomShapes.h"
#include "engine/collision/NiBoundingVolume.h"

class NiCapsuleBV : public NiBoundingVolume
{
public:
    // Centre (0, 0, 0), axis (1, 0, 0), extent 1, radius 1: a zero-length segment.
    NiCapsuleBV();
    NiCapsuleBV(const NiPoint3& center, const NiPoint3& axis, float extent, float radius);

    // A non-finite field gives null (the bytes are consumed).
    static NiBoundingVolume* Create(NiStream& stream);

    const NiPoint3& GetCenter() const { return m_kCenter; }
    const NiPoint3& GetAxis() const { return m_kAxis; }
    float GetExtent() const { return m_fExtent; }
    float GetRadius() const { return m_fRadius; }
    const GeomSegment& GetSegment() const { return m_kSegment; }
    NiPoint3 GetSegmentEnd() const { return m_kSegment.m_kOrigin + m_kSegment.m_kDirection; }
    void Set(const NiPoint3& center, const NiPoint3& axis, float extent, float radius);

    void ReadFromStream(NiStream& stream) override;
    void WriteToStream(NiStream& stream) const override;
    std::int32_t GetType() const override { return CAPSULE_BV; }
    void UpdateFromModel(const NiBoundingVolume& model, const Transform& transform) override;
    NiBoundingVolume* CreateEmpty() const override;
    NiBoundingVolume* Clone() const override;
    void CopyFrom(const NiBoundingVolume& other) override;
    // Same segment and radius, whatever the centre-axis-extent description.
    bool IsEqual(const NiBoundingVolume& other) const override;
    void AddViewerStrings(const char* prefix, NiViewerStringsArray& strings) const override;

private:
    void DeriveSegment();

    NiPoint3 m_kCenter;
    NiPoint3 m_kAxis{1.0f, 0.0f, 0.0f};
    float m_fExtent = 1.0f;
    GeomSegment m_kSegment;
    float m_fRadius = 1.0f;
};
