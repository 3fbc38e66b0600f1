#pragma once
// Sets a variable of a test object by name, making it when the object lacks it (the Add... family
// leaves an existing variable alone).
#include "base/GameObject/GameObject.h"
#include "base/GameObject/KeyRegistry.h"
#include "base/GameObject/VariableTypes.h"

#include <string>

namespace testvars
{
template <VariableMap M> void Put(GameObject& object, const std::string& name, const VariableValue<M>& value)
{
    object.EmplaceVariable<M>(KEYREGISTRY()->GetKeyId(name)).first->value = value;
}
inline void PutFloat(GameObject& object, const std::string& name, float value)
{
    Put<VariableMap::Float>(object, name, value);
}
} // namespace testvars
