// A visitor takes a place on what it has walked to: a mount node of a ride, show or bench, a
// single seat, a vehicle waiting in its station or one it steps into; and what it does on arrival
// at an interactor without seats.
#include "game/ai/VisitorAIController.h"

#include "base/GameObject/AnimCodes.h"
#include "base/GameObject/FindValue.h"
#include "base/GameObject/GameObject.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/GameObject/NeedCodes.h"
#include "base/GameObject/ObjectSubordinator.h"
#include "game/ai/NavigationController.h"
#include "game/ai/VisitorSeats.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

namespace
{
using namespace visitor_seats;

constexpr NeedCode kBoardToilet = 35;
constexpr NeedCode kBoardWatch = 40;
constexpr NeedCode kBoardRide = 39;
constexpr NeedCode kBoardEntertainment = 405;
constexpr AnimCode kBoardInStation = 198;
constexpr AnimCode kBoardOperate = 410;
constexpr float kBoardPi = 3.14159265358979f;
const std::string kBoardNoNode;

// The first free node behind the occupied ones, the front node when all are free; only a node
// with a name can be taken. -1 when there is none.
std::int32_t ChooseBoardingNode(const std::vector<std::int32_t>& counts, std::size_t names)
{
    // Counts down from the back. With counts 1, 1, 0, 0 node 3 is refused because node 2 before it
    // is empty, and node 2 is chosen. Node 0 needs no occupied neighbour. With only two names,
    // node 2 cannot be taken and the result is -1.
    for (std::size_t i = counts.size(); i-- > 0;)
    {
        if (counts[i] <= 0 && (i == 0 || counts[i - 1] > 0) && i < names)
        {
            return static_cast<std::int32_t>(i);
        }
    }
    return -1;
}

// The objects below the interactor in the attachment hierarchy, that still exist.
std::vector<GameObjectPtr> BoardingDescendants(const GameObjectPtr& object)
{
    // The set yields each id once and in rising order, so seats are tried in the order of their
    // ids.
    std::set<std::uint32_t> ids;
    OBJECTSUBORDINATOR()->CollectDescendants(object->GetId(), ids);
    std::vector<GameObjectPtr> found;
    for (std::uint32_t id : ids)
    {
        if (GameObjectPtr descendant = ObjectById(id))
        {
            found.push_back(descendant);
        }
    }
    return found;
}

// The visitor's place among the waiting visitors that still exist; vanished ids are dropped from
// the list on the way (a visitor destroyed in this step must not hold a place in the queue).
std::size_t QueuePosition(GameObject& station, std::uint32_t visitorId)
{
    std::vector<std::uint32_t>* waiting = FindValue<VariableMap::ULongList>(station, WAITLIST);
    if (!waiting)
    {
        return 0;
    }
    std::vector<std::uint32_t> kept;
    kept.reserve(waiting->size());
    for (std::uint32_t id : *waiting)
    {
        // The visitor's own id is kept without a lookup. With 7, 9 and 12 waiting and 9 gone,
        // visitor 12 moves up to position 1.
        if (id == visitorId || ObjectById(id))
        {
            kept.push_back(id);
        }
    }
    waiting->swap(kept);
    const auto found = std::find(waiting->begin(), waiting->end(), visitorId);
    // A visitor that is not in the list counts as first, the same as at a station without a list.
    return found == waiting->end() ? 0 : static_cast<std::size_t>(found - waiting->begin());
}

// The visitor gives its waiting place back (a station node and the queue, or the interactor's
// count) and leaves the building that counted it.
void ReleaseWaitingPlace(GameObject& visitor, const GameObjectPtr& station, const GameObjectPtr& interactor)
{
    // The node name is read from the visitor itself, so this must run before PlayAnimationNow
    // gives it a new place. A visitor without a node still leaves the queue.
    if (HasMountNodes(*station))
    {
        const std::string node = NodeNameOf(visitor);
        if (!node.empty())
        {
            LowerNode(*station, NodeIndex(*station, node));
        }
        LeaveWaitList(*station, visitor.GetId());
    }
    else if (interactor)
    {
        LowerCount(*interactor, INTERACTORCOUNT);
    }
    if (const GameObjectPtr building = VisitorAIController::FindOwningBuilding(station))
    {
        LowerCount(*building, INTERACTORCOUNT);
    }
}

// A car's mount node for the visitor at queue position q, counting the free seats of the whole
// train in `seen`; -1 when this car has none for it.
std::int32_t TrainSeatFor(GameObject& car, std::size_t queue, std::size_t& seen)
{
    // The car must have its node lists, since both are dereferenced here without a test;
    // BoardVehicle asks HasMountNodes first.
    ReportUnequalNodeLists(car);
    const std::vector<std::int32_t>& counts = *FindValue<VariableMap::LongList>(car, MOUNTNODECOUNTLIST);
    const std::size_t names = FindValue<VariableMap::StringList>(car, MOUNTNODENAMELIST)->size();
    for (std::size_t i = 0; i < counts.size(); ++i)
    {
        if (counts[i] < 1)
        {
            // The visitor at position q gets the free seat number q + 1 of the train. With q = 2
            // and two free seats in the first car, seen reaches 2 and the car returns -1; the
            // first free seat of the next car makes it 3 and is taken. This leaves seats for those
            // ahead in the queue.
            ++seen;
            if (queue < seen && i < names)
            {
                return static_cast<std::int32_t>(i);
            }
        }
    }
    return -1;
}
} // namespace

// Picks a free node, then checks that the visitor has a reason to enter, and only then takes the
// node. A refusal therefore leaves the node counts and the waiting list unchanged. With
// needsPositiveOffer set, a need counts only if the ride offers more than 0 for it.
bool VisitorAIController::TryEnterRide(const GameObjectPtr& object, const GameObjectPtr& ride, bool needsPositiveOffer)
{
    if (!object || !ride || !ride->HasLongList(MOUNTNODECOUNTLIST))
    {
        return false;
    }
    GameObject& place = *ride;
    ReportUnequalNodeLists(place);
    const std::vector<std::string>* names = FindValue<VariableMap::StringList>(place, MOUNTNODENAMELIST);
    // A missing name list counts as zero names and gives -1, so the names can be dereferenced
    // below without another test.
    const std::int32_t node = ChooseBoardingNode(*place.LongListAt(MOUNTNODECOUNTLIST), names ? names->size() : 0);
    if (node < 0)
    {
        return false;
    }
    // A purchase is reason enough; the needs are then not asked at all.
    bool accepted = PurchaseItem(object, ride) != 0;
    for (NeedCode need : {kBoardToilet, kBoardWatch, kBoardRide, kBoardEntertainment})
    {
        if (accepted)
        {
            break;
        }
        float amount = 0.0f;
        if (CanSatisfyNeed(object, ride, need, amount) == 0 || (needsPositiveOffer && !(amount > 0.0f)))
        {
            continue;
        }
        // A visitor looking for shelter enters even without wanting the need, as long as the ride
        // can satisfy it.
        if (WantsNeed(*object, need) || VisitorSeeksShelter(object))
        {
            accepted = true;
            break;
        }
    }
    if (!accepted)
    {
        return false;
    }
    // The node is counted as taken before the animation starts, so the next visitor asking finds
    // it occupied.
    RaiseNode(place, static_cast<std::size_t>(node));
    if (std::vector<std::uint32_t>* waiting = FindValue<VariableMap::ULongList>(place, WAITLIST))
    {
        // Added at the end: QueuePosition reads the order of this list as the order of boarding.
        waiting->push_back(object->GetId());
    }
    NavigationController::PlayAnimationNow(object, ride, -1, (*names)[static_cast<std::size_t>(node)],
                                           MountedAnimationOf(place));
    return true;
}

// Tries the kinds of interactor in turn: mount nodes, single seats attached below it, a shop, and
// last a place used without a seat. True means that the visitor has been served or given something
// to do.
bool VisitorAIController::UseInteractorOnArrival(const GameObjectPtr& visitor, const GameObjectPtr& target)
{
    if (!visitor || !target)
    {
        return false;
    }
    GameObject& interactor = *target;
    if (HasMountNodes(interactor))
    {
        return TryEnterRide(visitor, target, true);
    }
    bool seatSeen = false;
    for (const GameObjectPtr& seat : BoardingDescendants(target))
    {
        if (!seat->TestBool(MOUNTABLE) || seat->TestBool(VEHICLE))
        {
            continue;
        }
        // Set for occupied seats as well. An interactor with seats is never used standing, even
        // when they are all taken.
        seatSeen = true;
        const std::int32_t* count = FindValue<VariableMap::Long>(*seat, INTERACTORCOUNT);
        if (!count || *count > 0)
        {
            continue;
        }
        // The purchase is made at the interactor, not at the seat, but its result is a place on
        // this seat.
        if (PurchaseItem(visitor, target) != 0)
        {
            RaiseCount(*seat, INTERACTORCOUNT);
            RaiseCount(*seat, INTERACTORCOUNTTHISMONTH);
            NavigationController::PlayAnimationNow(visitor, seat, -1, kBoardNoNode, MountedAnimationOf(*seat));
            return true;
        }
        for (NeedCode need : {kBoardToilet, kBoardWatch, kBoardRide})
        {
            float amount = 0.0f;
            if (CanSatisfyNeed(visitor, seat, need, amount) == 0 || !(amount > 0.0f))
            {
                continue;
            }
            if (WantsNeed(*visitor, need) || VisitorSeeksShelter(visitor))
            {
                RaiseCount(*seat, INTERACTORCOUNT);
                NavigationController::PlayAnimationNow(visitor, seat, -1, kBoardNoNode, MountedAnimationOf(*seat));
                return true;
            }
        }
    }
    // Catwalks, tunnels and bridges are ruled out here too.
    if (seatSeen || interactor.TestBool(CATWALK) || interactor.TestBool(TUNNEL) || interactor.TestBool(BRIDGE))
    {
        return false;
    }
    if (interactor.HasStringList(PROVIDEITEMLIST))
    {
        // A shop serves by selling; nothing else is done at its counter.
        return PurchaseItem(visitor, target) != 0;
    }
    // The best need is asked for through its animation, and the need is then derived back from
    // that. Both must be nonzero, the urgency must be positive and the visitor must want the need.
    float urgency = 0.0f;
    const AnimCode animation = GetBestNeedForInteractor(visitor, target, urgency);
    const NeedCode need = animation != 0 ? NeedCodes::GetNeedOfAnimation(animation) : 0;
    if (animation == 0 || !(urgency > 0.0f) || need == 0 || !WantsNeed(*visitor, need))
    {
        return false;
    }
    const PathPosition* own = FindValue<VariableMap::Position>(*visitor, POSITION);
    const PathPosition* centre = FindValue<VariableMap::Position>(interactor, POSITION);
    // By default the visitor stays where it stands; with INTERACTINDOORCENTER it goes to the
    // interactor's own position.
    PathPosition position = own ? *own : PathPosition();
    if (interactor.TestBool(INTERACTINDOORCENTER) && centre)
    {
        position = *centre;
    }
    const Vec3f* rotation = FindValue<VariableMap::Vec3>(interactor, ROTATION);
    const float turn = rotation ? rotation->z : 0.0f;
    // The heading follows the interactor's rotation. For a rotation of 0, left gives 270 degrees
    // and right gives 90, in radians. The sum is not wrapped, so it can exceed a full circle. If
    // several flags are set, reverse wins over left, and left over right.
    float heading = turn;
    if (interactor.TestBool(INTERACTINDOORREVERSE))
    {
        heading = -1.0f;
    }
    else if (interactor.TestBool(INTERACTINDOORLEFT))
    {
        heading = turn + 1.5f * kBoardPi;
    }
    else if (interactor.TestBool(INTERACTINDOORRIGHT))
    {
        heading = turn + 0.5f * kBoardPi;
    }
    NavigationController::GoTo(visitor, position, heading, animation, target, 0, true);
    UpdateComfortDiversity(visitor, target);
    return true;
}

// Finds the station that belongs to the interactor, then offers the visitor to each vehicle
// standing in it until one takes it.
bool VisitorAIController::BoardWaitingVehicle(const GameObjectPtr& visitor, const GameObjectPtr& interactor)
{
    if (!visitor || !interactor)
    {
        return false;
    }
    GameObjectPtr station = interactor;
    // An interactor that is neither a building nor a jamb stands for its parent. Only one level is
    // climbed, and the parent must itself be a building or jamb.
    if (!interactor->TestBool(BUILDING) && !interactor->TestBool(JAMB))
    {
        const std::uint32_t* parent = FindValue<VariableMap::ULong>(*interactor, PARENTID);
        station = parent ? ObjectById(*parent) : GameObjectPtr();
    }
    if (!station || (!station->TestBool(BUILDING) && !station->TestBool(JAMB)))
    {
        return false;
    }
    GameObject& stop = *station;
    if (!IsOpen(stop) || !OffersRideOrEntertainment(stop))
    {
        return false;
    }
    const auto standsInStation = [](GameObject& vehicle)
    {
        const AnimCode* animation = FindValue<VariableMap::AnimCode>(vehicle, ANIMATION);
        return animation && *animation == kBoardInStation;
    };
    // Linked vehicles are asked for by index until the first null. Trailers are skipped because
    // BoardVehicle walks them together with their engine.
    for (std::uint32_t n = 0;; ++n)
    {
        const GameObjectPtr vehicle = LinkedWith(station, VEHICLE, n);
        if (!vehicle)
        {
            break;
        }
        if (!vehicle->TestBool(TRAILER) && standsInStation(*vehicle) &&
            BoardVehicle(visitor, vehicle, station, interactor))
        {
            return true;
        }
    }
    // Vehicles attached below the station are tried after the linked ones.
    for (const GameObjectPtr& vehicle : BoardingDescendants(station))
    {
        if (vehicle->TestBool(VEHICLE) && standsInStation(*vehicle) &&
            BoardVehicle(visitor, vehicle, station, interactor))
        {
            return true;
        }
    }
    return false;
}

// Walks the engine and then its trailers, and seats the visitor in the first car with a place for
// it. The waiting place is given back only once a seat is found, so a visitor that finds none
// keeps its turn in the queue.
bool VisitorAIController::BoardVehicle(const GameObjectPtr& visitor, const GameObjectPtr& vehicle,
                                       const GameObjectPtr& station, const GameObjectPtr& interactor)
{
    if (!visitor || !vehicle || !station)
    {
        return false;
    }
    GameObject& guest = *visitor;
    // Asked before the vehicle's state, so vanished visitors are dropped from the list even if the
    // vehicle is closed.
    const std::size_t queue = QueuePosition(*station, guest.GetId());
    if (!IsOpen(*vehicle))
    {
        return false;
    }
    // Lives outside the loop because free seats are counted across the whole train, not per car.
    std::size_t freeSeen = 0;
    std::set<std::uint32_t> walked;
    bool boarded = false;
    GameObjectPtr car = vehicle;
    // The first pass handles the engine itself; link 0 is fetched after it. A continue still runs
    // the loop's step and so moves on to the next trailer.
    for (std::uint32_t n = 0; car && !boarded; car = LinkedWith(vehicle, TRAILER, n++))
    {
        // A damaged link list that names a car twice (or the engine itself) walks it once.
        if (!walked.insert(car->GetId()).second)
        {
            continue;
        }
        if (HasMountNodes(*car))
        {
            const std::int32_t seat = TrainSeatFor(*car, queue, freeSeen);
            if (seat >= 0)
            {
                ReleaseWaitingPlace(guest, station, interactor);
                RaiseNode(*car, static_cast<std::size_t>(seat));
                const std::string node = (*car->StringListAt(MOUNTNODENAMELIST))[static_cast<std::size_t>(seat)];
                NavigationController::PlayAnimationNow(visitor, car, -1, node, MountedAnimationOf(*car));
                boarded = true;
            }
            continue;
        }
        // A car without mount nodes uses its attached seats. The queue position plays no part
        // here: the first free seat is taken.
        for (const GameObjectPtr& seat : BoardingDescendants(car))
        {
            const std::int32_t* count = FindValue<VariableMap::Long>(*seat, INTERACTORCOUNT);
            if (seat->TestBool(MOUNTABLE) && count && *count <= 0)
            {
                RaiseCount(*seat, INTERACTORCOUNT);
                RaiseCount(*seat, INTERACTORCOUNTTHISMONTH);
                RaiseCount(*seat, INTERACTORCOUNTTOTAL);
                ReleaseWaitingPlace(guest, station, interactor);
                NavigationController::PlayAnimationNow(visitor, seat, -1, kBoardNoNode, MountedAnimationOf(*seat));
                boarded = true;
                break;
            }
        }
    }
    if (!boarded)
    {
        return false;
    }
    // The visitor now sits in the vehicle and no longer counts as inside a building.
    if (bool* indoor = FindValue<VariableMap::Bool>(guest, INDOOR))
    {
        *indoor = false;
    }
    // Comfort and the used ride are booked on the station, not on the car the visitor sits in.
    UpdateComfortDiversity(visitor, station);
    RecordUsedRide(guest, *station);
    return true;
}

bool VisitorAIController::VehicleHasRoom(const GameObjectPtr& vehicle)
{
    if (!vehicle)
    {
        return false;
    }
    const std::int32_t* most = FindValue<VariableMap::Long>(*vehicle, MAXINTERACTORCOUNT);
    const std::int32_t* count = FindValue<VariableMap::Long>(*vehicle, INTERACTORCOUNT);
    // A vehicle that lacks either the limit or the count is taken to have room.
    return !most || !count || *count < *most;
}

bool VisitorAIController::HasFreeMountNode(const GameObjectPtr& ride)
{
    const std::vector<std::int32_t>* counts =
        ride ? FindValue<VariableMap::LongList>(*ride, MOUNTNODECOUNTLIST) : nullptr;
    const std::vector<std::string>* names =
        ride ? FindValue<VariableMap::StringList>(*ride, MOUNTNODENAMELIST) : nullptr;
    // Uses the same choice as TryEnterRide but takes nothing, so a true answer does not reserve
    // the node.
    return counts && ChooseBoardingNode(*counts, names ? names->size() : 0) >= 0;
}

// Counts the visitor in and sets the vehicle going with animation 410. The room is tested again
// here, so the count cannot pass the limit whoever calls. A null vehicle fails that same test.
bool VisitorAIController::MountVehicle(const GameObjectPtr& visitor, const GameObjectPtr& vehicle)
{
    if (!visitor || !VehicleHasRoom(vehicle))
    {
        return false;
    }
    RaiseCount(*vehicle, INTERACTORCOUNT);
    RaiseCount(*vehicle, INTERACTORCOUNTTHISMONTH);
    NavigationController::PlayAnimation(vehicle, GameObjectPtr(), 0, kBoardNoNode, kBoardOperate);
    if (vehicle->TestBool(RIDE))
    {
        RecordUsedRide(*visitor, *vehicle);
    }
    return true;
}

// Looks at the object itself, then at a linked building, then at the building linked with its
// fence. The result is null if none of these exists, so callers must test it.
GameObjectPtr VisitorAIController::FindOwningBuilding(const GameObjectPtr& object)
{
    if (!object)
    {
        return GameObjectPtr();
    }
    if (object->TestBool(BUILDING))
    {
        return object;
    }
    if (GameObjectPtr building = LinkedWith(object, BUILDING))
    {
        return building;
    }
    if (const GameObjectPtr fence = LinkedWith(object, FENCE))
    {
        return LinkedWith(fence, BUILDING);
    }
    return GameObjectPtr();
}
