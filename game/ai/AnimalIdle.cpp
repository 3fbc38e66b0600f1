// What an animal does when nothing urgent calls: it follows its keeper or the avatar, seeks
// shelter from heat, cold and bad weather through the doors it knows, paces and breaks out when
// unhappy, begs, cools off, swims, keeps to its herd or roams near its food; and how it uses the
// places of a building (entering, lying or standing in a mounted place, getting up again).
#include "game/ai/AnimalAIController.h"

#include "base/GameObject/AnimCodes.h"
#include "base/GameObject/FindValue.h"
#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/GameObject/LinkedObjects.h"
#include "base/GameObject/NeedCodes.h"
#include "base/GameObject/ObjectSubordinator.h"
#include "base/ai/ActorControllerPredicates.h"
#include "base/ai/CollisionSystemImpl.h"
#include "base/ai/StateMachine.h"
#include "base/utils/GeometryHelpers.h"
#include "base/utils/MTRand.h"
#include "game/ai/ActorDiseases.h"
#include "game/ai/MeshPlaces.h"
#include "game/ai/MountedAnimation.h"
#include "game/ai/NavigationController.h"
#include "game/ai/PlacesAround.h"
#include "game/ai/VisitorListScan.h"
#include "game/economy/UserManager.h"
#include "game/objects/AppGameObject.h"
#include "game/objects/AppGameObjectNeeds.h"
#include "platform/win32/RandomNumbers.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <numbers>
#include <set>
#include <string>
#include <vector>

namespace
{
// IdleOrWander tries a fixed chain of ideas and stops at the first that starts an action, falling
// back to the base controller. The helpers read the animal's lists of doors, waters, roofs and
// herd members, filter the entries by influence, need and state, and start the movement as their
// last test, so a refused entry has no effect. FollowLinkedObject, SeekNeedSatisfaction and
// SeekShelter are separate entries that reuse these helpers. Inside a building, EnterIndoorPlace
// mounts a place, and the two UpdateMounted methods decide through their stay flag and result how
// the animal goes on there.
constexpr AnimCode kIdleGoDoor = 107;
constexpr AnimCode kIdleTurnToLinked = 120;
constexpr AnimCode kIdleWait = 113;
constexpr AnimCode kIdleHold = 221;
constexpr AnimCode kIdleWaterFountain = 225;
// The first and last of a range of animations that IdleOrWander lets run on undisturbed.
constexpr AnimCode kIdleFirst = 440;
constexpr AnimCode kIdleLast = 442;
constexpr AnimCode kIdleJump = 404;
constexpr AnimCode kIdleOverhandMounted = 344;
constexpr AnimCode kIdleStandMounted = 349;
constexpr AnimCode kIdleRelaxBar = 350;
constexpr AnimCode kIdleRelaxGround = 352;
constexpr NeedCode kIdleOverhand = 4;
constexpr NeedCode kIdleRelax = 38;
constexpr std::int32_t kIdleWaterCellKind = 5;
constexpr std::int32_t kIdleInteractState = 16;
constexpr std::int32_t kIdleWalkState = 5;
// The pacing line's reach and how fast its heading turns with age.
constexpr float kIdlePacingReach = 500.0f;
// LIFECOUNT times this is the angle in radians, so a full turn takes about 6283 ticks of age.
constexpr double kIdlePacingTurnPerTick = 0.001;
// The cooling places looked at per list, and the swimming places drawn from.
constexpr std::size_t kIdleCoolingCandidates = 3;
constexpr std::size_t kIdleSwimCandidates = 8;
// Used with both signs: above it the animal looks for a roof, below its negative for an enclosed
// building.
constexpr float kIdleHeatShelter = 0.25f;
constexpr float kIdleHeatStep = 0.01f;
// The sides of the linked object the animal keeps to: right, left, back, front.
constexpr std::int32_t kIdleFollowSides[] = {1, 3, 2, 0};
constexpr double kIdleFullTurn = 2.0 * std::numbers::pi;

const std::string kIdleNoNode;

// The id 0 stands for "no object" and is not looked up.
GameObjectPtr IdleObjectOfId(std::uint32_t id)
{
    return id != 0 ? GAMEOBJECTMANAGER()->ObjectOrNull(id) : GameObjectPtr();
}

// The animal has the need's satisfaction and it is at or below the need's threshold.
bool IsIdleNeedUrgent(GameObject& animal, NeedCode need)
{
    // A satisfaction exactly at the threshold already counts as urgent, while a missing one does
    // not.
    const float* satisfaction = FindValue<VariableMap::Float>(animal, NeedCodes::GetKey(NeedKey::Sat, need));
    return satisfaction && *satisfaction <= NeedCodes::GetThreshold(need);
}

// Offers at most the first limit entries of a list scan (those rated above 0) to serve; the rest
// are passed over without a search.
template <class Entry, class Serve> auto FirstRated(std::size_t limit, Serve serve)
{
    // The counter lives in the returned callable and rises for refused entries too. With a limit
    // of 3 the first three entries reach serve, and from the fourth on the answer is false without
    // calling it.
    return [limit, serve, offered = std::size_t{0}](Entry entry) mutable { return offered++ < limit && serve(entry); };
}

// The building a listed door leads into (its first linked BUILDING), or null.
GameObjectPtr BuildingBehindDoor(std::uint32_t doorId)
{
    const GameObjectPtr door = IdleObjectOfId(doorId);
    return door ? IdleObjectOfId(FindLinkedObjectWithFlag(door, BUILDING, 0)) : GameObjectPtr();
}

// The wanted flag is ROOFING or ENCLOSED, depending on what the caller needs shelter from. True
// means that the animal has set out for a building.
bool GoToShelterThroughDoors(AnimalAIController& controller, const GameObjectPtr& object, KeyId wanted)
{
    return visitor_scan::ScanVisitorList<VariableMap::ULongList>(
        object, LISTDOOR, LISTDOORVALUE, LISTDOORPOS,
        [&](std::uint32_t doorId)
        {
            const GameObjectPtr building = BuildingBehindDoor(doorId);
            // The walk is the last condition because it acts; the cheaper tests before it keep the
            // animal from setting out for a vendor's building or one outside its influence.
            return building && building->TestBool(wanted) && !building->TestBool(VENDOR) &&
                   controller.IsCellInInfluence(object, MeshPlaceOf(*building)) &&
                   NavigationController::GoToInteractor(object, building, kIdleGoDoor);
        });
}

// Looks along one line of 500 units from the animal and, if the first object in the way can be
// jumped, sends the animal to jump it. True only when that walk has started.
bool TryToBreakOut(const GameObjectPtr& object)
{
    GameObject& animal = *object;
    const float* satisfaction = FindValue<VariableMap::Float>(animal, SATISFACTION);
    const std::int64_t* age = FindValue<VariableMap::Int64>(animal, LIFECOUNT);
    const Vec3f* at = FindValue<VariableMap::Vec3>(animal, TRANSLATION);
    const std::string* shape = FindValue<VariableMap::String>(animal, COLLISIONTYPE);
    // Only an animal with a satisfaction below one quarter tries this; a missing or unusable value
    // counts as content.
    if (!satisfaction || !(*satisfaction < 0.25f) || !at || !shape)
    {
        return false;
    }
    // The pacing line turns slowly with the animal's age.
    const double angle = -std::fmod(static_cast<double>(age ? *age : 0) * kIdlePacingTurnPerTick, kIdleFullTurn);
    // At an age of 1571 ticks the angle is about -1.571, so the line ends almost exactly 500 units
    // below the animal in y. Because age turns the line, later calls probe other directions.
    const double x = std::floor(at->x + kIdlePacingReach * std::cos(angle));
    const double y = std::floor(at->y + kIdlePacingReach * std::sin(angle));
    constexpr double kReach = static_cast<double>(std::numeric_limits<std::int32_t>::max() / 2);
    // Keeps the conversion to 32 bits below in range. Written as a negated comparison, it also
    // refuses coordinates that are not a number.
    if (!(std::fabs(x) < kReach) || !(std::fabs(y) < kReach))
    {
        return false;
    }
    CollisionSystemImpl* collision = COLLISIONSYSTEM();
    const PathPosition end = collision->MeshPositionAt(static_cast<std::int32_t>(x), static_cast<std::int32_t>(y));
    if (!collision->IsPositionOnMesh(end))
    {
        return false;
    }
    const GameObjectPtr obstacle = collision->FirstObjectHitTo(*shape, object, end, false);
    // A jump height of 0 or less means that this obstacle cannot be jumped.
    return obstacle && NavigationController::GetJumpHeight(object, obstacle) > 0.0f &&
           NavigationController::GoToInteractor(object, obstacle, kIdleJump);
}

// Needs an avatar with something in its right grip. The animal only walks up and turns to it;
// taking the food is not started here.
bool BegFromAvatar(AnimalAIController& controller, const GameObjectPtr& object)
{
    GameObjectPtr avatar;
    if (!USERMANAGER()->GetAvatar(avatar) || !avatar)
    {
        return false;
    }
    GameObjectPtr item;
    if (!AppGameObject::FindHeldItem(item, avatar, "rightgrip", false))
    {
        return false;
    }
    float urgency = 0.0f;
    // The returned urgency is not used: the choice rests on the need behind the action and its own
    // threshold. An action of 0 means that the avatar offers nothing.
    const AnimCode action = controller.GetBestNeedForInteractor(object, avatar, urgency);
    const NeedCode need = action != 0 ? NeedCodes::GetNeedOfAnimation(action) : 0;
    return need != 0 && IsIdleNeedUrgent(*object, need) &&
           NavigationController::GoToInteractor(object, avatar, kIdleTurnToLinked);
}

// Only an animal with HEAT above 0 looks for cooling. Swimming waters are tried first, and roofs
// only when no water was accepted.
bool SeekCooling(AnimalAIController& controller, const GameObjectPtr& object)
{
    const float* heat = FindValue<VariableMap::Float>(*object, HEAT);
    if (!heat || !(*heat > 0.0f))
    {
        return false;
    }
    CollisionSystemImpl* collision = COLLISIONSYSTEM();
    const bool toWater = visitor_scan::ScanVisitorList<VariableMap::IntList>(
        object, LISTSWIMWATER, LISTSWIMWATERVALUE, LISTSWIMWATERPOS,
        FirstRated<std::int32_t>(kIdleCoolingCandidates,
                                 [&](std::int32_t cell)
                                 {
                                     const GameObjectPtr water =
                                         collision->GetEnvironmentCellObject(kIdleWaterCellKind, cell);
                                     float amount = 0.0f;
                                     // Both the action and the amount are checked, since a water
                                     // that adds nothing is no goal. The swim need serves only as
                                     // a test here: the animal goes there with the standing
                                     // animation.
                                     return water && controller.CanSatisfyNeed(object, water, kNeedSwim, amount) != 0 &&
                                            amount > 0.0f &&
                                            controller.IsCellInInfluence(object, MeshPlaceOf(*water)) &&
                                            NavigationController::GoToInteractor(object, water, kAnimStand);
                                 }));
    return toWater ||
           visitor_scan::ScanVisitorList<VariableMap::ULongList>(
               object, LISTROOFING, LISTROOFINGVALUE, LISTROOFINGPOS,
               FirstRated<std::uint32_t>(kIdleCoolingCandidates,
                                         [&](std::uint32_t id)
                                         {
                                             const GameObjectPtr shade = IdleObjectOfId(id);
                                             return shade &&
                                                    controller.IsCellInInfluence(object, MeshPlaceOf(*shade)) &&
                                                    NavigationController::GoToInteractor(object, shade, kAnimStand);
                                         }));
}

// Needs the WATERNAVIGATOR flag and picks one of the first eight listed waters at random, unlike
// SeekCooling, which takes them in turn.
bool GoSwimming(AnimalAIController& controller, const GameObjectPtr& object)
{
    GameObject& animal = *object;
    const std::vector<std::int32_t>* cells = FindValue<VariableMap::IntList>(animal, LISTSWIMWATER);
    const std::vector<float>* values = FindValue<VariableMap::FloatList>(animal, LISTSWIMWATERVALUE);
    if (!animal.TestBool(WATERNAVIGATOR) || !cells || !values)
    {
        return false;
    }
    // The shorter of the two lists governs.
    const std::size_t listed = std::min({cells->size(), values->size(), kIdleSwimCandidates});
    // Only the first listed values are counted, so the iterator stays within both lists and at
    // most eight places are in the draw.
    const auto rated = static_cast<std::size_t>(std::count_if(
        values->begin(), values->begin() + static_cast<std::ptrdiff_t>(listed), [](float v) { return v > 0.0f; }));
    // Without this return the modulo below would divide by zero.
    if (rated == 0)
    {
        return false;
    }
    const std::size_t index = static_cast<std::size_t>(win32::rand()) % rated;
    // The count equals the usable index range only while the positive ratings stand in front. With
    // 5, 0, 3 the count is 2 and index 1 would hit the 0, which is refused here.
    if (!((*values)[index] > 0.0f))
    {
        return false;
    }
    const GameObjectPtr water = COLLISIONSYSTEM()->GetEnvironmentCellObject(kIdleWaterCellKind, (*cells)[index]);
    float amount = 0.0f;
    const AnimCode action = water ? controller.CanSatisfyNeed(object, water, kNeedSwim, amount) : 0;
    if (action == 0 || !(amount > 0.0f) || !controller.IsCellInInfluence(object, MeshPlaceOf(*water)))
    {
        return false;
    }
    // Half of the time the animal goes to swim with the action found for the need, otherwise to
    // play the fountain animation at the same water.
    return NavigationController::GoToInteractor(object, water, win32::rand() % 2 == 0 ? action : kIdleWaterFountain);
}

// Sends the animal to an older member of its herd. Who follows whom is decided by age and then by
// id, so two animals never choose each other.
bool KeepToHerd(const GameObjectPtr& object)
{
    GameObject& animal = *object;
    const std::int32_t* minimum = FindValue<VariableMap::Long>(animal, MINHERDSIZE);
    // RandomInt(1) gives 0 or 1, so half of the calls stop here. Kinds with a minimum herd of one
    // or less live alone and do not gather.
    if (!minimum || MTRAND()->RandomInt(1) != 0 || *minimum <= 1)
    {
        return false;
    }
    const std::int64_t* ownAge = FindValue<VariableMap::Int64>(animal, LIFECOUNT);
    const std::int64_t age = ownAge ? *ownAge : 0;
    const std::uint32_t id = animal.GetId();
    CollisionSystemImpl* collision = COLLISIONSYSTEM();
    return visitor_scan::ScanVisitorList<VariableMap::ULongList>(
        object, LISTHERD, LISTHERDVALUE, LISTHERDPOS,
        [&](std::uint32_t memberId)
        {
            const GameObjectPtr member = IdleObjectOfId(memberId);
            // A member whose target state is 16 is not followed, even when it is older.
            if (!member || StateMachine::GetAIStateTarget(member) == kIdleInteractState)
            {
                return false;
            }
            // A missing age counts as 0 here as it does for the animal itself, so the comparison
            // gives matching answers from both sides.
            const std::int64_t* memberAge = FindValue<VariableMap::Int64>(*member, LIFECOUNT);
            const std::int64_t other = memberAge ? *memberAge : 0;
            // The younger follows the older; of two of an age, the one with the greater id.
            if (!(other > age || (other == age && memberId < id)))
            {
                return false;
            }
            PathPosition place;
            float heading = 0.0f;
            // The place beside the member is computed first, and a failure passes the member over
            // without moving the animal.
            return collision->ComputeInteractionPosition(place, heading, object, member, 0, 1, 0) &&
                   NavigationController::GoTo(object, place, -1.0f, kAnimStand, GameObjectPtr(), 0, true);
        });
}

// Chooses a centre, which is the first usable food or drink from the animal's lists or else its
// own place, and walks to a random point around it. Only a standing animal does so, and only on
// about half of the calls.
bool RoamNearFood(AnimalAIController& controller, const GameObjectPtr& object)
{
    GameObject& animal = *object;
    if (NavigationController::GetTargetAnim(object) != kAnimStand || MTRAND()->RandomInt(1) != 0)
    {
        return false;
    }
    PathPosition centre = MeshPlaceOf(animal);
    bool found = false;
    if (const std::vector<NeedCode>* listed = FindValue<VariableMap::NeedCodeList>(animal, NEEDLIST))
    {
        // The loop runs over a copy, so it stays valid even if a call inside it changes the
        // animal's variables. The ids below are copied for the same reason.
        const std::vector<NeedCode> needs = *listed;
        for (const NeedCode need : needs)
        {
            // Once a centre is found, this test passes over the remaining needs, because the break
            // below leaves only the inner loop.
            if (found || !IsConsumptionNeed(need) || !NeedCodes::HasListFlag(need))
            {
                continue;
            }
            const std::vector<std::uint32_t>* list =
                FindValue<VariableMap::ULongList>(animal, NeedCodes::GetKey(NeedKey::List, need));
            if (!list)
            {
                continue;
            }
            const std::vector<std::uint32_t> ids = *list;
            for (const std::uint32_t id : ids)
            {
                const GameObjectPtr satisfier = IdleObjectOfId(id);
                float amount = 0.0f;
                // The satisfier must really give something and lie within the animal's influence,
                // or it would draw the animal to a useless or forbidden place.
                if (satisfier && controller.CanSatisfyNeed(object, satisfier, need, amount) != 0 && amount > 0.0f &&
                    controller.IsCellInInfluence(object, MeshPlaceOf(*satisfier)))
                {
                    centre = MeshPlaceOf(*satisfier);
                    found = true;
                    break;
                }
            }
        }
    }
    MTRand& random = *MTRAND();
    const float angle = static_cast<float>(random.RandomRealBelow(kIdleFullTurn));
    const double radius = controller.GetInfluenceRadius(object);
    // With an influence radius of 1000 the walk is between 250 and 900 units long, so the animal
    // neither shuffles on the spot nor goes the full radius from the centre.
    const float distance = static_cast<float>(random.RandomReal(0.25 * radius, 0.9 * radius));
    CollisionSystemImpl* collision = COLLISIONSYSTEM();
    // A centre off the mesh or a distance below 1 gives no useful point ahead, so the centre
    // itself becomes the goal.
    const PathPosition goal = collision->IsPositionOnMesh(centre) && distance >= 1.0f
                                  ? collision->MeshPositionAhead(centre, distance, angle)
                                  : centre;
    return NavigationController::GoTo(object, goal, -1.0f, kAnimStand, GameObjectPtr(), 0, true);
}
} // namespace

// Keeps the animal beside the object it is linked to. While that object stands still, the animal
// first sees to its needs and then turns to it. False leaves the decision to the caller.
bool AnimalAIController::FollowLinkedObject(const GameObjectPtr& object)
{
    if (!object || object->TestBool(ENVIRONMENTANIMAL))
    {
        return false;
    }
    GameObject& animal = *object;
    const AnimCode target = NavigationController::GetTargetAnim(object);
    // A waiting or held animal is not disturbed, nor is one walking towards some other action. A
    // walk that ends in standing or turning to the linked object may be replaced by a newer one.
    if (target == kIdleWait || target == kIdleHold ||
        (GetAIStateTarget(object) == kIdleWalkState && target != kAnimStand && target != kIdleTurnToLinked))
    {
        return false;
    }
    const GameObjectPtr linked = IdleObjectOfId(GetLinkedObjectId(object, 0));
    if (!linked)
    {
        return false;
    }
    // The animal does not follow what produces it (its emitter).
    const std::vector<std::string>* emits = FindValue<VariableMap::StringList>(*linked, EMITTERTARGET);
    // Only the first emitter entry is compared, and the animal counts as a product only if name
    // and folder both match. Without a folder entry the linked object's own folder is used.
    if (emits && !emits->empty() && std::wstring(emits->front().begin(), emits->front().end()) == animal.GetName())
    {
        const std::vector<std::string>* folders = FindValue<VariableMap::StringList>(*linked, EMITTERFOLDER);
        const std::wstring folder = folders && !folders->empty()
                                        ? std::wstring(folders->front().begin(), folders->front().end())
                                        : linked->GetFolder();
        if (folder == animal.GetFolder())
        {
            return false;
        }
    }
    const PathPosition centre = MeshPlaceOf(*linked);
    if (!IsCellInInfluence(object, centre))
    {
        return false;
    }
    const PlacesAround ring = FindPlacesAround(object, linked, kIdleFollowSides, centre);
    const bool linkedMoves = NavigationController::IsMoving(linked);
    // The animal sets out when it is farther away than the farthest place of the ring, or whenever
    // the linked object moves. Both distances are squared, so no root is needed.
    if ((SquaredMeshDistance(MeshPlaceOf(animal), centre) > ring.farthestSquared || linkedMoves) &&
        GoToFirstReachablePlace(object, ring.places))
    {
        return true;
    }
    // Reached when no walk was needed or none could be started. Needs and turning are considered
    // only beside a resting object and by a standing animal.
    if (linkedMoves || target != kAnimStand)
    {
        return false;
    }
    NeedCode need = 0;
    if (SeekNeedSatisfaction(object, need, false))
    {
        return true;
    }
    const float* satisfaction = FindValue<VariableMap::Float>(animal, SATISFACTION);
    // A fully satisfied animal does not turn to the linked object and ends with false, so the
    // caller can choose something else.
    if (satisfaction && *satisfaction < 1.0f)
    {
        const Vec3f* from = FindValue<VariableMap::Vec3>(animal, TRANSLATION);
        const Vec3f* to = FindValue<VariableMap::Vec3>(*linked, TRANSLATION);
        // Without both positions the heading falls back to 0.
        const float towards = from && to ? HeadingAngle(*to, *from) : 0.0f;
        NavigationController::TurnTo(object, towards, linked, 0, kIdleTurnToLinked);
        return true;
    }
    return false;
}

// Puts shelter from heat or cold before the ordinary search of the base class. When shelter is
// chosen, need keeps the value the caller passed in. A mounted animal seeks nothing.
bool AnimalAIController::SeekNeedSatisfaction(const GameObjectPtr& object, NeedCode& need, bool cellsOnly)
{
    if (!object || NavigationController::IsMountedAnimation(object))
    {
        return false;
    }
    // A diseased animal and a search restricted to cells skip the buildings and go straight to the
    // base class.
    if (!cellsOnly && !HasDisease(object))
    {
        const float* heat = FindValue<VariableMap::Float>(*object, HEAT);
        if (heat && *heat > kIdleHeatShelter && GoToShelterThroughDoors(*this, object, ROOFING))
        {
            return true;
        }
        // Against cold a roof alone is not enough, so the building must be enclosed; against heat,
        // above, a roof will do.
        if (heat && *heat < -kIdleHeatShelter && GoToShelterThroughDoors(*this, object, ENCLOSED))
        {
            return true;
        }
    }
    return GameActorController::SeekNeedSatisfaction(object, need, cellsOnly);
}

// Acts on the weather alone, whatever the animal's HEAT is. An animal already indoors stays, and a
// diseased one is not sent away.
bool AnimalAIController::SeekShelter(const GameObjectPtr& object)
{
    if (!object || HasDisease(object) || object->TestBool(INDOOR) || !IsWeatherTooBad(object))
    {
        return false;
    }
    return GoToShelterThroughDoors(*this, object, ROOFING);
}

// Returns true when an action runs or has been started. The base class decides only after every
// idea of the animal's own has been refused.
bool AnimalAIController::IdleOrWander(const GameObjectPtr& object)
{
    if (!object)
    {
        return false;
    }
    const AnimCode target = NavigationController::GetTargetAnim(object);
    // One of these animations is still the target, so reporting success keeps it from being
    // replaced.
    if (target >= kIdleFirst && target <= kIdleLast)
    {
        return true;
    }
    // The order is the priority, since evaluation stops at the first success: an unhappy animal
    // tries to break out before it begs, and roaming comes last.
    if (TryToBreakOut(object) || BegFromAvatar(*this, object) || SeekCooling(*this, object) ||
        GoSwimming(*this, object) || KeepToHerd(object) || RoamNearFood(*this, object))
    {
        return true;
    }
    return GameActorController::IdleOrWander(object);
}

// An animal not yet mounted first looks for a free place to mount. If it takes none, the building
// itself may still serve an urgent need.
bool AnimalAIController::EnterIndoorPlace(const GameObjectPtr& object, const GameObjectPtr& building)
{
    if (!object || !building || HasDisease(object))
    {
        return false;
    }
    GameObject& animal = *object;
    if (!NavigationController::IsMountedAnimation(object))
    {
        std::set<std::uint32_t> descendants;
        // The set is walked in ascending id order, so the free place with the lowest id is
        // considered first.
        OBJECTSUBORDINATOR()->CollectDescendants(building->GetId(), descendants);
        for (const std::uint32_t id : descendants)
        {
            const GameObjectPtr place = IdleObjectOfId(id);
            // A place without its mounted animation cannot be taken.
            if (!place || !place->TestBool(MOUNTABLE) || MountedAnimationOf(*place) == 0)
            {
                continue;
            }
            const std::int32_t* occupants = FindValue<VariableMap::Long>(*place, INTERACTORCOUNT);
            // A place without an occupant count is taken as free.
            if (occupants && *occupants != 0)
            {
                continue;
            }
            float amount = 0.0f;
            const bool relaxes = IsIdleNeedUrgent(animal, kIdleRelax) &&
                                 CanSatisfyNeed(object, place, kIdleRelax, amount) != 0 && amount > 0.0f;
            // Either reason is enough: an urgent need to relax that this place serves, or bad
            // weather. In bad weather the place is taken even if it gives nothing.
            if (relaxes || IsWeatherTooBad(object))
            {
                if (std::int32_t* visits = FindValue<VariableMap::Long>(*place, INTERACTORCOUNTTHISMONTH))
                {
                    ++*visits;
                }
                NavigationController::PlayAnimationNow(object, place, -1, kIdleNoNode, MountedAnimationOf(*place));
                return true;
            }
            // The first free place decides. If the animal has no reason to mount it, the other
            // places of the building are not tried.
            break;
        }
    }
    float urgency = 0.0f;
    const AnimCode action = GetBestNeedForInteractor(object, building, urgency);
    const NeedCode need = action != 0 ? NeedCodes::GetNeedOfAnimation(action) : 0;
    // Offering an action is not enough: its need must also be at or below its threshold, or a
    // satisfied animal would keep using the building.
    if (need == 0 || !IsIdleNeedUrgent(animal, need))
    {
        return false;
    }
    PathPosition place;
    float heading = 0.0f;
    // Fills the place and heading for the walk that follows, so it has to come first.
    IndoorTargetOf(object, building, place, heading);
    return NavigationController::GoTo(object, place, heading, action, building, 0, true);
}

// Switches a mounted animal to an animation that serves an urgent need. True with stay cleared
// means that one was started; false with stay set leaves the animal as it is.
bool AnimalAIController::UpdateMountedIdle(const GameObjectPtr& object, const GameObjectPtr& place, bool& stay)
{
    stay = true;
    if (!object || !place)
    {
        return false;
    }
    // The pairs are tried in this order, so relaxing goes before the overhand need when both are
    // urgent and the place serves both.
    for (const auto& [need, animation] :
         {std::pair{kIdleRelax, kIdleRelaxBar}, std::pair{kIdleOverhand, kIdleOverhandMounted}})
    {
        float amount = 0.0f;
        if (CanSatisfyNeed(object, place, need, amount) != 0 && amount > 0.0f && IsIdleNeedUrgent(*object, need))
        {
            NavigationController::PlayAnimationNow(object, place, -1, kIdleNoNode, animation);
            stay = false;
            return true;
        }
    }
    return false;
}

// Gives a mounted animal its reasons to remain, in order: an urgent need to relax, bad weather,
// then heat or cold that the building eases. If none holds, it gives up its place and is set down
// at the door, and the result is false.
bool AnimalAIController::UpdateMountedArrival(const GameObjectPtr& object, const GameObjectPtr& place, bool& stay)
{
    stay = true;
    if (!object || !place)
    {
        return false;
    }
    GameObject& animal = *object;
    float amount = 0.0f;
    // A diseased animal skips relaxing but can still wait for the weather or its heat below.
    if (!HasDisease(object) && CanSatisfyNeed(object, place, kIdleRelax, amount) != 0 && amount > 0.0f &&
        IsIdleNeedUrgent(animal, kIdleRelax))
    {
        NavigationController::PlayAnimationNow(object, place, -1, kIdleNoNode, kIdleRelaxGround);
        stay = false;
        return true;
    }
    if (IsWeatherTooBad(object))
    {
        // Unlike the relaxing case, stay remains true here: the animal keeps standing in its place
        // until the weather changes.
        NavigationController::PlayAnimation(object, place, 0, kIdleNoNode, kIdleStandMounted);
        return true;
    }
    // The place belongs to the building named by its PARENTID. Without one there is no shelter to
    // rate and no door to leave by.
    const std::uint32_t* parentId = FindValue<VariableMap::ULong>(*place, PARENTID);
    const GameObjectPtr building = parentId ? IdleObjectOfId(*parentId) : GameObjectPtr();
    if (building)
    {
        // A sheltered animal's felt heat returns towards 0 step by step.
        float* heat = FindValue<VariableMap::Float>(animal, HEAT);
        const bool enclosed = building->TestBool(ENCLOSED);
        // A roof or an enclosure cools an overheated animal by 0.01 per call, and the clamp stops
        // at 0: 0.025 becomes 0.015, 0.005 and then 0. At 0 the animal has no more reason to stay
        // for its heat.
        if (heat && *heat > 0.0f && (enclosed || building->TestBool(ROOFING)))
        {
            NavigationController::PlayAnimation(object, place, 0, kIdleNoNode, kIdleStandMounted);
            *heat = std::max(0.0f, *heat - kIdleHeatStep);
            return true;
        }
        // Warming needs an enclosed building. A chilled animal under a mere roof gains nothing and
        // goes on to leave its place.
        if (heat && *heat < 0.0f && enclosed)
        {
            NavigationController::PlayAnimation(object, place, 0, kIdleNoNode, kIdleStandMounted);
            *heat = std::min(0.0f, *heat + kIdleHeatStep);
            return true;
        }
    }
    // The animal leaves its place and steps out at the building's door.
    if (std::int32_t* occupants = FindValue<VariableMap::Long>(*place, INTERACTORCOUNT))
    {
        *occupants = std::max(0, *occupants - 1);
    }
    // By now the place's occupant count has been lowered, but not below 0, so the place can be
    // taken again. The door is the building's first linked object with the DOOR flag.
    const GameObjectPtr door = building ? IdleObjectOfId(FindLinkedObjectWithFlag(building, DOOR, 0)) : GameObjectPtr();
    PathPosition outside;
    float heading = 0.0f;
    // The spot and heading outside are worked out before the animal is moved, and it is set down
    // there directly rather than walking.
    if (door && NavigationController::ComputeInteractionPlace(object, door, false, outside, heading))
    {
        if (AnimCode* animation = FindValue<VariableMap::AnimCode>(animal, ANIMATION))
        {
            *animation = kAnimStand;
        }
        NavigationController::PlayAnimation(object, building, 0, kIdleNoNode, kAnimStand);
        NavigationController::SetPosition(object, outside);
        NavigationController::SetHeading(object, heading);
    }
    // False tells the caller that nothing holds the animal here any longer.
    return false;
}
