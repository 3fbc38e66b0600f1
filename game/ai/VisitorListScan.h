#pragma once
// What the visitor's flight and way helpers share (VisitorFlight.cpp, VisitorWays.cpp), and the
// animals' flight (AnimalThreats.cpp, ActorFlight.cpp).
//
// How the visitor's helpers walk one of its candidate lists (an id or cell list, its ratings and
// its cursor): entries in order as far as both the entries and the ratings go, those rated 0 or
// less passed over; the collision system's path-query flag cleared before each entry and the
// cursor wrapped after it; the scan ends at the first entry served or after the first entry that
// ran a path query, so one scan costs at most one path search.
#include "base/GameObject/FindValue.h"
#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/KeyId.h"
#include "base/GameObject/VariableTypes.h"
#include "base/ai/CollisionSystemImpl.h"
#include "engine/main/math/EngineMath.h"
#include "engine/main/math/ScalarFunctions.h"
#include "game/ai/CandidateLists.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace visitor_scan
{
// The live object of the id; null for 0 or an object that is gone.
inline GameObjectPtr ObjectOfId(std::uint32_t id)
{
    GameObjectPtr object;
    return id != 0 && GAMEOBJECTMANAGER()->GetObject(id, object) ? object : GameObjectPtr();
}

// Into [0, 2 pi); the stepwise wrap can round a tiny negative angle up to 2 pi itself.
inline float WrapHeading(float angle)
{
    NormalizeAngle(angle);
    return angle >= EngineMathConstants::TwoPi ? 0.0f : angle;
}

// serve(entry) -> bool: true when the entry served (the scan then answers true).
template <VariableMap M, class Serve>
bool ScanVisitorList(const GameObjectPtr& visitor, KeyId list, KeyId ratings, KeyId cursor, Serve serve)
{
    if (!visitor)
    {
        return false;
    }
    // Copies: what an entry starts writes the visitor's variables meanwhile.
    const auto* found = FindValue<M>(*visitor, list);
    const std::vector<float>* rated = FindValue<VariableMap::FloatList>(*visitor, ratings);
    if (!found || !rated)
    {
        return false;
    }
    const std::size_t count = std::min(found->size(), rated->size());
    const VariableValue<M> entries(found->begin(), found->begin() + static_cast<std::ptrdiff_t>(count));
    const std::vector<float> values(rated->begin(), rated->begin() + static_cast<std::ptrdiff_t>(count));
    CollisionSystemImpl* collision = COLLISIONSYSTEM();
    for (std::size_t index = 0; index < count; ++index)
    {
        collision->pathQueried = false;
        const bool served = values[index] > 0.0f && serve(entries[index]);
        WrapListCursor(visitor, list, cursor);
        if (served)
        {
            return true;
        }
        if (collision->pathQueried)
        {
            return false;
        }
    }
    return false;
}
} // namespace visitor_scan
