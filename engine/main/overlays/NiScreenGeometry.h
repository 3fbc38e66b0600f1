#pragma once
// Triangle geometry in screen space whose data are rebuilt from screen elements; drawn through a
// screen-space camera. Streams and compares exactly as a triangle list does.
#include "engine/main/geometry/NiTriShape.h"
#include "engine/main/overlays/NiScreenGeometryData.h"

class NiScreenGeometry : public NiTriShape
{
    NI_DECLARE_TYPE_RECORD

public:
    static NiObject* CreateObject();
    NiScreenGeometry() = default;
    explicit NiScreenGeometry(NiScreenGeometryData* modelData) : NiTriShape(modelData) {}

    // Null when the model data are of another kind.
    NiScreenGeometryData* GetScreenData() const { return NiDynamicCast<NiScreenGeometryData>(GetModelData()); }

    NiObject* CloneInstance(CloneContext& context) override;
    void AddViewerStrings(NiViewerStringsArray& strings) const override;
};

using NiScreenGeometryPtr = NiPointer<NiScreenGeometry>;
