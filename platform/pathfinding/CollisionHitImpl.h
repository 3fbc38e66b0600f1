#pragma once
// The report of a collision: the obstructing edge and the agent it belongs to.
#include "platform/pathfinding/Handle.h"
#include "platform/pathfinding/PathInterfaces.h"

namespace pathfinding
{
class CollisionHitImpl final : public iCollisionHit, public Handle
{
public:
    CollisionHitImpl(LibraryImpl* library, const std::int32_t line[4], iAgent* agent);

    void release() override;
    void getCollidingLine(std::int32_t line[4]) const override;
    iAgent* getCollidingAgent() const override;
    void Kill() override;

private:
    std::int32_t m_line[4];
    iAgent* m_agent;
};
} // namespace pathfinding
