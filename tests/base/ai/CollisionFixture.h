#pragma once
// The collision system over a small world: the AI fixture's data folder (with the collision
// types), a terrain from the shared fixture, the cell partition sized for it and the program's
// path-finding library registered as its module. Start() gives the system a flat mesh of 8 x 8
// squares of 100 (the terrain of one tile of 9 points, cell 100) with the start-up ladder and
// heights, its groups and contexts; Make() builds game objects that take part in collision.
#include "AIFixture.h"

#include "base/GameObject/GameObjectPtr.h"
#include "base/GameObject/VariableTypes.h"
#include "platform/pathfinding/PathPosition.h"

#include <optional>
#include <string>
#include <vector>

class CollisionSystemImpl;
class iAgent;

struct CollisionThing
{
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    Vec3f dimension{20.0f, 20.0f, 40.0f};
    std::optional<float> radius{};
    float heading = 0.0f;
    bool actor = false;
    bool obstacle = false;
    bool rail = false;
    bool collisionType = true;
    std::vector<std::string> names{"standard", "animal", "visitor"};
    std::vector<std::uint32_t> colliders{};
    std::uint32_t id = 0;
};

class CollisionFixture : public AIFixture
{
protected:
    void SetUp() override;
    void TearDown() override;

    // The configured system on the 800 x 800 test mesh (library root, ladder, groups, contexts).
    CollisionSystemImpl* Start();
    // Runs the start-up step (ladder, heights, callback) on the system.
    static void Configure();
    // A new live object with the variables of `thing`; POSITION is the mesh position when it
    // lies on the mesh.
    GameObjectPtr Make(const CollisionThing& thing);
    static iAgent* AgentOf(const GameObjectPtr& object);
    // Sizes TERRAIN() anew and starts the data store over the folder again.
    void MakeTerrain(std::int32_t tiles, std::int32_t pointsPerTile, float cellSize);
    // Writes the seven environment objects into the data folder (with the given context lists).
    void WriteEnvironmentObjects();
};
