// What a visitor does when the navigation cannot go on with its move or runs it into something.
#include "game/ai/VisitorAIController.h"

#include "base/GameObject/AnimCodes.h"
#include "base/GameObject/FindValue.h"
#include "base/GameObject/GameObject.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/ai/CollisionSystemImpl.h"
#include "engine/main/math/ScalarFunctions.h"
#include "game/ai/InfluenceSearchScope.h"
#include "game/ai/NavigationController.h"

#include <cmath>
#include <numbers>
#include <string>

namespace
{
// How far a blocked visitor looks for a place away from its own.
constexpr float kVisitorStepAsideRadius = 200.0f;
constexpr float kVisitorTwoPi = 2.0f * std::numbers::pi_v<float>;
} // namespace

// Sends the visitor to a spot near its own position. State and movement animation change only
// after a spot has been found, so on false the caller can try something else. The object is used
// without a null test, so callers must check it first.
bool VisitorAIController::StepAside(const GameObjectPtr& object)
{
    const PathPosition* position = FindValue<VariableMap::Position>(*object, POSITION);
    if (!position)
    {
        return false;
    }
    // Must stay alive during GoToIfNear, whose search it limits.
    InfluenceSearchScope scope(*this, object);
    if (!NavigationController::GoToIfNear(kVisitorStepAsideRadius, object, *position, kAnimStand))
    {
        return false;
    }
    ChooseMovementAnimation(object, false);
    SetAIStateTarget(object, 5);
    return true;
}

bool VisitorAIController::StepOutOfACrowd(const GameObjectPtr& object)
{
    if (!object || object->TestBool(INDOOR))
    {
        return false;
    }
    // The same test that a walk's start makes where the visitor stands: its own shape, and other
    // actors counted as the navigation counts them for visitors.
    const std::string* shape = FindValue<VariableMap::String>(*object, COLLISIONTYPE);
    if (!shape)
    {
        return false;
    }
    // With the collision setting off, visitors of this shape pass through others, so there is no
    // crowd to leave.
    const bool strict = *shape == "visitor" ? NavigationController::GetSettings().visitorCollision : true;
    if (!strict || !COLLISIONSYSTEM()->TestAgentCollisionHere(*shape, object, true))
    {
        return false;
    }
    return StepAside(object);
}

// Outdoors with state target 2, the visitor tries to turn to the given heading or to step aside.
// In the other cases it gets state target 2 and the base class decides.
void VisitorAIController::OnMoveBlocked(const GameObjectPtr& object, const GameObjectPtr& blocker, float value,
                                        std::int32_t& animation)
{
    if (!object || !blocker)
    {
        return;
    }
    if (GetAIStateTarget(object) == 2 && !object->TestBool(INDOOR))
    {
        // A heading that is not a number is no heading.
        if (std::isfinite(value) && value >= 0.0f)
        {
            const float* tolerance = FindValue<VariableMap::Float>(*object, TURNTOLERANCE);
            if (tolerance)
            {
                float difference = value - NavigationController::GetHeading(object);
                // The visitor already faces the given heading, so turning would change nothing; it
                // looks for another spot first.
                if (difference == 0.0f && StepAside(object))
                {
                    return;
                }
                NormalizeAngle(difference);
                // Brings the angle to its shortest form. A difference of 340 degrees becomes -20,
                // which a tolerance of 30 accepts; without this step a small turn to one side
                // would look like a nearly full circle.
                if (difference > std::numbers::pi_v<float>)
                {
                    difference -= kVisitorTwoPi;
                }
                // The tolerance is stored in degrees, the difference is in radians.
                if (std::fabs(difference) <= std::numbers::pi_v<float> / 180.0f * *tolerance)
                {
                    // Within the tolerance the heading is set at once and the visitor walks on.
                    NavigationController::TurnTo(object, value, GameObjectPtr(), 0, kAnimWalk);
                    NavigationController::SetHeading(object, value);
                    animation = kAnimWalk;
                    return;
                }
            }
            // For a larger turn, or without a tolerance, the old move is cleared first and the
            // visitor then turns to the heading.
            NavigationController::SetTargetMove(object, Vec3f(), Vec3f(), kAnimStand);
            NavigationController::TurnTo(object, value, GameObjectPtr(), 0, kAnimWalk);
            return;
        }
        // Reached only when the heading was negative or not finite.
        if (StepAside(object))
        {
            return;
        }
    }
    SetAIStateTarget(object, 2);
    GameActorController::OnMoveBlocked(object, blocker, value, animation);
}

void VisitorAIController::OnCollidedWith(const GameObjectPtr& object, const GameObjectPtr& other, float value,
                                         std::int32_t& animation)
{
    (void)other;
    (void)value;
    (void)animation;
    if (!object || IsDrivenFromOutside())
    {
        return;
    }
    // Only a running visitor is stopped by a collision; its state target then depends on whether
    // it is indoors.
    if (NavigationController::GetTargetAnim(object) == kAnimRun)
    {
        NavigationController::ResetTarget(object);
        SetAIStateTarget(object, object->TestBool(INDOOR) ? 3 : 2);
    }
}
