#pragma once
// An agent shape: a convex outline around the agent's origin. Agents placed with a shape keep it
// alive after its owner released it.
#include "platform/pathfinding/Geometry.h"
#include "platform/pathfinding/Handle.h"
#include "platform/pathfinding/PathInterfaces.h"

namespace pathfinding
{
class ShapeImpl final : public iAgentShape, public Handle
{
public:
    ShapeImpl(LibraryImpl* library, int id, std::vector<Vec> points);
    ~ShapeImpl() override;

    void release() override;
    int size() const override;
    void vertex(int index, std::int32_t& x, std::int32_t& y) const override;
    void Kill() override;
    bool Orphaned() const override { return m_ownerReleased; }

    int Id() const { return m_id; }
    const std::vector<Vec>& Points() const { return m_points; }
    const Box& Bounds() const { return m_box; }
    void AddUser() { ++m_users; }
    void DropUser();

private:
    int m_id;
    std::vector<Vec> m_points;
    Box m_box;
    int m_users = 0;
    bool m_ownerReleased = false;
};

ShapeImpl* AsShape(const iAgentShape* shape);
} // namespace pathfinding
