/*
 * Gives the screen-space triangle shape its type record, creation, cloning and viewer strings.
 */
#include "engine/main/overlays/NiScreenGeometry.h"

NI_IMPLEMENT_TYPE_RECORD(NiScreenGeometry, NiTriShape)

NiObject* NiScreenGeometry::CreateObject()
{
    return new NiScreenGeometry;
}

NiObject* NiScreenGeometry::CloneInstance(CloneContext& context)
{
    // CopyMembers fills the blank clone, using the context shared by the cloning pass.
    auto* clone = new NiScreenGeometry;
    CopyMembers(clone, context);
    return clone;
}

void NiScreenGeometry::AddViewerStrings(NiViewerStringsArray& strings) const
{
    NiTriShape::AddViewerStrings(strings);
    strings.push_back(MakeViewerHeaderString("NiScreenGeometry"));
}
