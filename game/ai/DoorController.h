#pragma once
// Doors, gates and building entrances ("door"): on each update it decides whether the door stands
// open (an actor it opens for stands in the trigger area in front of it) and which animation the
// door animation controller drives: the door's own, its building's, or both. Around an actor's
// path query it takes the doors that would open for that actor out of the collision system, so
// that the path finder walks actors through their own doors but nobody else's.
#include "base/GameObject/GameObjectPtr.h"
#include "base/ai/AIController.h"

#include <cstdint>
#include <set>
#include <vector>

class DoorController : public AIController
{
public:
    ~DoorController() override = default;

    // DODOORANIMFOROBJECT, DODOORANIMFORLINKEDOBJECT and DODOOROPENANIM from scratch.
    void UpdateObject(const GameObjectPtr& object) override;

    // For each attached door with a bool of OPENFOR true on the actor: out of the collision
    // system when it is registered there (the ids taken out are appended to `removed` when
    // given). Restore puts back every such door that is not registered; given a list, only the
    // doors on it, so that a door that was out before (one being moved) stays out.
    void RemoveDoorObstaclesFor(const GameObjectPtr& actor, std::vector<std::uint32_t>* removed = nullptr);
    void RestoreDoorObstaclesFor(const GameObjectPtr& actor, const std::vector<std::uint32_t>* removed = nullptr);

    // Whether an actor of the door's OPENFOR kinds stands in its trigger area.
    bool IsOpenedByAnActor(const GameObjectPtr& door);

private:
    // Scratch of the candidate query, kept between updates.
    std::set<std::uint32_t> m_candidates;
};

// Takes the doors of the "door" controller out for the actor while it lives and puts them back
// when it ends, on every way out of the scope. Nothing without a door controller or actor.
class DoorObstacleScope
{
public:
    DoorObstacleScope(DoorController* doors, const GameObjectPtr& actor);
    ~DoorObstacleScope();
    DoorObstacleScope(const DoorObstacleScope&) = delete;
    DoorObstacleScope& operator=(const DoorObstacleScope&) = delete;

private:
    DoorController* m_doors;
    GameObjectPtr m_actor;
    std::vector<std::uint32_t> m_removed;
};
