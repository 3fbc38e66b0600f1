#pragma once
// What all triangle geometry shares: access to the three corner positions of each triangle.
#include "engine/main/geometry/NiGeometry.h"
#include "engine/main/geometry/NiTriBasedGeomData.h"

class NiTriBasedGeom : public NiGeometry
{
    NI_DECLARE_TYPE_RECORD

public:
    NiTriBasedGeom() = default;
    explicit NiTriBasedGeom(NiTriBasedGeomData* modelData) : NiGeometry(modelData) {}

    NiTriBasedGeomData* GetTriData() const { return static_cast<NiTriBasedGeomData*>(GetModelData()); }
    std::uint16_t GetTriangleCount() const { return GetTriData() ? GetTriData()->GetTriangleCount() : 0; }
    // Pointers into the model data's positions.
    virtual void TriangleVerticesAt(std::uint16_t triangle, NiPoint3*& p0, NiPoint3*& p1, NiPoint3*& p2) = 0;

    void AddViewerStrings(NiViewerStringsArray& strings) const override;
};
