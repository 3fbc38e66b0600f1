#pragma once
// Optional records of the binary shader file: a presence word (1 or 0 when written, non-zero
// when read), then the record. Loading replaces what the holder had.
#include "engine/shaderlibs/NSBStreamContext.h"

#include <memory>

template <class Holder> bool SaveOptionalRecord(NSBStreamContext& context, const Holder& record)
{
    return context.WriteBool(record != nullptr) && (!record || record->SaveBinary(context));
}

// `make` gives a fresh record, `load` reads it; the holder keeps the record even when reading it
// failed, so what arrived stays inspectable.
template <class Holder, class Make, class Load>
bool LoadOptionalRecord(NSBStreamContext& context, Holder& holder, const char* what, Make make, Load load)
{
    bool present = false;
    if (!context.ReadBool(present, what))
    {
        return false;
    }
    holder = nullptr;
    if (!present)
    {
        return true;
    }
    holder = make();
    return load(*holder);
}
