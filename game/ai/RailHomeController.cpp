/*
 * Runs the station side of a rail ride: an update reports track problems, then decides for the
 * vehicles in the station's inventory whether they go onto the track, stay there or are taken
 * back. PlaceVehicle and RemoveVehicle are opposite steps: placing accepts an inactive vehicle
 * without a station link, and removing unlinks and deactivates it, so a vehicle can go through
 * both again and again. They work through variables on the objects: the holder id on the track
 * piece, the axle positions and piece ids on the vehicle, the peak values on the station. Trailers
 * are made on placing and destroyed on removal.
 */
#include "game/ai/RailHomeController.h"

#include "base/GameObject/FindValue.h"
#include "base/GameObject/GameObject.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/GameObject/LinkedObjects.h"
#include "base/GameObject/ObjectLinks.h"
#include "base/GameObject/ObjectSubordinator.h"
#include "base/utils/LogFormat.h"
#include "engine/main/math/NiPoint3.h"
#include "game/ai/AppAI.h"
#include "game/ai/IndicationWords.h"
#include "game/ai/NavigationController.h"
#include "game/ai/RailAIController.h"
#include "game/ai/RailTrack.h"
#include "game/economy/Inventory.h"
#include "game/objects/AppGameObject.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

using railtrack::ObjectOf;

namespace
{
constexpr AnimCode kRailHomeStand = 110;
// These labels serve both as blog entry names and as indication texts. UpdateStatus clears old
// entries and recognises its own indication by this list, so a new problem label has to be added
// here as well or it would not be cleared.
constexpr std::array<const char*, 4> kRailProblemLabels = {"norailtrack", "brokenrailtrack", "novehicle",
                                                           "railtracktooshort"};

// Widens char by char without decoding, so only ASCII text comes out right.
std::wstring RailHomeWiden(const std::string& text)
{
    return std::wstring(text.begin(), text.end());
}

// Open unless OPEN says otherwise: a train kept in the station's inventory is never activated
// before its first placing, so it has no OPEN yet.
bool RailHomeIsOpen(GameObject& object)
{
    const bool* open = FindValue<VariableMap::Bool>(object, OPEN);
    return !open || *open;
}

// Linked objects whose flag is set, in link order.
std::vector<std::uint32_t> RailHomeLinkedWith(const GameObjectPtr& object, KeyId flag)
{
    std::vector<std::uint32_t> linked;
    CollectLinkedObjectsWithFlag(object, flag, linked);
    // The ids are checked again against the live objects, so a link to a vanished object does not
    // count. PlaceVehicle relies on this when it takes an empty result to mean that no vehicle
    // stands at the station.
    std::erase_if(linked,
                  [flag](std::uint32_t id)
                  {
                      GameObjectPtr other = ObjectOf(id);
                      return !other || !other->TestBool(flag);
                  });
    return linked;
}
} // namespace

void RailHomeController::UpdateObject(const GameObjectPtr& station)
{
    if (!station)
    {
        return;
    }
    UpdateStatus(station);
    GameObject& home = *station;
    const std::uint32_t piece = GetTrackPiece(station);
    std::vector<std::uint32_t> onTrack;
    CollectVehiclesOnTrack(piece, onTrack);
    // Held by value, so the loop runs over the list as it stood at the start, whatever placing and
    // removing do to the inventory.
    const std::vector<std::uint32_t> items = Inventory::GetItems(home.GetId());
    for (const std::uint32_t id : items)
    {
        GameObjectPtr vehicle = ObjectOf(id);
        if (!vehicle || !vehicle->TestBool(VEHICLE))
        {
            continue;
        }
        bool held = false;
        // A DECAY of exactly 1 holds the vehicle. With another value an open station releases it
        // and a closed one leaves its state alone; a station without DECAY does neither. The held
        // flag also spares the vehicle the removal in the closed case below.
        if (const float* decay = FindValue<VariableMap::Float>(home, DECAY))
        {
            if (*decay == 1.0f)
            {
                RailAIController::HoldVehicle(vehicle);
                held = true;
            }
            else if (RailHomeIsOpen(home))
            {
                RailAIController::ReleaseVehicle(vehicle);
            }
        }
        if (RailHomeIsOpen(*vehicle) && RailHomeIsOpen(home))
        {
            if (AppGameObject::IsActive(vehicle))
            {
                const float* scale = FindValue<VariableMap::Float>(home, SCALEMINSPEED);
                float* speedPeak = FindValue<VariableMap::Float>(home, MAXMOUNTEDVELOCITY);
                float* accelerationPeak = FindValue<VariableMap::Float>(home, MAXMOUNTEDACCELERATION);
                // The peaks go through locals because the exchange needs references even when the
                // station lacks the variables. They are written back only where the variable
                // exists.
                float speed = speedPeak ? *speedPeak : 0.0f;
                float acceleration = accelerationPeak ? *accelerationPeak : 0.0f;
                ExchangeRideStatistics(vehicle, scale ? *scale : 1.0f, speed, acceleration);
                if (speedPeak)
                {
                    *speedPeak = speed;
                }
                if (accelerationPeak)
                {
                    *accelerationPeak = acceleration;
                }
            }
            // PlaceVehicle refuses an active vehicle, so a running train gets to the second test
            // and stays as long as it is found on the track. A vehicle that was neither placed nor
            // found there goes back to the station.
            if (PlaceVehicle(station, vehicle, piece))
            {
                railtrack::ResetHomeRidePeaks(station);
                RailAIController::ResetRideStatistics(vehicle);
            }
            else if (std::find(onTrack.begin(), onTrack.end(), id) == onTrack.end())
            {
                RemoveVehicle(station, vehicle);
                continue;
            }
        }
        else if (!held && AppGameObject::IsActive(vehicle) && !HasPassengers(vehicle))
        {
            // With the vehicle or the station closed, a train that carries passengers keeps its
            // place until an update finds it empty.
            RemoveVehicle(station, vehicle);
        }
        if (AppGameObject::IsActive(vehicle))
        {
            // The piece under the front axle no longer exists, so the train cannot run on and is
            // taken back. An id of 0 means no piece is recorded and is not treated as a loss.
            std::uint32_t* front = FindValue<VariableMap::ULong>(*vehicle, FRONTINTERACTOR);
            if (front && *front != 0 && !ObjectOf(*front))
            {
                *front = 0;
                RemoveVehicle(station, vehicle);
            }
        }
    }
}

void RailHomeController::UpdateStatus(const GameObjectPtr& station)
{
    if (!station)
    {
        return;
    }
    GameObjectPtr piece = ObjectOf(GetTrackPiece(station));
    if (!piece)
    {
        // A station without a track piece keeps its entries and indication as they were, since the
        // clearing starts only after this point.
        return;
    }
    AppAI& ai = *APPAI();
    for (const char* label : kRailProblemLabels)
    {
        ai.RemoveBlogEntry(station, label);
    }
    ai.RemoveBlogEntry(station, "overcrowded");
    std::vector<std::string> found;
    // The result is the id of the piece where the track ends openly, or 0 for none. If that is the
    // station's own piece, no track leads on from it; another piece means a gap further along.
    if (const std::uint32_t end = FindOpenTrackEnd(piece, true))
    {
        found.emplace_back(end == piece->GetId() ? "norailtrack" : "brokenrailtrack");
    }
    if (RailHomeIsOpen(*station))
    {
        const std::vector<std::uint32_t>& items = Inventory::GetItems(station->GetId());
        // One open vehicle in the inventory is enough, whether or not it is out on the track.
        const bool anyOpen = std::any_of(items.begin(), items.end(),
                                         [](std::uint32_t id)
                                         {
                                             GameObjectPtr item = ObjectOf(id);
                                             return item && item->TestBool(VEHICLE) && RailHomeIsOpen(*item);
                                         });
        if (!anyOpen)
        {
            found.emplace_back("novehicle");
        }
        float needed = 0.0f;
        if (!IsTrackLongEnough(station, 0, needed))
        {
            found.emplace_back("railtracktooshort");
        }
    }
    for (const std::string& label : found)
    {
        // Each problem is its own author: the book keeps one entry per author.
        ai.AddBlogEntryOnce(station, label, L"", RailHomeWiden(label));
    }
    if (!found.empty())
    {
        // Only the first problem is shown, so the order of the checks above is the priority: an
        // open track end comes before a missing vehicle, and that before a short track.
        ShowIndication(station, RailHomeWiden(found.front()));
        return;
    }
    // The indication is cleared only if it is one of the labels above, so a text set for some
    // other reason stays.
    const std::wstring shown = ShownIndication(station);
    for (const char* label : kRailProblemLabels)
    {
        if (shown == RailHomeWiden(label))
        {
            ShowIndication(station, L"");
            return;
        }
    }
}

// Raises the caller's peaks to the vehicle's where those are higher. If the vehicle's scale
// differs from the given one, the peaks on both sides are dropped first and the vehicle takes over
// the new scale, so the next call with that scale compares normally. With scale 1.5 against the
// vehicle's 1.0, peaks of 900 and 800 both become 0. A vehicle without SCALEMINSPEED is never
// reset.
void RailHomeController::ExchangeRideStatistics(const GameObjectPtr& vehicle, float scale, float& peakSpeed,
                                                float& peakAcceleration)
{
    if (!vehicle)
    {
        return;
    }
    GameObject& object = *vehicle;
    if (float* own = FindValue<VariableMap::Float>(object, SCALEMINSPEED); own && *own != scale)
    {
        // The recorded peaks were driven at another speed.
        for (const KeyId key : {MAXMOUNTEDVELOCITY, MAXMOUNTEDACCELERATION})
        {
            if (float* value = FindValue<VariableMap::Float>(object, key))
            {
                *value = 0.0f;
            }
        }
        peakSpeed = 0.0f;
        peakAcceleration = 0.0f;
        *own = scale;
    }
    if (const float* value = FindValue<VariableMap::Float>(object, MAXMOUNTEDACCELERATION))
    {
        peakAcceleration = std::max(peakAcceleration, *value);
    }
    if (const float* value = FindValue<VariableMap::Float>(object, MAXMOUNTEDVELOCITY))
    {
        peakSpeed = std::max(peakSpeed, *value);
    }
}

// Returns true only when the vehicle was newly put on the track, which is the caller's cue to
// reset the peaks. A station that already has a vehicle linked to it takes no second one.
bool RailHomeController::PlaceVehicle(const GameObjectPtr& station, const GameObjectPtr& vehicle, std::uint32_t pieceId)
{
    GameObjectPtr piece = ObjectOf(pieceId);
    if (!station || !vehicle || !piece || AppGameObject::IsActive(vehicle) || GetStationLink(vehicle) != 0 ||
        !RailHomeLinkedWith(station, VEHICLE).empty())
    {
        return false;
    }
    // An active holder blocks the piece. The id of an inactive one is left over and is cleared,
    // otherwise the station could never send out a vehicle again.
    if (std::uint32_t* holder = FindValue<VariableMap::ULong>(*piece, RAILVEHICLEID); holder && *holder != 0)
    {
        if (AppGameObject::IsActive(ObjectOf(*holder)))
        {
            return false;
        }
        *holder = 0;
    }
    Vec3f point;
    float heading = 0.0f;
    if (!GetStopPoint(station, vehicle, point, heading))
    {
        return false;
    }
    GameObject& object = *vehicle;
    Vec3f* rotation = object.Vec3At(ROTATION);
    // Clears the x and y rotation left from an earlier ride; the heading is set separately below.
    rotation->x = 0.0f;
    rotation->y = 0.0f;
    NavigationController::SetTranslation(vehicle, point);
    NavigationController::SetHeading(vehicle, heading);
    // The axles stand around the stop point along the heading, as at attach: wherever the vehicle
    // stood before, its next move starts from here.
    const Vec3f* standSpace = FindValue<VariableMap::Vec3>(object, STANDSPACE);
    // For example, with a STANDSPACE x of 200 and heading 0, a stop point at x 500 puts the front
    // axle at 600 and the back axle at 400. Without STANDSPACE both axles stand on the stop point.
    const float half = standSpace ? standSpace->x * 0.5f : 0.0f;
    const Vec3f offset = Vec3f(std::cos(heading), -std::sin(heading), 0.0f) * half;
    railtrack::Put<VariableMap::Vec3>(object, FRONTTRANSLATION, point + offset);
    railtrack::Put<VariableMap::Vec3>(object, BACKTRANSLATION, point - offset);
    AppGameObject::Activate(vehicle, true);
    railtrack::Put<VariableMap::ULong>(object, FRONTINTERACTOR, pieceId);
    railtrack::Put<VariableMap::ULong>(object, BACKINTERACTOR, pieceId);
    // Has to follow the move to the stop point, because the trailers are created at the vehicle's
    // current translation and heading.
    CreateTrailers(vehicle);
    GameObjectPtr post;
    if (station->TestBool(CATWALK))
    {
        // At a catwalk the vehicle is linked to the piece's JAMB object; if there is none, the
        // station takes its place.
        post = ObjectOf(FindLinkedObjectWithFlag(piece, JAMB, 0));
    }
    LinkObjectPtrs(vehicle, post ? post : station);
    if (std::uint32_t* home = FindValue<VariableMap::ULong>(object, HOMEID))
    {
        *home = station->GetId();
    }
    RailAIController::SetMoveState(vehicle, RailAIController::kStateStopped);
    if (Vec3f* move = FindValue<VariableMap::Vec3>(object, MOVETRANSLATION))
    {
        *move = Vec3f(0.0f, 0.0f, 0.0f);
    }
    railtrack::Put<VariableMap::AnimCode>(object, ANIMATION, kRailHomeStand);
    // The hold is taken last, when position, axles and piece ids already describe the new place.
    RailAIController::HoldTrackUnderVehicle(vehicle);
    return true;
}

// Neither destroys the vehicle nor takes it out of the inventory, so a later update can place it
// again. It waits at the station's own position and heading, and the cleared MOVETRANSLATION keeps
// old motion from being carried into the next ride.
void RailHomeController::RemoveVehicle(const GameObjectPtr& station, const GameObjectPtr& vehicle)
{
    if (!station || !vehicle)
    {
        return;
    }
    RailAIController::ReleaseTrackOfVehicle(vehicle);
    if (const Vec3f* place = FindValue<VariableMap::Vec3>(*station, TRANSLATION))
    {
        NavigationController::SetTranslation(vehicle, *place);
    }
    if (const Vec3f* rotation = FindValue<VariableMap::Vec3>(*station, ROTATION))
    {
        NavigationController::SetHeading(vehicle, rotation->z);
    }
    DestroyTrailers(vehicle);
    const bool boatAtCatwalk = vehicle->TestBool(BOAT) && station->TestBool(CATWALK);
    UnlinkObjects(vehicle, boatAtCatwalk ? JAMB : BUILDING);
    if (Vec3f* move = FindValue<VariableMap::Vec3>(*vehicle, MOVETRANSLATION))
    {
        *move = Vec3f(0.0f, 0.0f, 0.0f);
    }
    AppGameObject::Deactivate(vehicle, true);
}

// Vehicles with mount node lists are judged by the seat counts of the vehicle and its linked
// trailers; a trailer without such a list counts as empty. Other vehicles count as occupied when a
// descendant object has an INTERACTORCOUNT above 0.
bool RailHomeController::HasPassengers(const GameObjectPtr& vehicle)
{
    if (!vehicle)
    {
        return false;
    }
    const auto seated = [](GameObject& object)
    {
        const std::vector<std::int32_t>* counts = FindValue<VariableMap::LongList>(object, MOUNTNODECOUNTLIST);
        return counts && std::any_of(counts->begin(), counts->end(), [](std::int32_t n) { return n > 0; });
    };
    if (vehicle->HasLongList(MOUNTNODECOUNTLIST) && vehicle->HasStringList(MOUNTNODENAMELIST))
    {
        if (seated(*vehicle))
        {
            return true;
        }
        for (const std::uint32_t id : RailHomeLinkedWith(vehicle, TRAILER))
        {
            if (GameObjectPtr trailer = ObjectOf(id); trailer && seated(*trailer))
            {
                return true;
            }
        }
        return false;
    }
    std::set<std::uint32_t> descendants;
    OBJECTSUBORDINATOR()->CollectDescendants(vehicle->GetId(), descendants);
    return std::any_of(descendants.begin(), descendants.end(),
                       [](std::uint32_t id)
                       {
                           GameObjectPtr child = ObjectOf(id);
                           const std::int32_t* count =
                               child ? FindValue<VariableMap::Long>(*child, INTERACTORCOUNT) : nullptr;
                           return count && *count > 0;
                       });
}

// Finds the point on the station's piece where the vehicle stops. The heading comes from the
// piece, not from the station. On false, point and heading are left untouched.
bool RailHomeController::GetStopPoint(const GameObjectPtr& station, const GameObjectPtr& vehicle, Vec3f& point,
                                      float& heading)
{
    if (!station || !vehicle)
    {
        return false;
    }
    GameObjectPtr piece = ObjectOf(GetTrackPiece(station));
    if (!piece)
    {
        return false;
    }
    GameObject& track = *piece;
    const Vec3f* front = FindValue<VariableMap::Vec3>(track, FRONTTRANSLATION);
    const Vec3f* back = FindValue<VariableMap::Vec3>(track, BACKTRANSLATION);
    const Vec3f* middle = FindValue<VariableMap::Vec3>(track, TRANSLATION);
    const Vec3f* rotation = FindValue<VariableMap::Vec3>(track, ROTATION);
    if (!middle)
    {
        return false;
    }
    Vec3f along(0.0f, 0.0f, 0.0f);
    if (front && back)
    {
        along = *front - *back;
        const float length = along.Length();
        // A piece without length has no direction: the vehicle stops at its middle.
        along = length > 1e-6f ? along * (1.0f / length) : Vec3f(0.0f, 0.0f, 0.0f);
    }
    const Vec3f* stationSize = FindValue<VariableMap::Vec3>(*station, DIMENSION);
    const Vec3f* vehicleSize = FindValue<VariableMap::Vec3>(*vehicle, DIMENSION);
    // The vehicle stops ahead of the piece's middle, towards its front end, by the room the
    // station leaves beyond the vehicle's length and 60 units. A station of 600 and a vehicle of
    // 300 give 240; a station of 300 would give -60, which becomes 0, so the vehicle never stops
    // behind the middle.
    const float ahead =
        std::max(0.0f, (stationSize ? stationSize->x : 0.0f) - ((vehicleSize ? vehicleSize->x : 0.0f) + 60.0f));
    point = *middle + along * ahead;
    heading = rotation ? rotation->z : 0.0f;
    return true;
}

void RailHomeController::CreateTrailers(const GameObjectPtr& vehicle)
{
    if (!vehicle)
    {
        return;
    }
    const std::string* name = FindValue<VariableMap::String>(*vehicle, TRAILEROBJECTNAME);
    if (!name || name->empty())
    {
        return;
    }
    // Old trailers go first, so a repeated call replaces them instead of adding more. A vehicle
    // that names no trailer type has already returned and keeps what it has.
    DestroyTrailers(vehicle);
    const std::string* folder = FindValue<VariableMap::String>(*vehicle, TRAILEROBJECTFOLDER);
    const std::int32_t* count = FindValue<VariableMap::Long>(*vehicle, TRAILERCOUNT);
    // A missing count means one trailer; 0 or a negative count makes none, as the loop does not
    // run.
    std::int32_t n = count ? *count : 1;
    // A damaged type could ask for millions of cars, each a live object with a graphic.
    constexpr std::int32_t kMaxTrailers = 32;
    if (n > kMaxTrailers)
    {
        LogConsoleFormat(LOGSOURCE(), L"RailHome: train # asks for # trailers, # are made", vehicle->GetId(), n,
                         kMaxTrailers);
        n = kMaxTrailers;
    }
    const Vec3f* place = FindValue<VariableMap::Vec3>(*vehicle, TRANSLATION);
    const Vec3f* rotation = FindValue<VariableMap::Vec3>(*vehicle, ROTATION);
    // TRACTORID forms a chain in which each car follows the one before it: for vehicle 10 with
    // trailers 11 and 12, trailer 11 gets 10 and trailer 12 gets 11.
    std::uint32_t tractor = vehicle->GetId();
    for (std::int32_t i = 0; i < n; ++i)
    {
        GameObjectPtr trailer;
        AppGameObject::CreateObject(
            trailer, RailHomeWiden(*name), folder ? RailHomeWiden(*folder) : std::wstring(vehicle->GetFolder()),
            place ? *place : NiPoint3(0.0f, 0.0f, 0.0f), rotation ? rotation->z : 0.0f, false, 0, 0, 0);
        if (!trailer)
        {
            // Trailers made before the failure stay linked, so the train runs with a shorter tail.
            return;
        }
        // Every trailer is linked to the vehicle itself, not to the car in front, because
        // HasPassengers and DestroyTrailers look only at the vehicle's direct links.
        LinkObjectPtrs(vehicle, trailer);
        railtrack::Put<VariableMap::ULong>(*trailer, TRACTORID, tractor);
        tractor = trailer->GetId();
        AppGameObject::Activate(trailer, true);
    }
}

void RailHomeController::DestroyTrailers(const GameObjectPtr& vehicle)
{
    // The ids come as a separate list, so undoing links inside the loop does not disturb it.
    for (const std::uint32_t id : RailHomeLinkedWith(vehicle, TRAILER))
    {
        if (GameObjectPtr trailer = ObjectOf(id))
        {
            UnlinkAll(trailer, true);
            AppGameObject::DestroyObject(id, false, false, false);
        }
    }
}
