#pragma once
// The animation an object's mounted place plays (ANIMMOUNTED): the data types it as an unsigned
// long, code may have set it as an animation code; 0 without it.
#include "base/GameObject/FindValue.h"
#include "base/GameObject/GameObject.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/GameObject/VariableTypes.h"

#include <cstdint>

inline AnimCode MountedAnimationOf(GameObject& place)
{
    if (const std::uint32_t* code = FindValue<VariableMap::ULong>(place, ANIMMOUNTED))
    {
        return static_cast<AnimCode>(*code);
    }
    const AnimCode* code = FindValue<VariableMap::AnimCode>(place, ANIMMOUNTED);
    return code ? *code : 0;
}
