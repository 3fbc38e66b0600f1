#pragma once
// A variable looked up without the typed accessors' log line: the controllers' steps read dozens
// of variables of thousands of objects and test for absence themselves.
#include "base/GameObject/GameObject.h"
#include "base/GameObject/VariableTypes.h"

// The object's variable of the key, or null when it has none (key 0 names none).
template <VariableMap M> VariableValue<M>* FindValue(GameObject& object, KeyId key)
{
    if (key == 0)
    {
        return nullptr;
    }
    auto* variable = (object.Maps().*VariableTraits<M>::table).Find(key);
    return variable ? &variable->value : nullptr;
}

// Whether the object's flag of the key is there and on (absent reads as off).
inline bool FlagIsSet(GameObject& object, KeyId key)
{
    const bool* value = FindValue<VariableMap::Bool>(object, key);
    return value && *value;
}
