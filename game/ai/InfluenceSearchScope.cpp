/*
 * Sets the collision system's query bounds and optional budget on construction and undoes both on
 * destruction.
 */
#include "game/ai/InfluenceSearchScope.h"

#include "base/ai/ActorController.h"
#include "base/ai/CollisionSystemImpl.h"

#include <cmath>

InfluenceSearchScope::InfluenceSearchScope(ActorController& controller, const GameObjectPtr& object,
                                           std::optional<int> budget)
    : InfluenceSearchScope(controller.GetInfluenceRadius(object), controller.GetInfluencePosition(object), budget)
{
}

InfluenceSearchScope::InfluenceSearchScope(float radius, const PathPosition& centre, std::optional<int> budget)
    : m_collision(*COLLISIONSYSTEM())
{
    SetArea(radius, centre);
    if (budget)
    {
        // The old budget is saved before it is overwritten; without a requested budget
        // m_savedBudget stays empty and the destructor leaves the budget alone.
        m_savedBudget = m_collision.QueryCallBack().budget;
        m_collision.QueryCallBack().budget = *budget;
    }
}

InfluenceSearchScope::~InfluenceSearchScope()
{
    if (m_savedBudget)
    {
        m_collision.QueryCallBack().budget = *m_savedBudget;
    }
    m_collision.SetQueryBounds(0.0f, PathPosition{});
}

void InfluenceSearchScope::SetArea(float radius, const PathPosition& centre)
{
    // A NaN or infinite radius becomes 0, the value the destructor clears with; 7.9 becomes 7.
    m_collision.SetQueryBounds(std::isfinite(radius) ? std::trunc(radius) : 0.0f, centre);
}
