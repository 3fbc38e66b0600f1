#pragma once
// Tells which scene-graph object has a given name, for code that refers to objects by name.
#include "engine/main/core/NiObject.h"

class NiAVObject;

class NiAVObjectPalette : public NiObject
{
    NI_DECLARE_TYPE_RECORD

public:
    virtual NiAVObject* GetAVObject(const char* name) = 0;
    // A null object removes the name.
    virtual void SetAVObject(const char* name, NiAVObject* object) = 0;

    void AddViewerStrings(NiViewerStringsArray& strings) const override;
};
