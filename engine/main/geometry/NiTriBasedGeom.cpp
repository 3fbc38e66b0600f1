/*
 * Names the triangle geometry type and adds its header to the viewer strings.
 */
#include "engine/main/geometry/NiTriBasedGeom.h"

NI_IMPLEMENT_TYPE_RECORD(NiTriBasedGeom, NiGeometry)

void NiTriBasedGeom::AddViewerStrings(NiViewerStringsArray& strings) const
{
    NiGeometry::AddViewerStrings(strings);
    strings.push_back(MakeViewerHeaderString("NiTriBasedGeom"));
}
