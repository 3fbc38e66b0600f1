#include "game/ai/ActorFlight.h"

#include "base/GameObject/FindValue.h"
#include "base/GameObject/GameObject.h"
#include "base/GameObject/KeyRegistry.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/utils/MTRand.h"
#include "engine/main/math/EngineMath.h"
#include "game/ai/NavigationController.h"
#include "game/ai/VisitorListScan.h"

namespace
{
constexpr AnimCode kSideStepRun = 121;
constexpr float kSideStepLength = 10.0f;
} // namespace

bool IsWithinEscapeDistance(GameObject& actor, GameObject& threat)
{
    const float* escape = FindValue<VariableMap::Float>(actor, ESCAPEDISTANCE);
    const PathPosition* here = FindValue<VariableMap::Position>(actor, POSITION);
    const PathPosition* there = FindValue<VariableMap::Position>(threat, POSITION);
    if (!escape || !here || !there)
    {
        return false;
    }
    const double dx = static_cast<double>(there->x) - here->x;
    const double dy = static_cast<double>(there->y) - here->y;
    const double reach = static_cast<double>(*escape);
    return dx * dx + dy * dy <= reach * reach;
}

bool StepAsideAndRun(const GameObjectPtr& actor)
{
    if (!actor)
    {
        return false;
    }
    const float pi = EngineMathConstants::Pi;
    float heading = visitor_scan::WrapHeading(NavigationController::GetHeading(actor) +
                                              static_cast<float>(MTRAND()->RandomReal(-pi / 2.0, pi / 2.0)));
    GameObjectPtr blocker;
    float slide = -1.0f;
    bool blocked = NavigationController::MoveInDirection(actor, heading, kSideStepLength, blocker, slide);
    if (blocked)
    {
        heading = visitor_scan::WrapHeading(heading + pi);
        blocked = NavigationController::MoveInDirection(actor, heading, kSideStepLength, blocker, slide);
    }
    if (blocked)
    {
        return false;
    }
    NavigationController::TurnTo(actor, heading, GameObjectPtr(), 0, kSideStepRun);
    return true;
}

KeyId FindFlightKey(const char* name)
{
    KeyId key = 0;
    return KEYREGISTRY()->FindKeyId(name, key) ? key : 0;
}
