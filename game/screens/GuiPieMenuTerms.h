#pragma once
// The tests the pie menu's actions share about their target.
#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectPtr.h"
#include "base/GameObject/KeyId.h"
#include "game/screens/ScreensHooks.h"

#include <initializer_list>

namespace pie_terms
{
// The bool variable exists and is true.
inline bool IsSet(const GameObjectPtr& object, KeyId key)
{
    return object && object->TestBool(key);
}

inline bool IsAnySet(const GameObjectPtr& object, std::initializer_list<KeyId> keys)
{
    for (const KeyId key : keys)
    {
        if (IsSet(object, key))
        {
            return true;
        }
    }
    return false;
}

// The object the build system is placing.
inline bool IsBuildObject(const GameObjectPtr& object)
{
    return object && object->GetId() == GetCommandBuildObjectId();
}

// The placed object the build system is moving.
inline bool IsMovedObject(const GameObjectPtr& object)
{
    return object && object->GetId() == GetCommandMovedObjectId();
}
} // namespace pie_terms
