// The object an actor faces: what the avatar's command ring offers its actions for.
#include "base/GameObject/GameObject.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/ai/CollisionSystemImpl.h"
#include "base/ai/ObjectCollisionHandles.h"
#include "platform/pathfinding/PathInterfaces.h"

#include <cmath>
#include <numbers>

namespace
{
// Ten degrees in radians, about 0.1745.
constexpr float kScanStep = 10.0f * std::numbers::pi_v<float> / 180.0f;
} // namespace

// Tests up to the given number of lines from the agent's position, fanning out from the heading.
// The first hit wins, so an object straight ahead is preferred to a closer one at the side.
GameObjectPtr CollisionSystemImpl::FindObjectInView(GameObjectPtr actor, float width, std::uint16_t directions,
                                                    bool full, const std::string& shapeName, float length) const
{
    iAgent* agent = actor ? GetObjectAgent(*actor) : nullptr;
    // The negated comparison also refuses a NaN length.
    if (!agent || directions == 0 || !(length > 0.0f) || !std::isfinite(length))
    {
        return nullptr;
    }
    std::string shape = shapeName;
    if (shape.empty() && actor->HasString(COLLISIONTYPE))
    {
        shape = *actor->StringAt(COLLISIONTYPE);
    }
    const cPosition from = agent->getPosition();
    const float heading = actor->HasVec3(ROTATION) ? actor->Vec3At(ROTATION)->z : 0.0f;
    for (std::uint16_t line = 0; line < directions; ++line)
    {
        // 0, -10, +10, -20, +20 ... degrees.
        const float steps = static_cast<float>((line + 1) / 2);
        const float offset = line % 2 == 1 ? -steps * kScanStep : steps * kScanStep;
        const cPosition target = MeshPositionAhead(from, length, heading + offset);
        if (GameObjectPtr hit = FirstObjectHitBySizeFrom(shape, actor, from, target, width, full))
        {
            return hit;
        }
    }
    return nullptr;
}
