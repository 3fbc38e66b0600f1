#pragma once
// Small readers of optional game-object variables for the synchronisation and the making of
// graphics: a variable the object lacks leaves the target alone, and the integer readers take
// whichever integer type the data gave the key. The writers raise a change bit only on a real
// change.
#include "base/GameObject/GameObject.h"
#include "base/graphic/objects/GraphicObject.h"
#include "engine/main/math/NiColor.h"

#include <cstdint>
#include <string>

namespace graphicsync
{
inline bool ReadFloat(GameObject& object, KeyId key, float& out)
{
    if (!object.HasFloat(key))
    {
        return false;
    }
    out = *object.FloatAt(key);
    return true;
}

inline bool ReadInt(GameObject& object, KeyId key, std::int32_t& out)
{
    if (object.HasLong(key))
    {
        out = *object.LongAt(key);
    }
    else if (object.HasInt(key))
    {
        out = *object.IntAt(key);
    }
    else if (object.HasShort(key))
    {
        out = *object.ShortAt(key);
    }
    else if (object.HasULong(key))
    {
        out = static_cast<std::int32_t>(*object.ULongAt(key));
    }
    else if (object.HasUShort(key))
    {
        out = *object.UShortAt(key);
    }
    else if (object.HasAnimCode(key))
    {
        out = *object.AnimCodeAt(key);
    }
    else
    {
        return false;
    }
    return true;
}

// A four-float colour, or a three-float one with alpha 1.
inline bool ReadColour(GameObject& object, KeyId key, NiColorA& out)
{
    if (object.HasColor4(key))
    {
        out = *object.Color4At(key);
        return true;
    }
    if (object.HasColor3(key))
    {
        const Color3f& colour = *object.Color3At(key);
        out = NiColorA(colour.r, colour.g, colour.b, 1.0f);
        return true;
    }
    return false;
}

// A text, wide or narrow, as wide text; empty when the object has neither.
std::wstring ReadText(GameObject& object, KeyId key);

// Splits "folder\name" at its last backslash; without one the folder stays as given.
void SplitAtLastBackslash(const std::wstring& path, std::wstring& folder, std::wstring& name);

// True when the field took a new value.
template <class T> bool Store(T& field, const T& value)
{
    if (field == value)
    {
        return false;
    }
    field = value;
    return true;
}

// NaN never equals itself, so a NaN value counts as a change every time: the graphic is asked to
// rebuild, never left showing a value it did not take.
template <class T> void Store(GraphicObject& graphic, T& field, const T& value, std::uint32_t bit)
{
    if (Store(field, value))
    {
        graphic.updateFlags |= bit;
    }
}

inline void SetBit(std::uint32_t& flags, std::uint32_t bit, bool on)
{
    flags = on ? (flags | bit) : (flags & ~bit);
}
} // namespace graphicsync
