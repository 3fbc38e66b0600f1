#include "game/ai/CanActorReach.h"

#include "base/GameObject/GameObjectPtr.h"
#include "base/GameObject/ObjectInfluence.h"
#include "base/ai/CollisionSystemImpl.h"
#include "base/utils/Singleton.h"
#include "game/ai/CandidateLists.h"
#include "game/ai/NavigationController.h"

bool CanActorReach(const GameObjectPtr& actor, const GameObjectPtr& target, AnimCode animation)
{
    if (!actor || !SingletonExists<CollisionSystemImpl>())
    {
        return false;
    }
    // The area stays limited only for this question; the scope clears it on the way out.
    const ListSearchScope area(*COLLISIONSYSTEM(), GetInfluenceRadius(actor), actor);
    float pathLength = 0.0f;
    return NavigationController::CanReachInteractor(actor, target, animation, pathLength, false);
}
