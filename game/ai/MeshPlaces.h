#pragma once
// An actor's place on the ground mesh and the squared distance of two places, as the follow and
// escort decisions compare them (64-bit, so that far places cannot overflow).
#include "base/GameObject/FindValue.h"
#include "base/GameObject/GameObject.h"
#include "base/GameObject/KeyVocabulary.h"

#include <cstdint>

// The object's POSITION; the default place when it has none.
inline PathPosition MeshPlaceOf(GameObject& object)
{
    const PathPosition* position = FindValue<VariableMap::Position>(object, POSITION);
    return position ? *position : PathPosition{};
}

inline std::int64_t SquaredMeshDistance(const PathPosition& a, const PathPosition& b)
{
    const std::int64_t dx = static_cast<std::int64_t>(a.x) - b.x;
    const std::int64_t dy = static_cast<std::int64_t>(a.y) - b.y;
    return dx * dx + dy * dy;
}
