/*
 * Supplies the abstract palette's type record and viewer header; derived classes implement the
 * name lookup.
 */
#include "engine/main/scene/NiAVObjectPalette.h"

NI_IMPLEMENT_TYPE_RECORD(NiAVObjectPalette, NiObject)

void NiAVObjectPalette::AddViewerStrings(NiViewerStringsArray& strings) const
{
    NiObject::AddViewerStrings(strings);
    strings.push_back(MakeViewerHeaderString("NiAVObjectPalette"));
}
