#pragma once
// The graphic system's factory of graphic objects: the variant follows the kind of the
// graphic-data entry (images 1 to 4, scene files 5, actor files 6; no object for other kinds).
#include "base/graphic/data/GraphicDataKind.h"
#include "base/graphic/objects/GraphicObject.h"

#include <string>

// The unloaded graphic object of the (name, folder) entry. A missing entry becomes the entry
// "dummy" of the folder "special" when a placeholder is allowed; null otherwise, and for kinds
// that get no graphic object.
GraphicObjectPtr GraphicObjectFactory(const std::wstring& name, const std::wstring& folder, bool allowPlaceholder);

// The variant of an entry kind for (folder, name); null for kinds without graphic objects.
GraphicObjectPtr CreateGraphicObjectOfKind(GraphicDataKind kind, const std::wstring& folder, const std::wstring& name);
