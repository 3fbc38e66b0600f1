/*
 * Decides whether a threat is close enough to flee from and starts the flight. The threats come
 * from the actor's LISTESCAPE with ratings in a parallel list, and each must pass the controller's
 * threat test and the distance test. RunFromListedThreat first tries a path away and falls back to
 * StepAsideAndRun, while FindListedThreat only reports the threat.
 */
#include "game/ai/ActorFlight.h"

#include "base/GameObject/FindValue.h"
#include "base/GameObject/GameObject.h"
#include "base/GameObject/KeyRegistry.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/ai/ActorController.h"
#include "base/utils/MTRand.h"
#include "engine/main/math/EngineMath.h"
#include "game/ai/NavigationController.h"
#include "game/ai/VisitorListScan.h"

#include <cstddef>
#include <vector>

namespace
{
constexpr AnimCode kSideStepRun = 121;
constexpr AnimCode kFlightEndStand = 110;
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
    // Taken in double so that the difference and its square do not overflow the range of the cell
    // coordinates.
    const double dx = static_cast<double>(there->x) - here->x;
    const double dy = static_cast<double>(there->y) - here->y;
    const double reach = static_cast<double>(*escape);
    // Comparing squares avoids a root, and the border counts as inside: 3 and 4 cells apart with
    // an escape distance of 5 gives 25 <= 25.
    return dx * dx + dy * dy <= reach * reach;
}

std::uint32_t FindListedThreat(ActorController& controller, const GameObjectPtr& actor)
{
    if (!actor)
    {
        return 0;
    }
    const std::vector<std::uint32_t>* listed = FindValue<VariableMap::ULongList>(*actor, LISTESCAPE);
    const std::vector<float>* rated = FindValue<VariableMap::FloatList>(*actor, LISTESCAPEVALUE);
    if (!listed || !rated)
    {
        return 0;
    }
    // Copies: the threat questions are virtual and may touch the actor's variables.
    const std::vector<std::uint32_t> ids = *listed;
    const std::vector<float> values = *rated;
    // The lists are read in step up to the end of the shorter one, so an id without a rating is
    // ignored.
    for (std::size_t index = 0; index < ids.size() && index < values.size(); ++index)
    {
        // Written as a negation so that a rating that is not a number is skipped along with zero
        // and negative ones.
        if (!(values[index] > 0.0f))
        {
            continue;
        }
        const GameObjectPtr threat = visitor_scan::ObjectOfId(ids[index]);
        if (threat && controller.IsThreatenedBy(actor, threat) && IsWithinEscapeDistance(*actor, *threat))
        {
            return ids[index];
        }
    }
    return 0;
}

bool StepAsideAndRun(const GameObjectPtr& actor)
{
    if (!actor)
    {
        return false;
    }
    const float pi = EngineMathConstants::Pi;
    // The random part turns the heading by up to a quarter turn to either side, and the sum is
    // wrapped back into the heading range.
    float heading = visitor_scan::WrapHeading(NavigationController::GetHeading(actor) +
                                              static_cast<float>(MTRAND()->RandomReal(-pi / 2.0, pi / 2.0)));
    GameObjectPtr blocker;
    float slide = -1.0f;
    bool blocked = NavigationController::MoveInDirection(actor, heading, kSideStepLength, blocker, slide);
    if (blocked)
    {
        // Half a turn from the direction just tried, not from the actor's original heading, and
        // without a new random angle.
        heading = visitor_scan::WrapHeading(heading + pi);
        blocked = NavigationController::MoveInDirection(actor, heading, kSideStepLength, blocker, slide);
    }
    if (blocked)
    {
        return false;
    }
    // Comes after the move has succeeded; when both ways are blocked the actor is given no turn
    // and no run.
    NavigationController::TurnTo(actor, heading, GameObjectPtr(), 0, kSideStepRun);
    return true;
}

KeyId FindFlightKey(const char* name)
{
    KeyId key = 0;
    // Looks the name up without registering it, so asking for an unknown setting adds no key.
    return KEYREGISTRY()->FindKeyId(name, key) ? key : 0;
}

bool RunFromListedThreat(ActorController& controller, const GameObjectPtr& actor, KeyId runKey)
{
    return visitor_scan::ScanVisitorList<VariableMap::ULongList>(
        actor, LISTESCAPE, LISTESCAPEVALUE, LISTESCAPEPOS,
        [&](std::uint32_t id)
        {
            const GameObjectPtr threat = visitor_scan::ObjectOfId(id);
            if (!threat || !controller.IsThreatenedBy(actor, threat) || !IsWithinEscapeDistance(*actor, *threat))
            {
                return false;
            }
            // Both are there: the distance test read them.
            const float escape = *FindValue<VariableMap::Float>(*actor, ESCAPEDISTANCE);
            // Without the run distance, escape is simply added once more: an escape distance of 10
            // gives 20, and with a run distance of 15 it gives 10 + 30 = 40.
            const float* run = FindValue<VariableMap::Float>(*actor, runKey);
            const float flight = escape + (run ? 2.0f * *run : escape);
            const PathPosition from = *FindValue<VariableMap::Position>(*threat, POSITION);
            if (NavigationController::GoToIfNear(flight, actor, from, kFlightEndStand))
            {
                return true;
            }
            // The side step ignores where the threat stands; it only gets the actor moving when no
            // path leads away.
            return StepAsideAndRun(actor);
        });
}
