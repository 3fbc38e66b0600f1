/*
 * Maps a (name, folder) pair to an unloaded graphic object in two steps: the graphic data finds
 * the entry, then the entry's kind picks the class. Name comes first in GraphicObjectFactory, but
 * folder comes first in CreateGraphicObjectOfKind and the constructors; both are wide strings, so
 * a swapped pair still compiles.
 */
#include "base/graphic/objects/GraphicObjectFactory.h"

#include "base/graphic/data/GraphicData.h"
#include "base/graphic/data/GraphicDataEntry.h"
#include "base/graphic/objects/GraphicObjectImage.h"
#include "base/graphic/objects/GraphicObjectKFM.h"
#include "base/graphic/objects/GraphicObjectNIF.h"

GraphicObjectPtr CreateGraphicObjectOfKind(GraphicDataKind kind, const std::wstring& folder, const std::wstring& name)
{
    if (IsGraphicDataImageKind(kind))
    {
        return new GraphicObjectImage(folder, name);
    }
    switch (kind)
    {
    case kGraphicDataScene:
        return new GraphicObjectNIF(folder, name);
    case kGraphicDataActor:
        return new GraphicObjectKFM(folder, name);
    default:
        return nullptr;
    }
}

GraphicObjectPtr GraphicObjectFactory(const std::wstring& name, const std::wstring& folder, bool allowPlaceholder)
{
    GraphicData* graphicData = GRAPHICDATA();
    std::wstring entryName = name;
    std::wstring entryFolder = folder;
    GraphicDataEntry* entry = graphicData->FindEntry(entryName, entryFolder);
    if (!entry && allowPlaceholder)
    {
        // Both locals are overwritten because the object is built from them: a placeholder carries
        // the name "dummy", not the name asked for.
        entryName = L"dummy";
        entryFolder = L"special";
        entry = graphicData->FindEntry(entryName, entryFolder);
    }
    if (!entry)
    {
        return nullptr;
    }
    return CreateGraphicObjectOfKind(entry->kind, entryFolder, entryName);
}
