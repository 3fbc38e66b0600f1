#pragma once
// The navigation over the AI hub's data folder and a small collision world: the flat 800 x 800
// ground mesh of the path-finding library (a terrain of one tile of 9 points, cell 100) with the
// start-up agent shapes. Actors get the game's variable schema and an agent; obstacles are fixed
// boxes every collision context sees. The recorder, the application mode and the navigation's
// settings are reset after each test.
#include "HubFixture.h"

#include "base/GameObject/GameObjectPtr.h"
#include "base/GameObject/VariableTypes.h"

#include <cstdint>
#include <string>

class CollisionSystemImpl;

class NavigationFixture : public HubFixture
{
protected:
    void SetUp() override;
    void TearDown() override;

public:
    // A placed actor (ACTOR, COLLISIONTYPE, DIMENSION, the navigation variables of the schema)
    // at (x, y) facing the heading, with an agent of that radius.
    GameObjectPtr MakeActor(std::uint32_t id, float x, float y, float heading = 0.0f,
                            const std::string& collisionType = "visitor", float radius = 10.0f);
    // A fixed obstacle box of the half extents at (x, y).
    GameObjectPtr MakeObstacle(std::uint32_t id, float x, float y, float halfX, float halfY);
    // A placed object that is not an actor, with DIMENSION, TRANSLATION, ROTATION and POSITION.
    GameObjectPtr MakeThing(std::uint32_t id, float x, float y, float heading, const Vec3f& dimension);

    PathPosition At(std::int32_t x, std::int32_t y) const;
    static PathPosition PositionOf(const GameObjectPtr& object);

    CollisionSystemImpl* collision = nullptr;
};
