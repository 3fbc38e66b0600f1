// The seats of interactors (rides, vehicles, benches, buildings): releasing an actor's seat,
// counting seats, who rides or steers what; the heights and part rotations of entrances.
#include "base/GameObject/AnimCodes.h"
#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/terrain/TerrainImpl.h"
#include "game/economy/UserManager.h"
#include "game/objects/AppGameObject.h"
#include "game/objects/AppGameObjectCreateHelpers.h"

#include <algorithm>
#include <cmath>
#include <set>

namespace
{
// The animation ReleaseInteractor looks for on an interactor to set it back to standing.
constexpr AnimCode kAnimOperate = 410;

// Id 0 stands for "no object" and is answered without asking the manager. Callers must test the
// result, as an id may also have no object any more.
GameObjectPtr ObjectOf(std::uint32_t id)
{
    return id != 0 ? GAMEOBJECTMANAGER()->ObjectOrNull(id) : GameObjectPtr();
}

// Null when the actor has no INTERACTORID, when it is 0, or when the object can't be found. The
// actor itself must not be null.
GameObjectPtr InteractorOf(const GameObjectPtr& actor)
{
    return actor->HasULong(INTERACTORID) ? ObjectOf(*actor->ULongAt(INTERACTORID)) : GameObjectPtr();
}

// INTERACTORID alone doesn't show that an actor is mounted, so the callers pair it with this test
// of the current animation.
bool PlaysMountedAnimation(const GameObjectPtr& actor)
{
    return actor->HasAnimCode(ANIMATION) && AnimCodes::IsMountedClass(*actor->AnimCodeAt(ANIMATION));
}

// The first linked object with the flag.
GameObjectPtr LinkedWith(const GameObjectPtr& object, KeyId flag)
{
    for (std::uint32_t id : AppGameObjectCreation::CopyIdList(object, LINKEDOBJECTS))
    {
        const GameObjectPtr linked = ObjectOf(id);
        if (linked && linked->TestBool(flag))
        {
            return linked;
        }
    }
    return GameObjectPtr();
}

// Takes a null object, which lets ReleaseInteractor pass on a building it did not find. The count
// stops at 0, so a surplus release can't make it negative.
void DropCount(const GameObjectPtr& object)
{
    if (object && object->HasLong(INTERACTORCOUNT))
    {
        std::int32_t& count = *object->LongAt(INTERACTORCOUNT);
        count = std::max(count - 1, 0);
    }
}

// The actor leaves its mount node and the wait list of the interactor.
void LeaveMountAndQueue(const GameObjectPtr& interactor, const GameObjectPtr& actor)
{
    // The name and count lists run in parallel: with names {a, b}, counts {1, 2} and node b, the
    // counts become {1, 1}. An empty node name is skipped, as it names no mount node to give up.
    const std::string node = actor->HasString(INTERACTORNODENAME) ? *actor->StringAt(INTERACTORNODENAME) : "";
    if (!node.empty() && interactor->HasStringList(MOUNTNODENAMELIST) && interactor->HasLongList(MOUNTNODECOUNTLIST))
    {
        const std::vector<std::string>& names = *interactor->StringListAt(MOUNTNODENAMELIST);
        std::vector<std::int32_t>& counts = *interactor->LongListAt(MOUNTNODECOUNTLIST);
        const auto found = std::find(names.begin(), names.end(), node);
        const auto index = static_cast<std::size_t>(found - names.begin());
        // A count list shorter than the name list has no count for the node.
        if (found != names.end() && index < counts.size())
        {
            counts[index] = std::max(counts[index] - 1, 0);
        }
    }
    if (interactor->HasULongList(WAITLIST))
    {
        std::vector<std::uint32_t>& waiting = *interactor->ULongListAt(WAITLIST);
        // Only the first entry of the actor is taken out, and the order of those still waiting is
        // kept.
        const auto found = std::find(waiting.begin(), waiting.end(), actor->GetId());
        if (found != waiting.end())
        {
            waiting.erase(found);
        }
    }
}

std::int32_t CountSeatsOnce(const GameObjectPtr& object, std::set<std::uint32_t>& counted);

// Walks the whole child tree and gathers vehicles at any depth, also those below children that are
// no vehicles. The caller puts the root's id into seen beforehand; ids already in it are skipped,
// which ends the recursion when child lists form a loop.
void CollectVehicleDescendants(const GameObjectPtr& object, std::vector<GameObjectPtr>& out,
                               std::set<std::uint32_t>& seen)
{
    for (std::uint32_t id : AppGameObjectCreation::CopyIdList(object, CHILDIDLIST))
    {
        const GameObjectPtr child = ObjectOf(id);
        if (!child || !seen.insert(id).second)
        {
            continue;
        }
        if (child->TestBool(VEHICLE))
        {
            out.push_back(child);
        }
        CollectVehicleDescendants(child, out, seen);
    }
}

// Every object counts once, however often the hierarchy, inventories and trailer links reach it.
std::int32_t CountSeatsOnce(const GameObjectPtr& object, std::set<std::uint32_t>& counted)
{
    // The id goes in before anything is followed, so a vehicle and a trailer linked to each other
    // end the recursion here with 0 instead of calling each other forever.
    if (!object || !counted.insert(object->GetId()).second)
    {
        return 0;
    }
    std::int32_t seats = 0;
    // The object's own count wins over the node counts; adding both would count the same riders
    // twice. Without INTERACTORCOUNT, node counts of {1, 0, 2} give 3.
    if (object->HasLong(INTERACTORCOUNT))
    {
        seats = *object->LongAt(INTERACTORCOUNT);
    }
    else if (object->HasLongList(MOUNTNODECOUNTLIST))
    {
        for (std::int32_t count : *object->LongListAt(MOUNTNODECOUNTLIST))
        {
            seats += count;
        }
    }
    std::vector<GameObjectPtr> vehicles;
    // Ids met in the child tree stay in seen, so an inventory vehicle that is also attached as a
    // child isn't listed a second time.
    std::set<std::uint32_t> seen{object->GetId()};
    CollectVehicleDescendants(object, vehicles, seen);
    for (std::uint32_t id : AppGameObjectCreation::CopyIdList(object, INVENTORYLIST))
    {
        const GameObjectPtr item = ObjectOf(id);
        if (item && item->TestBool(VEHICLE) && seen.count(id) == 0)
        {
            vehicles.push_back(item);
        }
    }
    // Trailer links are followed only from a vehicle; other objects add just their descendants and
    // inventory.
    if (object->TestBool(VEHICLE))
    {
        for (std::uint32_t id : AppGameObjectCreation::CopyIdList(object, LINKEDOBJECTS))
        {
            const GameObjectPtr linked = ObjectOf(id);
            if (linked && linked->TestBool(TRAILER))
            {
                vehicles.push_back(linked);
            }
        }
    }
    for (const GameObjectPtr& vehicle : vehicles)
    {
        // The recursion reaches nested vehicles again that the walk has already listed, and
        // counted gives them 0 the second time. Example: an object with count 2 and child vehicles
        // with 3 and 1 gives 6.
        seats += CountSeatsOnce(vehicle, counted);
    }
    return seats;
}
} // namespace

namespace AppGameObject
{
// Gives back the place an actor holds, by one of two routes: outdoors on the interactor itself,
// indoors on the building it belongs to. It reads INTERACTORID, INTERACTORNODENAME and ANIMATION,
// so call it before these are reset. It clears none of them, so a repeated call with the same
// values lowers the counts again. Staff are left out.
void ReleaseInteractor(const GameObjectPtr& actor)
{
    if (!actor || actor->TestBool(STAFF))
    {
        return;
    }
    const GameObjectPtr interactor = InteractorOf(actor);
    if (!interactor)
    {
        return;
    }
    if (!actor->TestBool(INDOOR))
    {
        // Outdoors an actor may have an interactor without sitting on it; without a mounted
        // animation no count is touched.
        if (!PlaysMountedAnimation(actor))
        {
            return;
        }
        DropCount(interactor);
        LeaveMountAndQueue(interactor, actor);
        if (interactor->HasAnimCode(ANIMATION) && *interactor->AnimCodeAt(ANIMATION) == kAnimOperate)
        {
            *interactor->AnimCodeAt(ANIMATION) = kAnimStand;
            // The code is written straight through the pointer, so the change has to be announced
            // separately.
            interactor->SetAnimCodeChanged(ANIMATION);
        }
        return;
    }
    // Indoors the count to lower is the building's, and the kind of interactor decides how that
    // building is found.
    GameObjectPtr building;
    if (interactor->TestBool(DOOR))
    {
        building = LinkedWith(interactor, BUILDING);
    }
    else if (interactor->TestBool(CATWALK) && !interactor->TestBool(BUILDING))
    {
        building = LinkedWith(interactor, BUILDING);
        if (!building)
        {
            const GameObjectPtr fence = LinkedWith(interactor, FENCE);
            building = fence ? LinkedWith(fence, BUILDING) : GameObjectPtr();
        }
    }
    else
    {
        // Other indoor interactors may have mount nodes and a wait list of their own, which are
        // left first. The count is then lowered on the parent, or on the interactor itself when it
        // has no parent.
        LeaveMountAndQueue(interactor, actor);
        const GameObjectPtr parent =
            interactor->HasULong(PARENTID) ? ObjectOf(*interactor->ULongAt(PARENTID)) : nullptr;
        building = parent ? parent : interactor;
    }
    DropCount(building);
}

// Sums the counters that ReleaseInteractor lowers, so the result follows the places in use and not
// the capacity. A null object gives 0.
std::int32_t CountSeats(const GameObjectPtr& object)
{
    std::set<std::uint32_t> counted;
    return CountSeatsOnce(object, counted);
}

// Finds whom input for the actor really moves: the mount if that is an actor too, else the user's
// active actor while the way guide is on a way of type 2, else the actor itself. The result is set
// to the actor first, so every early return leaves a usable answer, null only for a null actor.
void GetControlledActor(GameObjectPtr& out, const GameObjectPtr& actor)
{
    out = actor;
    if (!actor)
    {
        return;
    }
    if (PlaysMountedAnimation(actor))
    {
        const GameObjectPtr interactor = InteractorOf(actor);
        if (interactor && interactor->TestBool(ACTOR))
        {
            out = interactor;
            return;
        }
    }
    GameObjectPtr guide;
    if (!GAMEOBJECTMANAGER()->GetFirstFlaggedObject(WAYGUIDE, guide) || !guide || !guide->HasULong(WAYID))
    {
        return;
    }
    const GameObjectPtr way = ObjectOf(*guide->ULongAt(WAYID));
    // A "handwork" way: the player steers the actor the user leads.
    if (way && way->TestBool(WAY) && way->HasInt(WAYTYPE) && *way->IntAt(WAYTYPE) == 2)
    {
        GameObjectPtr active;
        if (USERMANAGER()->GetActiveActor(active, false) && active)
        {
            out = active;
        }
    }
}

// Answers through out, not as a bool: the avatar when it rides the object, else null. Both the
// matching interactor and a mounted animation are needed, as the avatar may use the object without
// being mounted.
void IsRiddenByAvatar(GameObjectPtr& out, const GameObjectPtr& object)
{
    out = nullptr;
    GameObjectPtr avatar;
    if (!object || !USERMANAGER()->GetAvatar(avatar) || !avatar)
    {
        return;
    }
    const GameObjectPtr mount = InteractorOf(avatar);
    if (mount && mount->GetId() == object->GetId() && PlaysMountedAnimation(avatar))
    {
        out = avatar;
    }
}

// An unknown id or an object without the rotation variable is passed over; the variable isn't
// added.
void ResetPartRotation(std::uint32_t id, bool front)
{
    const GameObjectPtr object = ObjectOf(id);
    const KeyId key = front ? FRONTROTATION : BACKROTATION;
    if (object && object->HasFloat(key))
    {
        *object->FloatAt(key) = 0.0f;
    }
}

// Stores how far the ground in front of a jamb lies above (positive) or below (negative) the
// object's origin. Objects that are no jambs, and places where the terrain gives no height, get 0,
// which also overwrites an older value.
void UpdateEntranceHeight(const GameObjectPtr& object)
{
    if (!object || !object->HasFloat(ENTRANCEHEIGHT))
    {
        return;
    }
    float height = 0.0f;
    if (object->TestBool(JAMB) && object->HasVec3(TRANSLATION))
    {
        const Vec3f at = *object->Vec3At(TRANSLATION);
        const float heading = object->HasVec3(ROTATION) ? object->Vec3At(ROTATION)->z : 0.0f;
        const float reach = object->HasVec3(DIMENSION) ? object->Vec3At(DIMENSION)->x : 0.0f;
        float ground = 0.0f;
        // The sample point lies one DIMENSION x away along the negated heading: heading 0 and
        // reach 2 sample (x + 2, y), a quarter turn samples (x, y - 2). With ground 10.5 and
        // origin 10 the height is 0.5.
        if (TERRAIN()->GetHeightAt(nullptr, at.x + std::cos(-heading) * reach, at.y + std::sin(-heading) * reach,
                                   ground))
        {
            height = ground - at.z;
        }
    }
    *object->FloatAt(ENTRANCEHEIGHT) = height;
}
} // namespace AppGameObject
