// The command ring's calls into the navigation and the actor actions.
#include "base/GameObject/GameObjectPtr.h"
#include "game/screens/ScreensHooks.h"

std::uint32_t GetRingInteractorId(const GameObjectPtr& object)
{
    // The default id 0 means no interactor, so test for it before looking an object up.
    return ScreensHooks::Ask(&ScreensHooks::getInteractorId, 0u, object);
}

bool IsRingMountedAnimation(const GameObjectPtr& actor)
{
    return ScreensHooks::Ask(&ScreensHooks::isMountedAnimation, false, actor);
}

bool StartRingActorAction(const GameObjectPtr& actor, const GameObjectPtr& target, std::int32_t action)
{
    // False covers two cases the caller cannot tell apart: the hook's own refusal and the default
    // answer.
    return ScreensHooks::Ask(&ScreensHooks::startActorAction, false, actor, target, action);
}

void TurnRingActorTo(const GameObjectPtr& actor, float heading, const GameObjectPtr& interactor,
                     std::int32_t difference, std::int32_t animation)
{
    // The turn is sent off without an answer, so unlike StartRingActorAction it gives the caller
    // no sign of success.
    ScreensHooks::Tell(&ScreensHooks::turnActorTo, actor, heading, interactor, difference, animation);
}

void PlayRingActorAnimation(const GameObjectPtr& actor, const GameObjectPtr& interactor, std::int32_t difference,
                            std::int32_t animation)
{
    // Difference and animation are both plain integers, so swapping them would still compile; keep
    // the order used here.
    ScreensHooks::Tell(&ScreensHooks::playActorAnimation, actor, interactor, difference, animation);
}
