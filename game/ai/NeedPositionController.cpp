/*
 * Keeps one remembered cell per need in the actor's own variables. An update walks a copy of
 * NEEDLIST and, for a need without the list flag, first tries the cell the actor stands on: if the
 * controller has an action for the need there, that cell overwrites the memory. Otherwise the
 * stored place is tested again and, when it fails, its cell becomes -1. The stuck test's result is
 * handed from need to need.
 */
#include "game/ai/NeedPositionController.h"

#include "base/GameObject/FindValue.h"
#include "base/GameObject/GameObject.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/GameObject/NeedCodes.h"
#include "base/GameObject/ObjectInfluence.h"
#include "base/ai/ActorController.h"
#include "base/ai/CollisionSystemImpl.h"
#include "game/ai/CandidateLists.h"
#include "game/ai/NavigationController.h"

#include <string>
#include <vector>

namespace
{
// The path test of a remembered place looks this far around the actor.
constexpr float kNeedPositionSearchRadius = 3000.0f;

AnimCode CellActionFor(ActorController* controller, const GameObjectPtr& object, const PathPosition& cell,
                       float heading, NeedCode need)
{
    float amount = 0.0f;
    return controller ? controller->GetCellActionForNeed(object, cell, heading, need, amount) : 0;
}
} // namespace

void NeedPositionController::UpdateObject(const GameObjectPtr& object)
{
    if (!object)
    {
        return;
    }
    const std::vector<NeedCode>* listed = FindValue<VariableMap::NeedCodeList>(*object, NEEDLIST);
    if (!listed)
    {
        return;
    }
    // A copy: the actor controller's answers may change the actor's variables.
    const candidate_lists::NeedListCopy needs(*listed);
    // The needs' steps move no one: one stand-still test serves them all.
    int stuck = -1;
    for (const NeedCode need : needs)
    {
        if (need != 0 && !NeedCodes::HasListFlag(need))
        {
            UpdateNeedPosition(object, need, stuck);
        }
    }
}

void NeedPositionController::UpdateNeedPosition(const GameObjectPtr& object, NeedCode need)
{
    int stuck = -1;
    UpdateNeedPosition(object, need, stuck);
}

void NeedPositionController::UpdateNeedPosition(const GameObjectPtr& object, NeedCode need, int& stuck)
{
    if (!object)
    {
        return;
    }
    GameObject& actor = *object;
    CollisionSystemImpl* collision = COLLISIONSYSTEM();
    // The first need to get here fills the value for the rest. A stuck actor leaves without
    // touching its memory, so no place is given up merely because the actor cannot move now.
    if (stuck < 0)
    {
        stuck = IsStuckWhereItStands(*collision, object) ? 1 : 0;
    }
    if (stuck != 0)
    {
        return;
    }
    const ListSearchScope area(*collision, kNeedPositionSearchRadius, object);
    const PathPosition* position = FindValue<VariableMap::Position>(actor, POSITION);
    const Vec3f* rotation = FindValue<VariableMap::Vec3>(actor, ROTATION);
    const PathPosition here = position ? *position : PathPosition{};
    const float heading = rotation ? rotation->z : 0.0f;
    ActorController* controller = ActorControllerOf(actor);
    const KeyId key = NeedCodes::GetKey(NeedKey::Pos, need);
    // The current place is only written into a variable the actor already has; an actor without
    // the key for this need remembers nothing.
    if (CellActionFor(controller, object, here, heading, need) != 0)
    {
        if (PathPosition* remembered = FindValue<VariableMap::Position>(actor, key))
        {
            *remembered = here;
        }
        return;
    }
    PathPosition* remembered = FindValue<VariableMap::Position>(actor, key);
    if (!remembered || remembered->cell == -1 || !collision->AcceptsCell(*remembered))
    {
        return;
    }
    const PathPosition place = *remembered;
    // The remembered place is tested with the actor's present heading, as no heading is stored
    // with it.
    const AnimCode animation = CellActionFor(controller, object, place, heading, need);
    float length = 0.0f;
    // The path test comes last and runs only when the place still offers an action and lies within
    // the actor's influence.
    if (animation != 0 && IsInInfluence(object, place) &&
        NavigationController::TestAnimationPath(object, place, heading, animation, length))
    {
        return;
    }
    // Looked up again: the tests above may have changed the actor's variables.
    if (PathPosition* forgotten = FindValue<VariableMap::Position>(actor, key))
    {
        *forgotten = PathPosition{here.x, here.y, -1};
    }
}
