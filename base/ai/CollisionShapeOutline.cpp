// The developer view's picture of an object's collision record: the outline its agent's shape
// covers on the ground.
#include "base/ai/CollisionSystemImpl.h"
#include "base/terrain/TerrainImpl.h"
#include "platform/pathfinding/PathInterfaces.h"

#include <cstdint>

namespace
{
// Shapes come from the ladder and the object's DIMENSION; anything beyond this is no outline the
// library made.
constexpr std::int32_t kMostCorners = 1024;
// Lifted off the ground a little, so the outline is not hidden in it.
constexpr float kLift = 1.0f;
} // namespace

std::int32_t CollisionSystemImpl::GetShapeOutlinePointCount(const iAgent* agent)
{
    const iAgentShape* shape = agent ? agent->shapeOf() : nullptr;
    return shape ? shape->size() : 0;
}

bool CollisionSystemImpl::GetShapeOutline(const iAgent* agent, std::vector<NiPoint3>& out, float factor) const
{
    out.clear();
    const std::int32_t corners = GetShapeOutlinePointCount(agent);
    if (corners <= 0 || corners > kMostCorners)
    {
        return false;
    }
    const iAgentShape* shape = agent->shapeOf();
    const cPosition place = agent->getPosition();
    TerrainImpl* terrain = TERRAIN();
    out.reserve(static_cast<std::size_t>(corners) + 1);
    for (std::int32_t corner = 0; corner < corners; ++corner)
    {
        std::int32_t x = 0;
        std::int32_t y = 0;
        shape->vertex(corner, x, y);
        const float worldX = static_cast<float>(place.x) + factor * static_cast<float>(x);
        const float worldY = static_cast<float>(place.y) + factor * static_cast<float>(y);
        float height = 0.0f;
        terrain->GetHeightAt(nullptr, worldX, worldY, height);
        out.emplace_back(worldX, worldY, height + kLift);
    }
    // The list is drawn as a line through its points, so a polygon ends where it began; else its
    // last side would be missing from the picture.
    if (corners >= 3)
    {
        out.push_back(out.front());
    }
    return true;
}
