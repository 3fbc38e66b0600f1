#pragma once
// The graphic object of an image entry (BMP, PNG, TGA, DDS): one textured quad, as many units
// wide and high as the image has pixels, standing in the x-y plane around the root's origin and
// facing +z.
#include "base/graphic/objects/GraphicObject.h"

class GraphicObjectImage : public GraphicObject
{
public:
    using GraphicObject::GraphicObject;

    // False without an entry or when the entry has no texture whose size can be read.
    bool LoadFromEntry(GraphicDataEntry* entry, const std::wstring& normalMapName) override;
};
