#pragma once
// Small pieces shared by creation and destruction: angles, copied id lists and definition paths.
#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectPtr.h"
#include "base/GameObject/KeyId.h"

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace AppGameObjectCreation
{
// pi computed as the game does it, in single precision.
inline float Pi()
{
    static const float g_pi = 4.0f * std::atan(1.0f);
    return g_pi;
}
inline float DegreeFactor()
{
    return Pi() / 180.0f;
}

// The ids of an id list, copied: destroying changes the lists while they are walked.
inline std::vector<std::uint32_t> CopyIdList(const GameObjectPtr& object, KeyId key)
{
    return object->HasULongList(key) ? *object->ULongListAt(key) : std::vector<std::uint32_t>();
}

// The object's vector, or the zero vector when it has none.
inline Vec3f Vec3Of(const GameObjectPtr& object, KeyId key)
{
    return object->HasVec3(key) ? *object->Vec3At(key) : Vec3f();
}

// A definition path "folder\name" split at its last backslash; without one the folder is empty.
template <class Text> void SplitDefinitionPath(const Text& path, Text& folder, Text& name)
{
    const auto slash = path.find_last_of(static_cast<typename Text::value_type>('\\'));
    if (slash == Text::npos)
    {
        folder.clear();
        name = path;
        return;
    }
    folder = path.substr(0, slash);
    name = path.substr(slash + 1);
}
} // namespace AppGameObjectCreation
