#pragma once
// Small readers and writers of the game-object variables the collision system works with, and
// the bounds within which a size may become whole mesh units.
#include "base/GameObject/GameObject.h"
#include "base/GameObject/KeyId.h"

#include <cmath>

// Extents and radii beyond this many mesh units cannot be real objects; they are refused before
// any conversion to integers.
constexpr float kMaxExtent = 1.0e6f;

inline bool IsUsableExtent(float value)
{
    return std::isfinite(value) && std::fabs(value) <= kMaxExtent;
}

// An object takes part in collision when it has a COLLISIONTYPE of any of the usual kinds.
bool HasCollisionType(const GameObject& object);
// Sets the bool variable, adding it (under `name`) when the object lacks it.
void SetBoolVariable(GameObject& object, KeyId key, const char* name, bool value);

// Sets the variable of map M, adding it (under `name`) when the object lacks it.
template <VariableMap M>
void SetVariable(GameObject& object, KeyId key, const char* name, const VariableValue<M>& value)
{
    if (VariableValue<M>* existing = object.HasVariable<M>(key) ? object.VariableAt<M>(key) : nullptr)
    {
        *existing = value;
    }
    else
    {
        object.AddVariable<M>(name, value);
    }
}
