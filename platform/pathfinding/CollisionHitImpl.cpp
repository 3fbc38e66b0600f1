/*
 * Keeps a copy of one colliding edge and a pointer to the agent it belongs to, and answers zeros
 * and null once the handle is not alive.
 */
#include "platform/pathfinding/CollisionHitImpl.h"

namespace pathfinding
{
CollisionHitImpl::CollisionHitImpl(LibraryImpl* library, const std::int32_t line[4], iAgent* agent)
    : Handle(library), m_line{line[0], line[1], line[2], line[3]}, m_agent(agent)
{
}

void CollisionHitImpl::release()
{
    ReleaseWith([] {});
}

void CollisionHitImpl::getCollidingLine(std::int32_t line[4]) const
{
    for (int i = 0; i < 4; ++i)
    {
        line[i] = Alive() ? m_line[i] : 0;
    }
}

iAgent* CollisionHitImpl::getCollidingAgent() const
{
    return Alive() ? m_agent : nullptr;
}

void CollisionHitImpl::Kill()
{
    // The line stays stored; getCollidingLine stops reading it when Alive() is false.
    m_agent = nullptr;
}
} // namespace pathfinding
