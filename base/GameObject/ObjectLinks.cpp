/*
 * Maintains the links between objects and walks the networks they form. Each object holds the ids
 * it is linked to in LINKEDOBJECTS and may hold a parallel list, LINKEDDIRECTIONS, where entry i
 * describes link i; code that adds or removes a link changes both at the same index. A link is
 * normally stored on both sides, with opposite directions. The searches resolve ids through the
 * object manager and pass over those that no longer resolve. On top of this sit ring detection,
 * the collecting of connected objects, and movement along a chain of segments.
 */
#include "base/GameObject/ObjectLinks.h"

#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/KeyVocabulary.h"

#include <algorithm>
#include <cmath>

namespace
{
std::uint32_t IdOf(const GameObjectPtr& object)
{
    return object ? object->GetId() : 0;
}

// The object's links, read as its other code does: a missing list is reported.
std::vector<std::uint32_t>* Links(const GameObjectPtr& object)
{
    bool found = false;
    std::vector<std::uint32_t>* links = object->GetULongList(LINKEDOBJECTS, &found);
    return found ? links : nullptr;
}

// Null when the object keeps no directions; callers then work on the ids alone.
std::vector<bool>* Directions(const GameObjectPtr& object)
{
    return object->HasBoolList(LINKEDDIRECTIONS) ? object->BoolListAt(LINKEDDIRECTIONS) : nullptr;
}

bool Flagged(const GameObjectPtr& object, KeyId flag)
{
    return object && object->TestBool(flag);
}

// One step of a depth-first walk that succeeds on coming back to the start. The start enters
// visited only when it is reached again. For a ring 1-2-3 the walk goes to 2, then 3, then 1,
// visited holds three ids and the answer is true. With just two objects, 2 leads only back to
// where the walk came from, and the answer is false. The start must carry the flag too, or it
// cannot be entered again.
bool RingStep(const GameObjectPtr& current, std::uint32_t previous, std::uint32_t start, KeyId flag,
              std::set<std::uint32_t>& visited)
{
    const std::uint32_t id = current->GetId();
    if (visited.count(id) != 0 && visited.size() > 2 && id == start)
    {
        return true;
    }
    if (!current->HasULongList(LINKEDOBJECTS))
    {
        return false;
    }
    const std::vector<std::uint32_t> links = *current->ULongListAt(LINKEDOBJECTS);
    for (std::uint32_t next : links)
    {
        if (next == id || next == previous)
        {
            continue;
        }
        // Objects other than the start are entered once, so a ring that does not pass through
        // the start cannot keep the walk going.
        if (next != start && visited.count(next) != 0)
        {
            continue;
        }
        GameObjectPtr object = GAMEOBJECTMANAGER()->ObjectOrNull(next);
        if (!Flagged(object, flag))
        {
            continue;
        }
        // Stays in the set when the branch below fails, so a dead end is not walked a second time
        // from another side.
        visited.insert(next);
        if (RingStep(object, id, start, flag, visited))
        {
            return true;
        }
    }
    return false;
}

// Compares x and y only, each less than 1 apart: (0, 0) and (0.9, 0.9) meet, (0, 0) and (1, 0) do
// not. Height is ignored.
bool PointsMeet(const Vec3f& a, const Vec3f& b)
{
    return std::max(std::fabs(a.x - b.x), std::fabs(a.y - b.y)) < 1.0f;
}

// A walk over more segments than this is taken to circle a ring of zero-length segments.
constexpr int kMaxChainSteps = 1 << 16;
} // namespace

// Adds target to owner's list only; the other side is the caller's business. An id already listed
// is left alone with its old direction, so linking twice changes nothing.
void AddLinkOneWay(const GameObjectPtr& target, const GameObjectPtr& owner, bool direction)
{
    if (!owner)
    {
        return;
    }
    std::vector<std::uint32_t>* links = Links(owner);
    if (!links)
    {
        return;
    }
    const std::uint32_t id = IdOf(target);
    if (std::find(links->begin(), links->end(), id) != links->end())
    {
        return;
    }
    links->push_back(id);
    if (std::vector<bool>* directions = Directions(owner))
    {
        directions->push_back(direction);
    }
}

// b lists a with direction true and a lists b with false. MoveAlongLinkedChain relies on this:
// leaving a by its back end looks for a false entry and so finds b.
void LinkObjectPtrs(const GameObjectPtr& a, const GameObjectPtr& b)
{
    AddLinkOneWay(a, b, true);
    AddLinkOneWay(b, a, false);
}

void LinkObjects(std::uint32_t a, std::uint32_t b)
{
    GameObjectPtr first = GAMEOBJECTMANAGER()->ObjectOrNull(a);
    GameObjectPtr second = GAMEOBJECTMANAGER()->ObjectOrNull(b);
    // Both objects must exist, otherwise neither side is touched and no half link arises.
    if (first && second)
    {
        LinkObjectPtrs(first, second);
    }
}

void RemoveLinkOneWay(const GameObjectPtr& target, const GameObjectPtr& owner)
{
    if (!target || !owner)
    {
        return;
    }
    std::vector<std::uint32_t>* links = Links(owner);
    if (!links)
    {
        return;
    }
    auto it = std::find(links->begin(), links->end(), target->GetId());
    if (it == links->end())
    {
        return;
    }
    const std::size_t index = static_cast<std::size_t>(it - links->begin());
    std::vector<bool>* directions = Directions(owner);
    // Tested before the first erase, because erasing the id alone would shift every later
    // direction to the wrong link.
    if (directions && index >= directions->size())
    {
        // The lists disagree: nothing is removed, so the two keep their pairing.
        return;
    }
    links->erase(it);
    if (directions)
    {
        directions->erase(directions->begin() + static_cast<std::ptrdiff_t>(index));
    }
}

// Removes the object from the lists of all its neighbours. With clearOwn false its own list stays,
// so it still knows its former neighbours while they no longer point back.
void UnlinkAll(const GameObjectPtr& object, bool clearOwn)
{
    if (!object || !object->HasULongList(LINKEDOBJECTS))
    {
        return;
    }
    // A copy, because an object linked to itself has this very list edited inside the loop.
    const std::vector<std::uint32_t> links = *object->ULongListAt(LINKEDOBJECTS);
    for (std::uint32_t id : links)
    {
        if (GameObjectPtr other = GAMEOBJECTMANAGER()->ObjectOrNull(id))
        {
            RemoveLinkOneWay(object, other);
        }
    }
    if (clearOwn)
    {
        object->ULongListAt(LINKEDOBJECTS)->clear();
        if (std::vector<bool>* directions = Directions(object))
        {
            directions->clear();
        }
    }
}

void UnlinkAllById(std::uint32_t id)
{
    if (GameObjectPtr object = GAMEOBJECTMANAGER()->ObjectOrNull(id))
    {
        UnlinkAll(object, true);
    }
}

// Cuts both sides of each link whose other end carries the flag; links to other objects, or to ids
// that do not resolve, remain.
void UnlinkObjects(const GameObjectPtr& object, KeyId flag)
{
    if (!object || !object->HasULongList(LINKEDOBJECTS))
    {
        return;
    }
    // The second removal below erases from this object's own list, so the loop runs over a copy.
    const std::vector<std::uint32_t> links = *object->ULongListAt(LINKEDOBJECTS);
    for (std::uint32_t id : links)
    {
        GameObjectPtr other = GAMEOBJECTMANAGER()->ObjectOrNull(id);
        if (Flagged(other, flag))
        {
            RemoveLinkOneWay(object, other);
            RemoveLinkOneWay(other, object);
        }
    }
}

void ReplaceLinkedId(const GameObjectPtr& object, const GameObjectPtr& oldObject, const GameObjectPtr& newObject)
{
    if (!object)
    {
        return;
    }
    std::vector<std::uint32_t>* links = Links(object);
    if (!links)
    {
        return;
    }
    // Replaced in place, so the entry keeps its position and with it its direction.
    std::replace(links->begin(), links->end(), IdOf(oldObject), IdOf(newObject));
}

// Moves the neighbours of from over to to. Ids that to does not list yet are appended with their
// direction, and every neighbour has its entry for from rewritten to to. With clearFrom false,
// from keeps its list although the neighbours no longer point back at it.
void TransferLinks(const GameObjectPtr& from, const GameObjectPtr& to, bool clearFrom)
{
    if (!from || !to)
    {
        return;
    }
    std::vector<std::uint32_t>* target = Links(to);
    std::vector<std::uint32_t>* source = Links(from);
    if (!target || !source)
    {
        return;
    }
    std::vector<bool>* targetDirections = Directions(to);
    std::vector<bool>* sourceDirections = Directions(from);
    // The source list can change underneath (when from links to itself), so it is re-read.
    for (std::size_t i = 0; i < source->size(); ++i)
    {
        const std::uint32_t id = (*source)[i];
        if (std::find(target->begin(), target->end(), id) == target->end())
        {
            target->push_back(id);
            if (targetDirections)
            {
                // Where from has no direction for this link, false is stored so that the two lists
                // of to grow together.
                targetDirections->push_back(sourceDirections && i < sourceDirections->size() ? (*sourceDirections)[i]
                                                                                             : false);
            }
        }
        if (GameObjectPtr other = GAMEOBJECTMANAGER()->ObjectOrNull(id))
        {
            ReplaceLinkedId(other, from, to);
        }
    }
    if (clearFrom)
    {
        source->clear();
        if (sourceDirections)
        {
            sourceDirections->clear();
        }
    }
}

void TransferLinksById(std::uint32_t from, std::uint32_t to)
{
    GameObjectPtr source = GAMEOBJECTMANAGER()->ObjectOrNull(from);
    GameObjectPtr target = GAMEOBJECTMANAGER()->ObjectOrNull(to);
    if (source && target)
    {
        TransferLinks(source, target, false);
    }
}

std::uint32_t GetLinkCount(const GameObjectPtr& object)
{
    if (!object || !object->HasULongList(LINKEDOBJECTS))
    {
        return 0;
    }
    // Counts entries, so ids whose object no longer exists are included.
    return static_cast<std::uint32_t>(object->ULongListAt(LINKEDOBJECTS)->size());
}

std::uint32_t GetLinkCountById(std::uint32_t id)
{
    return GetLinkCount(GAMEOBJECTMANAGER()->ObjectOrNull(id));
}

std::uint32_t GetLinkedObjectIdById(std::uint32_t id, std::uint32_t index)
{
    return GetLinkedObjectId(GAMEOBJECTMANAGER()->ObjectOrNull(id), index);
}

std::uint32_t FindLinkedObjectIdWithFlag(std::uint32_t id, KeyId flag)
{
    GameObjectPtr object = GAMEOBJECTMANAGER()->ObjectOrNull(id);
    return object ? FindLinkedObjectWithFlag(object, flag, 0) : 0;
}

// Counts only linked objects whose flag is true; an id listed twice counts twice.
std::uint32_t CountLinkedObjectsWithFlag(const GameObjectPtr& object, KeyId flag)
{
    if (!object || !object->HasULongList(LINKEDOBJECTS))
    {
        return 0;
    }
    std::uint32_t count = 0;
    for (std::uint32_t id : *object->ULongListAt(LINKEDOBJECTS))
    {
        count += id != 0 && Flagged(GAMEOBJECTMANAGER()->ObjectOrNull(id), flag) ? 1 : 0;
    }
    return count;
}

// Takes each linked object that has a bool under key, whatever its value, so it can find more than
// CountLinkedObjectsWithFlag does for the same key. Ids are appended; out is not cleared.
void CollectLinkedObjectsWithFlag(const GameObjectPtr& object, KeyId key, std::vector<std::uint32_t>& out)
{
    if (!object || !object->HasULongList(LINKEDOBJECTS))
    {
        return;
    }
    for (std::uint32_t id : *object->ULongListAt(LINKEDOBJECTS))
    {
        GameObjectPtr other = GAMEOBJECTMANAGER()->ObjectOrNull(id);
        if (other && other->HasBool(key))
        {
            out.push_back(id);
        }
    }
}

void CollectLinkedObjectsWithFlagById(std::uint32_t id, KeyId key, std::vector<std::uint32_t>& out)
{
    if (GameObjectPtr object = GAMEOBJECTMANAGER()->ObjectOrNull(id))
    {
        CollectLinkedObjectsWithFlag(object, key, out);
    }
}

// Returns the first link in list order that has both the direction and the flag, or 0. Lists of
// unequal length also give 0, since their entries cannot be paired.
std::uint32_t FindLinkedObjectByDirection(const GameObjectPtr& object, KeyId flag, bool direction)
{
    if (!object || !object->HasULongList(LINKEDOBJECTS) || !object->HasBoolList(LINKEDDIRECTIONS))
    {
        return 0;
    }
    const std::vector<std::uint32_t>& links = *object->ULongListAt(LINKEDOBJECTS);
    const std::vector<bool>& directions = *object->BoolListAt(LINKEDDIRECTIONS);
    if (links.size() != directions.size())
    {
        return 0;
    }
    for (std::size_t i = 0; i < links.size(); ++i)
    {
        if (directions[i] == direction && Flagged(GAMEOBJECTMANAGER()->ObjectOrNull(links[i]), flag))
        {
            return links[i];
        }
    }
    return 0;
}

std::uint32_t FindLinkedObjectByDirectionById(std::uint32_t id, KeyId flag, bool direction)
{
    return FindLinkedObjectByDirection(GAMEOBJECTMANAGER()->ObjectOrNull(id), flag, direction);
}

bool IsInLinkedRing(const GameObjectPtr& object, KeyId flag)
{
    if (!object)
    {
        return false;
    }
    std::set<std::uint32_t> visited;
    // The start serves as its own predecessor, which excludes nothing more, as links to oneself
    // are skipped anyway.
    return RingStep(object, object->GetId(), object->GetId(), flag, visited);
}

// Adds every id reachable from the given one. The start itself is added only if some link leads
// back to it. Ids already in the set on entry are not walked again, so they act as borders. An id
// is added before its object is looked up, so ids without an object end up in the set too.
void CollectConnectedObjects(std::uint32_t id, std::set<std::uint32_t>& ids)
{
    // An explicit stack: a long fence must not run the call stack out.
    std::vector<std::uint32_t> pending{id};
    while (!pending.empty())
    {
        GameObjectPtr object = GAMEOBJECTMANAGER()->ObjectOrNull(pending.back());
        pending.pop_back();
        if (!object)
        {
            continue;
        }
        const std::vector<std::uint32_t>* links = Links(object);
        if (!links)
        {
            continue;
        }
        // Pushed from last to first, so that the first link is popped and followed first.
        for (auto it = links->rbegin(); it != links->rend(); ++it)
        {
            // Only a newly inserted id is pushed, which ends the walk on rings.
            if (ids.insert(*it).second)
            {
                pending.push_back(*it);
            }
        }
    }
}

// Follows only objects whose name begins with prefix, so an object with another name cuts off
// whatever lies behind it. Ids without an object are left out here. The name of the starting
// object is not tested; CollectConnectedObjectsByNameFromId does that first.
void CollectConnectedObjectsByName(const GameObjectPtr& object, std::set<std::uint32_t>& ids,
                                   const std::wstring& prefix)
{
    std::vector<GameObjectPtr> pending{object};
    while (!pending.empty())
    {
        GameObjectPtr current = pending.back();
        pending.pop_back();
        if (!current || !current->HasULongList(LINKEDOBJECTS))
        {
            continue;
        }
        const std::vector<std::uint32_t> links = *current->ULongListAt(LINKEDOBJECTS);
        for (std::uint32_t id : links)
        {
            if (ids.count(id) != 0)
            {
                continue;
            }
            GameObjectPtr linked = GAMEOBJECTMANAGER()->ObjectOrNull(id);
            if (linked && linked->GetName().starts_with(prefix))
            {
                ids.insert(id);
                pending.push_back(linked);
            }
        }
    }
}

void CollectConnectedObjectsByNameFromId(std::uint32_t id, std::set<std::uint32_t>& ids, const std::wstring& prefix)
{
    GameObjectPtr object = GAMEOBJECTMANAGER()->ObjectOrNull(id);
    if (object && object->GetName().starts_with(prefix))
    {
        CollectConnectedObjectsByName(object, ids, prefix);
    }
}

// Moves point by distance along the chain and returns the id of the segment it lands on. It
// returns 0 with point unchanged for distance 0, and 0 with point at the last end reached when the
// chain runs out. With segments from x 0 to 10 and 10 to 20, point 8 and distance 5 give t = 13,
// so point becomes 10, 3 is carried over, and it lands at 13. A negative distance walks the other
// way.
std::uint32_t MoveAlongLinkedChain(const GameObjectPtr& segment, KeyId flag, float distance, Vec3f& point,
                                   bool reversed)
{
    GameObjectPtr current = segment;
    for (int step = 0; step < kMaxChainSteps; ++step)
    {
        if (distance == 0.0f || !current)
        {
            return 0;
        }
        Vec3f start = *current->Vec3At(FRONTTRANSLATION);
        Vec3f end = *current->Vec3At(BACKTRANSLATION);
        if (reversed)
        {
            std::swap(start, end);
        }
        Vec3f u = end - start;
        float length = std::sqrt(u.x * u.x + u.y * u.y + u.z * u.z);
        // Avoids dividing by almost zero. With a zero direction t equals distance, so the whole
        // distance passes on to the neighbour.
        if (length <= 1e-6f)
        {
            length = 0.0f;
            u = Vec3f(0.0f, 0.0f, 0.0f);
        }
        else
        {
            u = u * (1.0f / length);
        }
        const Vec3f offset = point - start;
        // Position along the segment measured from its start: the projection of point plus the
        // distance to go.
        const float t = u.x * offset.x + u.y * offset.y + u.z * offset.z + distance;
        if (t >= 0.0f && t <= length)
        {
            point = start + u * t;
            return current->GetId();
        }
        if (t > length)
        {
            point = end;
            // Leaving by the far end needs the neighbour whose direction equals reversed, because
            // front and back were swapped above; leaving by the near end needs the opposite one.
            current = GAMEOBJECTMANAGER()->ObjectOrNull(FindLinkedObjectByDirection(current, flag, reversed));
            distance = std::max(t - length, 0.0f);
        }
        else
        {
            point = start;
            current = GAMEOBJECTMANAGER()->ObjectOrNull(FindLinkedObjectByDirection(current, flag, !reversed));
            distance = t;
        }
    }
    return 0;
}

// Tells which ends coincide: 2 front to front, 1 front of a to back of b, 3 back of a to front of
// b, 4 back to back, 0 for none or a null object. When several pairs meet, as with very short
// segments, the first test in this order decides.
int FindTouchingEnds(const GameObjectPtr& a, const GameObjectPtr& b)
{
    if (!a || !b)
    {
        return 0;
    }
    const Vec3f aFront = *a->GetVec3(FRONTTRANSLATION, nullptr);
    const Vec3f aBack = *a->GetVec3(BACKTRANSLATION, nullptr);
    const Vec3f bFront = *b->GetVec3(FRONTTRANSLATION, nullptr);
    const Vec3f bBack = *b->GetVec3(BACKTRANSLATION, nullptr);
    if (PointsMeet(aFront, bFront))
    {
        return 2;
    }
    if (PointsMeet(aFront, bBack))
    {
        return 1;
    }
    if (PointsMeet(aBack, bFront))
    {
        return 3;
    }
    if (PointsMeet(aBack, bBack))
    {
        return 4;
    }
    return 0;
}
