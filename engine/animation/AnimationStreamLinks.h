#pragma once
// Links that readers take at once (every object of the file exists before any block is read):
// an object of another kind than the one the field holds marks the file corrupt, with a reason
// naming the field, so a reader never treats an object as a class it is not.
#include "engine/main/core/NiStream.h"

#include <string>

template <class T> T* ReadLinkNowAs(NiStream& stream, const char* field)
{
    NiObject* object = stream.ReadLinkNow();
    if (object && !ObjectIsKindOf(&T::ms_kTypeRecord, object))
    {
        const std::string reason =
            std::string(field) + " links an object of the wrong kind (" + object->GetClassName() + ")";
        stream.MarkCorrupt(reason.c_str());
        return nullptr;
    }
    return static_cast<T*>(object);
}
