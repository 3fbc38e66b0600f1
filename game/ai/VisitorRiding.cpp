// A visitor on a mount node or seat: the animation of a rider or sitter, getting off a vehicle in
// its station and out through the station's door or gate, and what a visitor does on a seat of a
// building or a waiting place of a ride station, up to moving up in the queue and leaving.
#include "game/ai/VisitorAIController.h"

#include "base/GameObject/AnimCodes.h"
#include "base/GameObject/FindValue.h"
#include "base/GameObject/GameObject.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/GameObject/NeedCodes.h"
#include "base/ai/CollisionSystemImpl.h"
#include "game/ai/ActorDiseases.h"
#include "game/ai/CandidateLists.h"
#include "game/ai/NavigationController.h"
#include "game/ai/VisitorHandItem.h"
#include "game/ai/VisitorSeats.h"
#include "game/economy/Inventory.h"
#include "game/objects/AppGameObject.h"
#include "game/objects/AppGameObjectActivationSystems.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace
{
using namespace visitor_seats;

constexpr NeedCode kRideToilet = 35;
constexpr NeedCode kRideEat = 36;
constexpr NeedCode kRideDrink = 37;
constexpr NeedCode kRideRelax = 38;
constexpr NeedCode kRideRide = 39;
constexpr NeedCode kRideWatch = 40;
constexpr NeedCode kRideInfo = 52;
constexpr NeedCode kRideSweetie = 68;
constexpr NeedCode kRideEntertainment = 405;

constexpr AnimCode kRideGoInTraversal = 100;
constexpr AnimCode kRideGoOutDoor = 108;
constexpr AnimCode kRideSit = 129;
constexpr AnimCode kRideInStation = 198;
constexpr AnimCode kRidePassage = 364;
constexpr AnimCode kRideOperate = 410;
constexpr AnimCode kRideRiding = 411;
// What a rider or sitter plays: on a ride (ANIMMOUNTED 411) the first, on a seat the second.
constexpr std::pair<AnimCode, AnimCode> kRideSick{548, 538};
constexpr std::pair<AnimCode, AnimCode> kRideScared{544, 534};
constexpr std::pair<AnimCode, AnimCode> kRideCheering{377, 346};
constexpr std::pair<AnimCode, AnimCode> kRideApplauding{376, 345};
constexpr std::pair<AnimCode, AnimCode> kRideSerious{542, 532};
constexpr AnimCode kRideSeatWatch = 238;
constexpr AnimCode kRideWatchGround = 354;
constexpr AnimCode kRideSeatToilet = 239;
constexpr AnimCode kRideRelaxSeat = 353;
// The hand items a sitter consumes, in this order, and how.
constexpr std::pair<NeedCode, AnimCode> kRideConsuming[] = {
    {kRideDrink, 236}, {kRideEat, 231}, {kRideSweetie, 237}, {kRideInfo, 234}};
// What a seat serves, in this order, and how.
constexpr std::pair<NeedCode, AnimCode> kRideSeatServices[] = {
    {kRideWatch, kRideWatchGround}, {kRideToilet, kRideSeatToilet}, {kRideRelax, kRideRelaxSeat}};
// A rider looks at no more than the first entries of what it sees.
constexpr std::size_t kRideWatchedEntries = 5;
constexpr float kRideScaredShare = 0.2f;
constexpr float kRideExitSearch = 500.0f;
const std::string kRideNoNode;

AnimCode RideAnimationOf(GameObject& object)
{
    const AnimCode* animation = FindValue<VariableMap::AnimCode>(object, ANIMATION);
    return animation ? *animation : 0;
}

const float* RideFloat(GameObject& object, KeyId key)
{
    return FindValue<VariableMap::Float>(object, key);
}

const float* RideSat(GameObject& visitor, NeedCode need)
{
    return RideFloat(visitor, NeedCodes::GetKey(NeedKey::Sat, need));
}

// The need a ride vehicle serves its riders, 0 when none.
NeedCode RideNeedOf(GameObject& mount)
{
    return HasOffer(mount, kRideRide) ? kRideRide : HasOffer(mount, kRideEntertainment) ? kRideEntertainment : 0;
}

// The rider still wants the ride: its need is below full and the vehicle is open.
bool KeepsRiding(GameObject& visitor, GameObject& mount, NeedCode need)
{
    const float* satisfaction = need != 0 ? RideSat(visitor, need) : nullptr;
    return satisfaction && *satisfaction < 1.0f && IsOpen(mount);
}

void RideSetAnimation(GameObject& visitor, AnimCode animation)
{
    if (AnimCode* current = FindValue<VariableMap::AnimCode>(visitor, ANIMATION); current && *current != animation)
    {
        *current = animation;
        visitor.SetChanged<VariableMap::AnimCode>(ANIMATION);
    }
}

// The visitor comes out of a building through its door, on the nearest free place to it. False
// when the building has no door or the door no outside place.
bool LeaveThroughStationDoor(const GameObjectPtr& visitor, const GameObjectPtr& station)
{
    const GameObjectPtr door = LinkedWith(station, DOOR);
    PathPosition cell;
    float heading = 0.0f;
    if (!door || !NavigationController::FindDoorPosition(visitor, door, false, cell, heading))
    {
        return false;
    }
    RideSetAnimation(*visitor, kAnimStand);
    const std::string* shape = FindValue<VariableMap::String>(*visitor, COLLISIONTYPE);
    COLLISIONSYSTEM()->FindFreePositionNear(shape ? *shape : std::string(), visitor, cell, kRideExitSearch, true);
    NavigationController::PlayAnimation(visitor, door, 0, kRideNoNode, kRideGoOutDoor);
    NavigationController::SetPosition(visitor, cell);
    NavigationController::SetHeading(visitor, heading);
    NavigationController::PlaceOnWater(visitor);
    return true;
}

// The visitor passes out through the gate of a fenced station.
void LeaveThroughStationGate(const GameObjectPtr& visitor, const GameObjectPtr& station)
{
    const GameObjectPtr gate = LinkedWith(station, FENCE);
    PathPosition cell;
    float heading = 0.0f;
    if (!gate || !NavigationController::FindPassageEntry(visitor, cell, gate, heading))
    {
        return;
    }
    RideSetAnimation(*visitor, kAnimStand);
    NavigationController::PlayAnimation(visitor, gate, 0, kRideNoNode, kRideGoInTraversal);
    NavigationController::SetPosition(visitor, cell);
    NavigationController::SetHeading(visitor, heading);
}

// The station a rider gets off at: a linked building (the pulling vehicle's for a trailer), a
// linked catwalk, or the vehicle's parent.
GameObjectPtr RideStationOf(const GameObjectPtr& mount, const GameObjectPtr& puller)
{
    if (GameObjectPtr station = LinkedWith(mount, BUILDING))
    {
        return station;
    }
    if (puller && puller != mount)
    {
        if (GameObjectPtr station = LinkedWith(puller, BUILDING))
        {
            return station;
        }
    }
    if (GameObjectPtr station = LinkedWith(mount, CATWALK))
    {
        return station;
    }
    const std::uint32_t* parent = FindValue<VariableMap::ULong>(*mount, PARENTID);
    return parent ? ObjectById(*parent) : GameObjectPtr();
}

// A rider watching something it sees: one of the first entries of its watch list, rated above 0,
// that still exists. When none does, a cursor that reached the end starts a new rating pass.
bool SeesSomethingToWatch(const GameObjectPtr& object)
{
    GameObject& visitor = *object;
    const std::vector<std::uint32_t>* seen = FindValue<VariableMap::ULongList>(visitor, LISTWATCHACTOR);
    const std::vector<float>* ratings = FindValue<VariableMap::FloatList>(visitor, LISTWATCHACTORVALUE);
    if (seen && ratings)
    {
        const std::size_t count = std::min({kRideWatchedEntries, seen->size(), ratings->size()});
        for (std::size_t i = 0; i < count; ++i)
        {
            if ((*ratings)[i] > 0.0f && ObjectById((*seen)[i]))
            {
                return true;
            }
        }
    }
    WrapListCursor(object, LISTWATCHACTOR, LISTWATCHACTORPOS);
    return false;
}

AnimCode Pick(AnimCode mounted, std::pair<AnimCode, AnimCode> choice)
{
    return mounted == kRideRiding ? choice.first : choice.second;
}

// A used-up hand item (DECAY 1 or more) leaves the hand, the inventory and the park.
void DropUsedHandItem(const GameObjectPtr& visitor, GameObjectPtr& held)
{
    if (!held || !visitor_hand::IsUsedUp(*held))
    {
        return;
    }
    const std::uint32_t owner = visitor->GetId();
    const std::uint32_t item = held->GetId();
    Inventory::UnequipItem(owner, item, 0, true, 0, true);
    Inventory::RemoveItem(owner, item);
    AppGameObject::DestroyObject(item, false, false, true);
    held = GameObjectPtr();
}
} // namespace

bool VisitorAIController::UpdateMountedVisitor(const GameObjectPtr& visitor, const GameObjectPtr& mount,
                                               bool& keepDeciding)
{
    if (!visitor || !mount || !AppGameObject::IsActive(mount))
    {
        return false;
    }
    keepDeciding = true;
    GameObject& rider = *visitor;
    GameObject& seat = *mount;
    if (seat.TestBool(VEHICLE) && !HasMountNodes(seat))
    {
        // A vehicle the visitor stepped into: it stays while the ride is wanted.
        if (KeepsRiding(rider, seat, RideNeedOf(seat)))
        {
            return true;
        }
        NavigationController::PlayAnimation(visitor, mount, 0, kRideNoNode, kAnimStand);
        LowerCount(seat, INTERACTORCOUNT);
        if (RideAnimationOf(seat) == kRideOperate)
        {
            NavigationController::PlayAnimation(mount, GameObjectPtr(), 0, kRideNoNode, kAnimStand);
            AppObjectSystems& systems = AppGameObject::ObjectSystems();
            const KeyId key = AnimCodes::GetParameterKey(AnimParameterKey::Sound, kRideOperate);
            if (const std::uint32_t sound = key != 0 ? systems.FindObjectSound(mount->GetId(), key) : 0)
            {
                systems.StopSound(sound);
            }
        }
        return true;
    }
    if (!seat.TestBool(VEHICLE))
    {
        return UpdateSittingVisitor(visitor, mount, keepDeciding);
    }
    // A ride vehicle with seats.
    NeedCode need = 0;
    if (HasOffer(seat, kRideRide) && RideSat(rider, kRideRide))
    {
        need = kRideRide;
    }
    else if (HasOffer(seat, kRideEntertainment) && RideSat(rider, kRideEntertainment))
    {
        need = kRideEntertainment;
    }
    if (!KeepsRiding(rider, seat, need))
    {
        // Riders get off only while their train stands in the station.
        const GameObjectPtr puller = seat.TestBool(TRAILER) ? LinkedWith(mount, VEHICLE) : mount;
        const GameObjectPtr station =
            puller && RideAnimationOf(*puller) == kRideInStation ? RideStationOf(mount, puller) : GameObjectPtr();
        if (station && (station->TestBool(BUILDING) || station->TestBool(JAMB)))
        {
            LowerCount(seat, INTERACTORCOUNT);
            const std::string node = NodeNameOf(rider);
            if (!node.empty())
            {
                LowerNode(seat, NodeIndex(seat, node));
            }
            if (bool* indoor = FindValue<VariableMap::Bool>(rider, INDOOR))
            {
                *indoor = true;
            }
            if (const GameObjectPtr building = FindOwningBuilding(station))
            {
                RaiseCount(*building, INTERACTORCOUNT);
            }
            if (station->TestBool(BUILDING))
            {
                LeaveThroughStationDoor(visitor, station);
            }
            else
            {
                LeaveThroughStationGate(visitor, station);
            }
            return false;
        }
    }
    if (const AnimCode animation = ChooseRiderAnimation(visitor, mount))
    {
        NavigationController::PlayAnimationNow(visitor, mount, -1, NodeNameOf(rider), animation);
    }
    return true;
}

AnimCode VisitorAIController::ChooseRiderAnimation(const GameObjectPtr& visitor, const GameObjectPtr& mount)
{
    GameObject& rider = *visitor;
    GameObject& seat = *mount;
    const AnimCode mounted = MountedAnimationOf(seat);
    if (HasDisease(visitor))
    {
        return Pick(mounted, kRideSick);
    }
    const float* velocity = RideFloat(rider, MOUNTEDVELOCITY);
    if (const float* acceleration = RideFloat(rider, MOUNTEDACCELERATION))
    {
        const float* most = RideFloat(rider, MAXACCELERATION);
        const float* leastAcceleration = RideFloat(rider, MINACCELERATION);
        const float* leastVelocity = RideFloat(rider, MINVELOCITY);
        if (most && *acceleration > *most * kRideScaredShare)
        {
            return Pick(mounted, kRideScared);
        }
        if (leastAcceleration &&
            (*acceleration >= *leastAcceleration || (velocity && leastVelocity && *velocity >= *leastVelocity)))
        {
            return Pick(mounted, kRideCheering);
        }
    }
    if (RideFloat(rider, NeedCodes::GetKey(NeedKey::Need, kRideEntertainment)) && RideAnimationOf(seat) == kRidePassage)
    {
        const std::uint32_t* passed = FindValue<VariableMap::ULong>(seat, INTERACTORID);
        const GameObjectPtr decoration = passed ? ObjectById(*passed) : GameObjectPtr();
        const float* entertained = RideSat(rider, kRideEntertainment);
        if (decoration && (decoration->TestBool(RAILDECORATION) ||
                           (entertained && *entertained > NeedCodes::GetThreshold(kRideEntertainment))))
        {
            return Pick(mounted, kRideApplauding);
        }
    }
    if (RideFloat(rider, NeedCodes::GetKey(NeedKey::Need, kRideWatch)) && WantsNeed(rider, kRideWatch) &&
        SeesSomethingToWatch(visitor))
    {
        return kRideSeatWatch;
    }
    for (const auto& [need, animation] :
         {std::pair{kRideToilet, kRideSeatToilet}, std::pair{kRideRelax, kRideRelaxSeat}})
    {
        float amount = 0.0f;
        if (RideFloat(rider, NeedCodes::GetKey(NeedKey::Need, need)) &&
            CanSatisfyNeed(visitor, mount, need, amount) != 0 && amount > 0.0f && WantsNeed(rider, need))
        {
            return animation;
        }
    }
    if (velocity && *velocity != 0.0f)
    {
        return mounted;
    }
    if (mounted == kRideRiding)
    {
        return kRideSerious.first;
    }
    return mounted == kRideSit ? kRideSerious.second : 0;
}

AnimCode VisitorAIController::ChooseSeatActivity(const GameObjectPtr& visitor, const GameObjectPtr& place,
                                                 const GameObjectPtr& held, bool& served)
{
    served = false;
    if (held && MountedAnimationOf(*place) == kRideSit)
    {
        for (const auto& [need, animation] : kRideConsuming)
        {
            // As for a standing visitor: a need already met uses the item up instead of keeping
            // the visitor sipping on its seat.
            visitor_hand::UseUpWhenSated(*visitor, *held, need);
            float amount = 0.0f;
            if (CanSatisfyNeed(visitor, held, need, amount) != 0 && amount > 0.0f)
            {
                return animation;
            }
        }
    }
    for (const auto& [need, animation] : kRideSeatServices)
    {
        float amount = 0.0f;
        if (CanSatisfyNeed(visitor, place, need, amount) != 0 && amount > 0.0f && WantsNeed(*visitor, need))
        {
            served = true;
            return animation;
        }
    }
    return 0;
}

bool VisitorAIController::UpdateSittingVisitor(const GameObjectPtr& visitor, const GameObjectPtr& mount,
                                               bool& keepDeciding)
{
    GameObject& sitter = *visitor;
    GameObject& seat = *mount;
    bool served = false;
    if (const AnimCode animation = ChooseSeatActivity(visitor, mount, visitor_hand::HeldItem(visitor), served))
    {
        NavigationController::PlayAnimationNow(visitor, mount, -1, NodeNameOf(sitter), animation);
        // What the seat serves goes on in the interaction state; a hand item is consumed here.
        keepDeciding = !served;
        return true;
    }
    // Nothing more to do here: the visitor stands up and gives its place back, the mount node of a
    // bench as well as the seat's count, so that the place does not stay taken.
    LowerCount(seat, INTERACTORCOUNT);
    const std::string node = NodeNameOf(sitter);
    if (!node.empty() && HasMountNodes(seat))
    {
        LowerNode(seat, NodeIndex(seat, node));
        LeaveWaitList(seat, sitter.GetId());
    }
    NavigationController::PlayAnimation(visitor, mount, 0, kRideNoNode, kAnimStand);
    return false;
}

bool VisitorAIController::UpdateSeatedVisitor(bool& keepWaiting, const GameObjectPtr& visitor,
                                              const GameObjectPtr& interactor)
{
    if (!visitor || !interactor)
    {
        return false;
    }
    GameObject& guest = *visitor;
    GameObject& place = *interactor;
    GameObjectPtr station = interactor;
    if (!place.TestBool(BUILDING))
    {
        const std::uint32_t* parent = FindValue<VariableMap::ULong>(place, PARENTID);
        station = parent ? ObjectById(*parent) : GameObjectPtr();
    }
    GameObjectPtr held = visitor_hand::HeldItem(visitor);
    DropUsedHandItem(visitor, held);
    if (!station || IsOpen(*station))
    {
        if (!held && station && PurchaseItem(visitor, station) != 0)
        {
            held = visitor_hand::HeldItem(visitor);
        }
        bool served = false;
        if (const AnimCode animation = ChooseSeatActivity(visitor, interactor, held, served))
        {
            NavigationController::PlayAnimationNow(visitor, interactor, -1, NodeNameOf(guest), animation);
            keepWaiting = false;
            return true;
        }
        if (station && station->TestBool(BUILDING) && OffersRideOrEntertainment(*station))
        {
            MoveUpInQueue(visitor, station);
            keepWaiting = true;
            return true;
        }
    }
    if (station)
    {
        LeaveWaitList(*station, guest.GetId());
        const std::string node = NodeNameOf(guest);
        const std::size_t index = node.empty() ? kNoNode : NodeIndex(*station, node);
        if (LeaveThroughStationDoor(visitor, station) && station->HasLongList(MOUNTNODECOUNTLIST))
        {
            // The interactor is the station itself for a place of the building; an index beyond
            // the interactor's own list lowers nothing.
            LowerNode(place, index);
        }
    }
    return false;
}

void VisitorAIController::MoveUpInQueue(const GameObjectPtr& visitor, const GameObjectPtr& station)
{
    GameObject& stop = *station;
    const std::string node = NodeNameOf(*visitor);
    if (node.empty() || !HasMountNodes(stop))
    {
        return;
    }
    std::vector<std::int32_t>& counts = *stop.LongListAt(MOUNTNODECOUNTLIST);
    const std::vector<std::string>& names = *stop.StringListAt(MOUNTNODENAMELIST);
    const std::size_t places = std::min(counts.size(), names.size());
    std::size_t runStart = places;
    for (std::size_t i = 0; i + 1 < places; ++i)
    {
        if (counts[i] > 0)
        {
            runStart = places;
            continue;
        }
        if (runStart == places)
        {
            runStart = i;
        }
        if (counts[i + 1] > 0 && names[i + 1] == node)
        {
            // The visitor moves to the front of the free run ahead of it, not one place at a time.
            const std::string front = names[runStart];
            RaiseNode(stop, runStart);
            NavigationController::PlayAnimationNow(visitor, station, -1, front,
                                                   NavigationController::GetTargetAnim(visitor));
            LowerNode(stop, i + 1);
            return;
        }
    }
}
