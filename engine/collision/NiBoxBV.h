#pragma once
// The oriented-box kind of bounding volume.
#include "engine/collision/GeomShapes.h"
#include "engine/collision/NiBoundingVolume.h"
#include "engine/collision/OrientedBox.h"

class NiBoxBV : public NiBoundingVolume
{
public:
    // Centre (0, 0, 0), the world axes, extents 1.
    NiBoxBV() = default;
    NiBoxBV(const NiPoint3& extents, const NiPoint3& center, const NiPoint3& axis0, const NiPoint3& axis1,
            const NiPoint3& axis2);
    explicit NiBoxBV(const OrientedBox& box) : m_kBox(box) {}

    // A non-finite field gives null (the bytes are consumed).
    static NiBoundingVolume* Create(NiStream& stream);

    const OrientedBox& GetBox() const { return m_kBox; }
    void SetBox(const OrientedBox& box) { m_kBox = box; }
    // Corner and the three full edges: edge i = axis i * 2 extent i, corner = centre - half their sum.
    GeomParallelepiped GetParallelepiped() const;

    // The outward normal at the face, edge or corner named by the signs (1 the positive face of an
    // axis, -1 the negative one, anything else neither). With a non-zero direction, axes nearly
    // perpendicular to it are left out. A single face's axis is returned as it is; sums are made
    // unit.
    NiPoint3 FeatureNormal(std::int32_t sign0, std::int32_t sign1, std::int32_t sign2, const NiPoint3& direction) const;

    void ReadFromStream(NiStream& stream) override;
    void WriteToStream(NiStream& stream) const override;
    std::int32_t GetType() const override { return BOX_BV; }
    void UpdateFromModel(const NiBoundingVolume& model, const Transform& transform) override;
    NiBoundingVolume* CreateEmpty() const override;
    NiBoundingVolume* Clone() const override;
    void CopyFrom(const NiBoundingVolume& other) override;
    bool IsEqual(const NiBoundingVolume& other) const override;
    void AddViewerStrings(const char* prefix, NiViewerStringsArray& strings) const override;

private:
    OrientedBox m_kBox;
};

// The box around a point set: axis-aligned when the points are flat along a world axis (a zero
// half-extent becomes 0.1), else along the eigenvectors of the points' covariance.
OrientedBox FitOrientedBoxToPoints(std::uint16_t count, const NiPoint3* points);
