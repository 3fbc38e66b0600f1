#pragma once
// The collision system's search area and path-query budget are process-wide scratch settings: an
// actor's state handler confines its cell and path searches to an area (and optionally a budget
// of callback rounds) while this scope lives, and both are given back on every way out.
#include "base/GameObject/GameObjectPtr.h"
#include "base/GameObject/VariableTypes.h"

#include <optional>

class ActorController;
class CollisionSystemImpl;

class InfluenceSearchScope
{
public:
    // The actor's area of influence: its influence radius around its influence position.
    InfluenceSearchScope(ActorController& controller, const GameObjectPtr& object, std::optional<int> budget = {});
    // Half side trunc(radius) around the centre; a centre of cell -1 centres the area on the start
    // of each query. A radius that is not a number confines nothing.
    InfluenceSearchScope(float radius, const PathPosition& centre, std::optional<int> budget = {});
    // The search area is cleared and the budget found at the start put back.
    ~InfluenceSearchScope();
    InfluenceSearchScope(const InfluenceSearchScope&) = delete;
    InfluenceSearchScope& operator=(const InfluenceSearchScope&) = delete;

    // Moves the area for the rest of the scope's work (the budget stays).
    void SetArea(float radius, const PathPosition& centre);

private:
    CollisionSystemImpl& m_collision;
    std::optional<int> m_savedBudget;
};
