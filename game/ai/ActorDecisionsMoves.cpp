// How an actor sets off once it knows where to: to an interactor, a map point or into a building,
// wandering and idling, keeping beside its linked object, and the walk it takes on the way.
#include "game/ai/GameActorController.h"

#include "base/GameObject/AnimCodes.h"
#include "base/GameObject/FindValue.h"
#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/GameObject/LinkedObjects.h"
#include "base/GameObject/NeedCodes.h"
#include "base/ai/AISystemImpl.h"
#include "base/ai/CollisionSystemImpl.h"
#include "base/ai/ObjectMeshPath.h"
#include "base/ai/StateMachine.h"
#include "base/utils/GeometryHelpers.h"
#include "base/utils/MTRand.h"
#include "game/ai/ActorDiseases.h"
#include "game/ai/DoorController.h"
#include "game/ai/InfluenceSearchScope.h"
#include "game/ai/MeshPlaces.h"
#include "game/ai/NavigationController.h"
#include "game/ai/PlacesAround.h"
#include "game/objects/AppGameObjectNeeds.h"
#include "platform/pathfinding/PathInterfaces.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>
#include <string>
#include <vector>

namespace
{
constexpr NeedCode kFlyNeed = 3;
constexpr NeedCode kDiveNeed = 7;
constexpr AnimCode kAnimWait = 113;
constexpr AnimCode kAnimFight = 117;
constexpr AnimCode kAnimSneak = 123;
constexpr AnimCode kAnimStagger = 360;
constexpr AnimCode kAnimIdle1 = 440;
constexpr AnimCode kAnimIdle3 = 442;
constexpr AnimCode kAnimIdle5 = 444;
// The walking state, which AnimalAIController handles in OnWalkUpdate.
constexpr std::int32_t kStateWalk = 5;
// Path searches of one decision give up after this many rounds of the query callback.
constexpr int kDecisionBudget = 10;
// The interaction positions an actor keeps to beside its linked object: front, right, left.
constexpr std::array<std::int32_t, 3> kEscortSides{0, 1, 3};
constexpr float kFullTurn = 2.0f * std::numbers::pi_v<float>;

// Hands back a copy, so the result does not depend on later changes to the object's variables. An
// object without the key yields the fallback.
template <VariableMap M> VariableValue<M> ValueOr(GameObject& object, KeyId key, VariableValue<M> fallback)
{
    const VariableValue<M>* value = FindValue<M>(object, key);
    return value ? *value : fallback;
}

// Null when the object does not have this need, so callers test the pointer before they compare.
const float* SatisfactionOf(GameObject& object, NeedCode need)
{
    return FindValue<VariableMap::Float>(object, NeedCodes::GetKey(NeedKey::Sat, need));
}

// The actor has the need's satisfaction and it is at or below the need's seek threshold.
bool IsDue(GameObject& object, NeedCode need)
{
    const float* satisfaction = SatisfactionOf(object, need);
    // A missing satisfaction is not due, and neither is one that is not a number, because the
    // comparison is then false.
    return satisfaction && *satisfaction <= NeedCodes::GetThreshold(need);
}

float FacingOf(GameObject& object)
{
    return ValueOr<VariableMap::Vec3>(object, ROTATION, Vec3f()).z;
}

// A path of a single cell or none counts as no path, so ChooseMovementAnimation does not measure
// it.
bool FollowsMeshPath(const GameObject& object)
{
    const iMeshPath* path = GetObjectMeshPath(object);
    return path && path->size() > 1;
}
} // namespace

// Makes one path search to the interactor and, if it succeeds, has an animal interactor wait,
// picks the gait and enters the walk state. When it returns false, neither actor's state or
// animation target has been touched here.
bool GameActorController::ApproachInteractor(const GameObjectPtr& object, const GameObjectPtr& interactor,
                                             AnimCode animation)
{
    if (!object || !interactor)
    {
        return false;
    }
    const InfluenceSearchScope scope(*this, object, kDecisionBudget);
    // The search runs with water mode off, and the mode stays off for the walk when a path is
    // found. Only the failure branch puts it back to what the object's WATERNAVIGATOR flag says.
    NavigationController::SetWaterMode(object, false);
    if (!NavigationController::GoToInteractor(object, interactor, animation))
    {
        NavigationController::SetWaterMode(object, object->TestBool(WATERNAVIGATOR));
        return false;
    }
    // An animal waits for whoever comes to it.
    if (interactor->TestBool(ANIMAL) && ValueOr<VariableMap::AnimCode>(*interactor, TARGETANIM, 0) != kAnimWait)
    {
        // The test on TARGETANIM skips an animal that is already bound for the wait, so a repeated
        // approach does not start it again.
        NavigationController::PlayAnimation(interactor, object, -1, std::string(), kAnimWait);
        StateMachine::SetAIStateTarget(interactor, kStateWalk);
    }
    // The gait depends on the object's mesh path and target animation, so it is chosen after the
    // path request.
    ChooseMovementAnimation(object, false);
    StateMachine::SetAIStateTarget(object, kStateWalk);
    return true;
}

// Starts a short wander or an idle animation for an actor that stands with nothing to do. True
// means that it idles already or has just begun something; gait and state are left to the caller,
// as in AnimalAIController::OnDecideUpdate.
bool GameActorController::IdleOrWander(const GameObjectPtr& object)
{
    if (!object || IsDrivenFromOutside())
    {
        return false;
    }
    GameObject& actor = *object;
    const AnimCode target = ValueOr<VariableMap::AnimCode>(actor, TARGETANIM, 0);
    if (target >= kAnimIdle1 && target <= kAnimIdle3)
    {
        // An actor already bound for one of the idles 440 to 442 is left to finish it and still
        // counts as idling.
        return true;
    }
    if (NavigationController::IsAnimationRunning(object) || NavigationController::IsPathAnimation(object) ||
        NavigationController::IsMountedAnimation(object) || target != kAnimStand)
    {
        return false;
    }
    MTRand& random = *MTRAND();
    if (!actor.TestBool(ANIMAL) && actor.TestBool(ENVIRONMENTANIMAL) && random.RandomInt(1) == 0)
    {
        // The wander goes in any direction, over a quarter to nine tenths of the influence radius:
        // with a radius of 20 the distance lies between 5 and 18. If no path is found, control
        // falls through to the idles below.
        const float angle = static_cast<float>(random.RandomRealBelow(kFullTurn));
        const double radius = GetInfluenceRadius(object);
        const float distance = static_cast<float>(random.RandomReal(0.25 * radius, 0.9 * radius));
        const PathPosition place = COLLISIONSYSTEM()->MeshPositionAhead(MeshPlaceOf(actor), distance, angle);
        if (NavigationController::GoTo(object, place, -1.0f, kAnimStand, nullptr, 0, true))
        {
            return true;
        }
    }
    // Standing is in the list from the start, so the list is never empty and size() - 1 below
    // cannot wrap around.
    std::vector<AnimCode> idles{kAnimStand};
    for (AnimCode idle = kAnimIdle1; idle <= kAnimIdle5; ++idle)
    {
        // Only idles for which the actor carries a Time parameter are offered. An actor with 440
        // and 442 chooses among three entries, the stand included.
        if (FindValue<VariableMap::Float>(actor, AnimCodes::GetParameterKey(AnimParameterKey::Time, idle)))
        {
            idles.push_back(idle);
        }
    }
    const AnimCode chosen = idles[random.RandomInt(static_cast<std::uint32_t>(idles.size() - 1))];
    NavigationController::PlayAnimation(object, nullptr, 0, std::string(), chosen);
    return true;
}

// Keeps the actor beside its first linked object: it walks to a free side when it has drifted off
// or the other is busy moving, and otherwise turns on the spot. False means that nothing was
// started, so the caller may do something else.
bool GameActorController::EvadeIntruder(const GameObjectPtr& object, AnimCode animation)
{
    if (!object || object->TestBool(ENVIRONMENTANIMAL))
    {
        return false;
    }
    GameObjectPtr linked;
    // The linked object must still exist and its cell must lie within the actor's influence area;
    // otherwise the actor does not follow it.
    if (!GAMEOBJECTMANAGER()->GetObject(GetLinkedObjectId(object, 0), linked) || !linked ||
        !IsCellInInfluence(object, MeshPlaceOf(*linked)))
    {
        return false;
    }
    const PathPosition centre = MeshPlaceOf(*linked);
    const PlacesAround sides = FindPlacesAround(object, linked, kEscortSides, centre);
    // Both sides of the distance test are squared, so a distance of 5 cells is compared as 25. A
    // linked object without ANIMATION is classed by code 0. When none of the places can be
    // reached, the actor still gets the turn below.
    if ((SquaredMeshDistance(MeshPlaceOf(*object), centre) > sides.farthestSquared ||
         AnimCodes::GetClass(ValueOr<VariableMap::AnimCode>(*linked, ANIMATION, 0)) != kAnimClassOther) &&
        GoToFirstReachablePlace(object, sides.places))
    {
        return true;
    }
    // A turn in progress is left to finish instead of being ordered again on each call.
    if (NavigationController::IsTurningToTarget(object))
    {
        return false;
    }
    const float towards = HeadingAngle(ValueOr<VariableMap::Vec3>(*linked, TRANSLATION, Vec3f()),
                                       ValueOr<VariableMap::Vec3>(*object, TRANSLATION, Vec3f()));
    // Facing the right way already, the actor has nothing to start, so the answer is false.
    if (towards == FacingOf(*object))
    {
        return false;
    }
    NavigationController::TurnTo(object, towards, linked, 20, animation);
    return true;
}

// Sends the actor to its spot inside the building, to play the animation the building names in
// INTERACTORANIM. Without that variable, or when the need behind the animation is still satisfied,
// it returns false and requests nothing.
bool GameActorController::EnterIndoorInteractor(const GameObjectPtr& object, const GameObjectPtr& interactor)
{
    const AnimCode* entered =
        object && interactor ? FindValue<VariableMap::AnimCode>(*interactor, INTERACTORANIM) : nullptr;
    if (!entered)
    {
        return false;
    }
    // Copied out because the pointer leads into the interactor's variables, which should not be
    // relied on once navigation has been called.
    const AnimCode animation = *entered;
    const NeedCode need = NeedCodes::GetNeedOfAnimation(animation);
    // With a threshold of 0.5, a satisfaction of 0.7 turns the actor away and 0.5 lets it in. An
    // animation without a need, or an actor that lacks the need, is not held back; a value that is
    // not a number is.
    if (const float* satisfaction = need != 0 ? SatisfactionOf(*object, need) : nullptr;
        satisfaction && !(*satisfaction <= NeedCodes::GetThreshold(need)))
    {
        return false;
    }
    PathPosition place;
    float direction = 0.0f;
    IndoorTargetOf(object, interactor, place, direction);
    // The interaction deals with a request that found no path.
    NavigationController::GoTo(object, place, direction, animation, interactor, 0, true);
    return true;
}

// Works out where in the building the actor stands and which way it faces. Both objects must
// exist; EnterIndoorInteractor has checked them before the call.
void GameActorController::IndoorTargetOf(const GameObjectPtr& object, const GameObjectPtr& building,
                                         PathPosition& place, float& direction)
{
    GameObject& inside = *building;
    // Without the centre flag the actor keeps its own cell, so the request changes only its
    // direction and animation.
    place = inside.TestBool(INTERACTINDOORCENTER) ? MeshPlaceOf(inside) : MeshPlaceOf(*object);
    const float heading = FacingOf(inside);
    direction = heading;
    // The flags are tested in this order and the first one set decides; with none set the
    // building's own heading stays.
    if (inside.TestBool(INTERACTINDOORREVERSE))
    {
        direction = -1.0f;
    }
    else if (inside.TestBool(INTERACTINDOORLEFT))
    {
        // Three quarters of a turn is added for left and one quarter for right. The sum is not
        // wrapped: a building heading of pi gives 2.5 pi here, about 7.85.
        direction = heading + 1.5f * std::numbers::pi_v<float>;
    }
    else if (inside.TestBool(INTERACTINDOORRIGHT))
    {
        direction = heading + 0.5f * std::numbers::pi_v<float>;
    }
}

// Picks walk animation, fly mode and dive mode together. A disease decides first, then a fight
// with another actor, and only then hurry, needs and the length of the way. Call it after the path
// or target animation has changed, since it reads both.
void GameActorController::ChooseMovementAnimation(const GameObjectPtr& object, bool hurry)
{
    if (!object)
    {
        return;
    }
    GameObject& actor = *object;
    const AnimCode target = ValueOr<VariableMap::AnimCode>(actor, TARGETANIM, 0);
    bool shortWay = false;
    if (target != kAnimRun && target != kAnimFight && FollowsMeshPath(actor))
    {
        const float braking = ValueOr<VariableMap::Float>(
            actor, AnimCodes::GetParameterKey(AnimParameterKey::DistanceToStand, kAnimRun), 0.0f);
        // The way is short when it is less than twice the distance needed to stop from a run: with
        // 3 to stop, a path of 5 is short and one of 6 is not. Without the parameter no path
        // counts as short.
        shortWay = 2.0f * braking > NavigationController::GetPathLength(object);
    }
    // All three modes are set each time, so no fly or dive mode lingers from an earlier choice.
    const auto setModes = [&object](AnimCode walk, bool fly, bool dive)
    {
        NavigationController::SetWalkAnim(object, walk);
        NavigationController::SetFlyMode(object, fly);
        NavigationController::SetDiveMode(object, dive);
    };
    // A sick actor staggers even when hurry is asked for, and it neither flies nor dives.
    if (HasDisease(object))
    {
        setModes(kAnimStagger, false, false);
        return;
    }
    if (target == kAnimFight)
    {
        GameObjectPtr opponent;
        NavigationController::GetInteractor(opponent, object);
        if (opponent && opponent->TestBool(ACTOR))
        {
            Vec3f sneak;
            Vec3f turn;
            // Only the x parts of the two moves are compared below; turn is there to receive a
            // result and is not read. A fight whose interactor is missing or no actor falls
            // through to the ordinary gait.
            NavigationController::GetAnimationMotion(object, kAnimSneak, sneak, turn);
            Vec3f move;
            NavigationController::GetBlendedMove(opponent, move, turn);
            // Creeping up is enough while the opponent moves more slowly than a sneak.
            setModes(sneak.x > move.x ? kAnimSneak : kAnimRun, false, false);
            return;
        }
    }
    AnimCode walk = kAnimWalk;
    if (!shortWay && (hurry || IsDue(actor, kNeedRun)))
    {
        walk = kAnimRun;
    }
    // The actor needs a satisfaction for the fly need to fly at all, even in a hurry. Hurry does
    // not bring on diving, which depends on its own need alone.
    const float* fly = SatisfactionOf(actor, kFlyNeed);
    setModes(walk, fly && !shortWay && (hurry || *fly <= NeedCodes::GetThreshold(kFlyNeed)),
             !shortWay && IsDue(actor, kDiveNeed));
}

// Walks to a free point of the map. The inner block closes the search scope before the state and
// the gait are set.
bool GameActorController::GoToPoint(const GameObjectPtr& object, const float point[2], AnimCode animation,
                                    float direction)
{
    if (!object || !point)
    {
        return false;
    }
    bool result = false;
    {
        const InfluenceSearchScope scope(*this, object, kDecisionBudget);
        CollisionSystemImpl* collision = COLLISIONSYSTEM();
        // A point that is not a number, or beyond any cell, lies off the mesh.
        constexpr float kLimit = static_cast<float>(std::numeric_limits<std::int32_t>::max() / 2);
        // Checked before the conversion, because casting a float that is not finite or does not
        // fit into a 32-bit integer is undefined.
        const bool usable = std::isfinite(point[0]) && std::isfinite(point[1]) && std::fabs(point[0]) < kLimit &&
                            std::fabs(point[1]) < kLimit;
        // Rounds down rather than towards zero, so -0.5 falls into cell -1 and not into cell 0.
        const PathPosition cell = usable ? collision->MeshPositionAt(static_cast<std::int32_t>(std::floor(point[0])),
                                                                     static_cast<std::int32_t>(std::floor(point[1])))
                                         : PathPosition{};
        if (collision->IsPositionOnMesh(cell) && collision->AcceptsCell(cell))
        {
            NavigationController::SetWaterMode(object, false);
            // The doors that open for the actor are out of the way only for its own query: the
            // scope puts them back however the query ends.
            const DoorObstacleScope doors(dynamic_cast<DoorController*>(AISYSTEM()->GetController("door")), object);
            if (NavigationController::GoTo(object, cell, direction, animation, nullptr, 0, true))
            {
                NavigationController::SetWayMode(object, false);
                result = true;
            }
            // Reached whether or not a path was found, so here, unlike in ApproachInteractor,
            // water mode is restored after success too.
            NavigationController::SetWaterMode(object, object->TestBool(WATERNAVIGATOR));
        }
    }
    if (result)
    {
        StateMachine::SetAIStateTarget(object, kStateWalk);
    }
    // The gait is refreshed after a failure as well, while the state changes only when a path was
    // found.
    ChooseMovementAnimation(object, true);
    return result;
}
