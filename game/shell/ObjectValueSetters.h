#pragma once
// Set-or-add for the avatar's and the actors' state keys: a key the object already holds is
// overwritten in place, a missing one is added under its name.
#include "base/GameObject/GameObject.h"

#include <string>

namespace game
{
inline void SetString(GameObject& object, KeyId key, const char* name, const std::string& value)
{
    if (object.HasString(key))
    {
        *object.StringAt(key) = value;
    }
    else
    {
        object.AddString(name, value);
    }
}

inline void SetWString(GameObject& object, KeyId key, const char* name, const std::wstring& value)
{
    if (object.HasWString(key))
    {
        *object.WStringAt(key) = value;
    }
    else
    {
        object.AddWString(name, value);
    }
}

inline void SetBool(GameObject& object, KeyId key, const char* name, bool value)
{
    if (object.HasBool(key))
    {
        *object.BoolAt(key) = value;
    }
    else
    {
        object.AddBool(name, value);
    }
}
} // namespace game
