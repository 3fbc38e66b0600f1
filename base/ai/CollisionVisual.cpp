// The developer view's picture of an object's collision record: the outline its agent occupies
// on the ground mesh, drawn in lines where the object stands.
#include "base/GameObject/GameObject.h"
#include "base/ai/CollisionSystemImpl.h"
#include "base/ai/ObjectCollisionHandles.h"
#include "engine/main/math/NiColor.h"
#include "engine/main/particles/NiLines.h"
#include "platform/pathfinding/PathInterfaces.h"

#include <cstdint>

namespace
{
// Shapes come from the ladder and the object's DIMENSION; anything beyond this is no outline the
// library made (and would overflow the lines' 16-bit vertex count).
constexpr int kMostCorners = 1024;
// Lifted off the ground a little, so the outline is not hidden in it.
constexpr float kLift = 1.0f;
} // namespace

NiAVObject* CollisionSystemImpl::CreateCollisionVisual(const GameObject& object) const
{
    const iAgent* agent = GetObjectAgent(object);
    const iAgentShape* shape = agent ? agent->shapeOf() : nullptr;
    const int corners = shape ? shape->size() : 0;
    if (corners < 3 || corners > kMostCorners)
    {
        return nullptr;
    }
    // A closed outline: the first corner once more at the end, every vertex joined to the next.
    const auto count = static_cast<std::uint16_t>(corners + 1);
    auto* positions = new NiPoint3[count];
    auto* colours = new NiColorA[count];
    auto* joined = new std::uint8_t[count];
    for (int corner = 0; corner < corners; ++corner)
    {
        std::int32_t x = 0;
        std::int32_t y = 0;
        shape->vertex(corner, x, y);
        positions[corner] = NiPoint3(static_cast<float>(x), static_cast<float>(y), kLift);
        joined[corner] = 1;
    }
    positions[corners] = positions[0];
    joined[corners] = 0;
    for (int vertex = 0; vertex < count; ++vertex)
    {
        colours[vertex] = NiColorA(1.0f, 1.0f, 0.0f, 1.0f);
    }
    auto* lines = new NiLines(count, positions, colours, nullptr, 0, 0, joined);
    lines->SetName("collision");
    return lines;
}
