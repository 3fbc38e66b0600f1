// Where an actor can act with another object: whether an animation fits at a place (water,
// room to stand, door size, the interactor free, room along the body, jumps and mounts),
// whether any place at an interactor is reachable, and the request that picks the best place
// (a door of a building, a fixed place, one of four sides) and goes there.
#include "base/GameObject/AnimCodes.h"
#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/GameObject/LinkedObjects.h"
#include "base/GameObject/NeedCodes.h"
#include "base/GameObject/ObjectLinks.h"
#include "base/GameObject/ObjectSubordinator.h"
#include "base/ai/CollisionSystemImpl.h"
#include "base/ai/ObjectMeshPath.h"
#include "base/graphic/data/PathInterpolator.h"
#include "base/utils/GeometryHelpers.h"
#include "game/ai/NavigationController.h"
#include "game/ai/NavigationVariables.h"
#include "game/objects/AppGameObject.h"
#include "platform/pathfinding/PathInterfaces.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

using namespace navigation;

namespace
{
constexpr AnimCode kGoDoor = 107;
constexpr AnimCode kJump = 404;
constexpr AnimCode kJumpUp = 146;
constexpr AnimCode kParent = 355;
constexpr AnimCode kEnterParent = 478;
constexpr AnimCode kWatch = 414;
constexpr NeedCode kWatchNeed = 40;
constexpr std::int32_t kDeadState = 18;
constexpr float kNoPath = 100000.0f;

// CanPlayAnimationAt asks this after the tests of the place itself. For these codes (414 is
// kWatch) it then accepts without looking at whether the interactor is busy, whether the body fits
// or whether a mount has a rider.
bool NeedsNoFurtherCheck(AnimCode animation)
{
    switch (animation)
    {
    case 0:
    case 110:
    case 113:
    case 120:
    case 135:
    case 138:
    case 139:
    case 202:
    case 209:
    case 211:
    case 302:
    case 337:
    case 414:
        return true;
    default:
        return false;
    }
}

// 0 stands for no parent, and the callers compare against it, so a missing PARENTID reads the same
// as a stored 0.
std::uint32_t ParentIdOf(GameObject& object)
{
    return ReadOr<VariableMap::ULong>(object, PARENTID, 0u);
}

// The result can lie off the mesh, so the callers test it with IsOnMesh before a query uses it.
PathPosition MeshAt(float x, float y)
{
    return COLLISIONSYSTEM()->MeshPositionAtFloat(x, y);
}

// A mesh position has no height of its own here; z is 0, and whoever needs the real height must
// read it from TRANSLATION.
Vec3f PointOf(const PathPosition& position)
{
    return Vec3f(static_cast<float>(position.x), static_cast<float>(position.y), 0.0f);
}

// Such an id has a positive environment cell type. IsFreeActor treats an actor whose interactor is
// one of these as not busy with another user.
bool IsPseudoId(std::uint32_t id)
{
    return CollisionSystemImpl::CellTypeOfEnvironmentId(static_cast<std::int32_t>(id)) > 0;
}

// The food hanging on a feeder names the feeder as its interactor for as long as it exists: that
// is where it hangs, not another user, so it never makes the food taken. Without this no animal
// could ever reach the food a keeper hung up.
bool IsFoodOfFeeder(const GameObjectPtr& food, std::uint32_t holderId)
{
    const GameObjectPtr holder = GAMEOBJECTMANAGER()->ObjectOrNull(holderId);
    // Index 0 asks for the first linked actor alone, so one that hangs on the feeder behind
    // another is not excused and still counts as taken.
    return holder && holder->TestBool(FEEDER) && FindLinkedObjectWithFlag(holder, ACTOR, 0) == food->GetId();
}

// The interactor, an actor itself, is free for this actor.
bool IsFreeActor(const GameObjectPtr& interactor, const GameObjectPtr& actor)
{
    GameObject& other = *interactor;
    // Indoors, without gravity, on a path animation or mounted, the other actor is refused before
    // its interactor is even looked at, so these states hold even when it is acting with this very
    // actor.
    if (other.TestBool(INDOOR) || !ReadOr<VariableMap::Bool>(other, GRAVITYMODE, false) ||
        NavigationController::IsPathAnimation(interactor) || NavigationController::IsMountedAnimation(interactor))
    {
        return false;
    }
    // Still free when it acts with nobody (0), with this actor already, with an environment id, or
    // when it is food that names its feeder.
    const std::uint32_t busyWith = ReadOr<VariableMap::ULong>(other, INTERACTORID, 0u);
    return busyWith == 0 || busyWith == actor->GetId() || IsPseudoId(busyWith) || IsFoodOfFeeder(interactor, busyWith);
}

// The room along the actor's body from the place: what it would hit first must belong to the
// interactor or to nothing.
bool BodyFits(const GameObjectPtr& actor, const PathPosition& position, const GameObjectPtr& interactor,
              const std::string& shape, bool strict, float direction)
{
    GameObject& user = *actor;
    const Vec3f size = ReadOr<VariableMap::Vec3>(user, DIMENSION, Vec3f());
    // The end lies size.x ahead of the place. The sine is subtracted because y on the mesh runs
    // against the heading: with size.x 100, heading 0 gives x + 100 and a quarter turn gives y -
    // 100. MoveAgent turns its moves the same way.
    const PathPosition end = MeshAt(static_cast<float>(position.x) + size.x * std::cos(direction),
                                    static_cast<float>(position.y) - size.x * std::sin(direction));
    // A body that would reach past the mesh does not fit, and the sweep below gets a valid end.
    if (!IsOnMesh(end))
    {
        return false;
    }
    GameObjectPtr hit = COLLISIONSYSTEM()->FirstObjectHitBySizeFrom(shape, actor, position, end, size.y, strict);
    if (!hit)
    {
        return true;
    }
    // A hit without a parent lets the body pass. So does a part of the interactor, and so does a
    // sibling under the same parent, which covers an interactor that is itself a part of something
    // larger.
    const std::uint32_t parent = ParentIdOf(*hit);
    return parent == 0 || parent == interactor->GetId() || parent == ParentIdOf(*interactor);
}

// Jumps and the parent animation land where their path (or the ballistic jump) ends: free for
// the actor and, facing a heading, with a free line back to the interactor.
bool LandingFits(const GameObjectPtr& actor, const PathPosition& position, const GameObjectPtr& interactor,
                 AnimCode animation, const std::string& shape, bool strict, float direction)
{
    CollisionSystemImpl* collision = COLLISIONSYSTEM();
    // The parent animation is measured with the path of kEnterParent; the others use their own. A
    // null path means that the landing has to come from the ballistic jump instead.
    NiPointer<PathInterpolator> path =
        NavigationController::CreatePathInterpolator(actor, animation == kParent ? kEnterParent : animation);
    const Vec3f start = PointOf(position);
    Vec3f landing;
    if (path)
    {
        RotateOffsetAroundZ(landing, start, direction, path->endPosition - path->startPosition);
    }
    else
    {
        // ComputeJumpMove also yields the move, but just the landing point is needed here.
        Vec3f move;
        NavigationController::ComputeJumpMove(move, actor, interactor, direction,
                                              NavigationController::GetJumpHeight(actor, interactor), landing, start);
    }
    const PathPosition land = MeshAt(landing.x, landing.y);
    // The landing place is tested on its own, because the place of take-off being free says
    // nothing about where the actor comes down.
    if (!IsOnMesh(land) || collision->TestAgentCollisionAt(shape, actor, land, strict))
    {
        return false;
    }
    // A negative heading means any direction, so there is no line to check. Of the three
    // animations just kJumpUp gets this far without a heading; CanPlayAnimationAt sends the other
    // two here when they have one.
    if (direction < 0.0f)
    {
        return true;
    }
    const Vec3f to = ReadOr<VariableMap::Vec3>(*interactor, TRANSLATION, Vec3f());
    const PathPosition toward = MeshAt(to.x, to.y);
    if (!IsOnMesh(toward))
    {
        return false;
    }
    const float width = ReadOr<VariableMap::Vec3>(*actor, DIMENSION, Vec3f()).y;
    GameObjectPtr hit = collision->FirstObjectHitBySizeFrom(shape, actor, land, toward, width, strict);
    // Stricter than BodyFits: the first thing hit on the way back must be the interactor itself,
    // compared as an object; sharing its parent is not enough.
    return !hit || hit.Get() == interactor.Get();
}

// A mountable interactor without a place count holds one rider: another actor acting with it
// occupies it. The player's camera is an actor whose interactor is what it chases: following a
// mount does not sit on it.
bool MountIsFree(const GameObjectPtr& actor, const GameObjectPtr& interactor)
{
    // When the interactor is a part of another object, the search runs around that owner, so
    // riders overlapping the whole are found. If the parent id no longer resolves, the interactor
    // itself is used.
    GameObjectPtr around = interactor;
    if (const std::uint32_t parent = ParentIdOf(*interactor); parent != 0)
    {
        if (GameObjectPtr owner = GAMEOBJECTMANAGER()->ObjectOrNull(parent))
        {
            around = owner;
        }
    }
    CollisionSystemImpl::IdSet ids;
    COLLISIONSYSTEM()->FindOverlappingObjects(around, ids, true, false);
    for (std::uint32_t id : ids)
    {
        // The actor's own id is turned into null so that it cannot block itself; ids that no
        // longer resolve drop out in the same way.
        GameObjectPtr other = id == actor->GetId() ? nullptr : GAMEOBJECTMANAGER()->ObjectOrNull(id);
        // Overlapping alone does not occupy the mount: the other actor's INTERACTORID must name
        // the interactor, not its owner.
        if (other && IsActor(*other) && !other->TestBool(CAMERA) &&
            ReadOr<VariableMap::ULong>(*other, INTERACTORID, 0u) == interactor->GetId())
        {
            return false;
        }
    }
    return true;
}

// GoToInteractor's candidates ---------------------------------------------------------------------

struct Candidate
{
    PathPosition position;
    // Negative means that any direction will do; angles from 0 upwards are real headings.
    float heading = -1.0f;
    AnimCode animation = 0;
    // An owned reference held as a plain pointer. Copying a Candidate copies the pointer without a
    // further reference, so exactly one holder may keep it and the others must be set to null.
    iMeshPath* path = nullptr;
    float length = kNoPath;
    // Set just when the request names a building: GoToInteractor then writes this door as the
    // interactor in place of the building.
    GameObjectPtr door;
    bool valid = false;
};

// Keeps the best candidate so far and owns its path. For each place GoToInteractor calls Adjust
// where the place may shift, then Validate, which gives the candidate its path, and then Select or
// Accept, which take that path over or release it. A candidate that fails Validate holds no path,
// so the caller may simply go on to the next one.
class CandidateSearch
{
public:
    CandidateSearch(const GameObjectPtr& actor, const GameObjectPtr& interactor, const RequestShape& shape)
        : m_actor(actor), m_interactor(interactor), m_shape(shape)
    {
    }
    // Frees the path when it was not handed to the actor; GoToInteractor sets it to null after
    // TakePath so that it is not released twice.
    ~CandidateSearch() { Release(m_best.path); }
    // A copy would be a second owner of m_best.path and release it again.
    CandidateSearch(const CandidateSearch&) = delete;
    CandidateSearch& operator=(const CandidateSearch&) = delete;

    // The nearest free place within the target's NAVIGATIONPOSTOLERANCE; false when there is
    // none. near: within INTERACTIONPOSTOLERANCE of the computed place.
    bool Adjust(PathPosition& position, const GameObjectPtr& target, bool& near) const
    {
        GameObject& tolerances = *target;
        PathPosition free = position;
        const float navigation = ReadOr<VariableMap::Float>(tolerances, NAVIGATIONPOSTOLERANCE, 0.0f);
        // On failure position and near stay as they were, so the caller must drop the candidate.
        if (!COLLISIONSYSTEM()->FindFreePositionNear(m_shape.name, m_actor, free, navigation, true))
        {
            return false;
        }
        const double dx = static_cast<double>(free.x) - position.x;
        const double dy = static_cast<double>(free.y) - position.y;
        // Squared distances are compared with squared tolerances. With an interaction tolerance of
        // 10, a free place shifted by (6, 8) gives 100, which is near; (6, 9) gives 117, which is
        // not, unless IsNearestAt holds.
        double squared = dx * dx + dy * dy;
        const double interaction = ReadOr<VariableMap::Float>(tolerances, INTERACTIONPOSTOLERANCE, 0.0f);
        const float point[2] = {static_cast<float>(position.x), static_cast<float>(position.y)};
        // Beyond the tolerance, a true IsNearestAt makes the computed place stand: position is not
        // replaced by the free one and counts as near, because the distance is set to 0.
        if (squared > interaction * interaction && COLLISIONSYSTEM()->IsNearestAt(m_actor, point, true, true))
        {
            squared = 0.0;
        }
        else
        {
            position = free;
        }
        near = squared <= interaction * interaction;
        return true;
    }

    // The animation fits there and a path ends exactly there; the candidate then holds its path.
    bool Validate(Candidate& candidate, AnimCode animation) const
    {
        // This test comes first because a refused place then needs no path search. The shape's
        // contextFlag serves as the strict argument.
        if (!NavigationController::CanPlayAnimationAt(m_actor, candidate.position, m_interactor, animation,
                                                      m_shape.contextFlag, candidate.heading))
        {
            return false;
        }
        CollisionSystemImpl* collision = COLLISIONSYSTEM();
        iMeshPath* path = collision->FindPath(m_shape.name, candidate.position, m_actor, m_shape.contextFlag);
        PathPosition end;
        bool found = false;
        collision->GetPathEnd(path, end, found);
        const float length = found ? collision->GetPathLength(path) : kNoPath;
        // A path that ends anywhere but exactly at the place is refused. The negated comparison
        // also refuses a length that is not a number, besides lengths of kNoPath or more.
        if (!found || end != candidate.position || !(length < kNoPath))
        {
            // Released here because the candidate has not taken the path yet and nobody else would
            // free it.
            Release(path);
            return false;
        }
        candidate.path = path;
        candidate.length = length;
        return true;
    }

    // Among several: a near place beats a far one whatever the paths' lengths; among equals the
    // shorter path wins and a tie keeps the first.
    void Select(Candidate& candidate, bool near)
    {
        // The first valid candidate is taken even when it is far, so that there is something to go
        // to.
        bool take = !m_best.valid;
        if (!take)
        {
            const bool shorter = candidate.length < m_best.length;
            // The held place is read as far when its animation is kAnimStand, so callers must set
            // the animation before Select. With a far place of length 300 held, a near one of
            // length 900 replaces it; after that a far one of length 100 does not, while a near
            // one of length 800 does.
            take = m_best.animation == kAnimStand ? (near || shorter) : (near && shorter);
        }
        if (take)
        {
            Accept(candidate);
        }
        else
        {
            Release(candidate.path);
        }
    }

    // Moves the path from the candidate into m_best. The old best path is released first, or it
    // would leak, and the candidate's pointer is cleared, or both would own the same path.
    void Accept(Candidate& candidate)
    {
        Release(m_best.path);
        m_best = candidate;
        m_best.valid = true;
        candidate.path = nullptr;
    }

    Candidate& Best() { return m_best; }

    // Takes the pointer by reference and clears it, so a null pointer or a second call does
    // nothing.
    static void Release(iMeshPath*& path)
    {
        if (path)
        {
            path->release();
            path = nullptr;
        }
    }

private:
    GameObjectPtr m_actor;
    GameObjectPtr m_interactor;
    RequestShape m_shape;
    Candidate m_best;
};

// The building counts as full for the actor: a place count reached, staff never kept out.
bool IsFull(const GameObjectPtr& actor, const GameObjectPtr& building)
{
    // No building means no limit, which is also what a door without a linked building gets.
    if (!building || actor->TestBool(STAFF))
    {
        return false;
    }
    GameObject& house = *building;
    // Without MAXINTERACTORCOUNT a building cannot be full. With a maximum of 4, a count of 3
    // leaves room and 4 is full; a missing count reads as 0.
    const std::int32_t* maximum = Find<VariableMap::Long>(house, MAXINTERACTORCOUNT);
    return maximum && ReadOr<VariableMap::Long>(house, INTERACTORCOUNT, 0) >= *maximum;
}

// A trap is left out even if it has doors: it is then handled by its own place or its sides like
// other objects.
bool HasDoors(const GameObjectPtr& object)
{
    return object->TestBool(BUILDING) && !object->TestBool(TRAP) && CountLinkedObjectsWithFlag(object, DOOR) > 0;
}

// Half the distance between the two, cut to a whole number: 301 apart gives 150. The negated test
// returns 0 for zero and for a distance that is not a number.
std::int32_t WatchDeviation(const GameObjectPtr& actor, const GameObjectPtr& interactor)
{
    const double half = static_cast<double>(AppGameObject::GetDistance(actor, interactor)) * 0.5;
    if (!(half > 0.0))
    {
        return 0;
    }
    // Converting a double beyond the range of int32 is undefined in C++, so the limit is returned
    // before the cast.
    return half >= static_cast<double>(std::numeric_limits<std::int32_t>::max())
               ? std::numeric_limits<std::int32_t>::max()
               : static_cast<std::int32_t>(half);
}
} // namespace

// The tests run in order and the first decisive one ends them: the place first (water, collision,
// door size), which applies outdoors even without an interactor, then the interactor and the room
// around it. A negative direction means any heading and skips the checks that need one. With
// strict the collision queries get that flag and a single mount is also checked for a rider.
bool NavigationController::CanPlayAnimationAt(const GameObjectPtr& actor, const PathPosition& position,
                                              const GameObjectPtr& interactor, AnimCode animation, bool strict,
                                              float direction)
{
    if (!actor || !IsActor(*actor) || IsReplayActive())
    {
        return false;
    }
    GameObject& user = *actor;
    const float heading = TargetHeading(direction);
    // Going from one mounted animation to another, and animation 161, are accepted without any
    // test of the place.
    if ((AnimCodes::IsMountedClass(ReadOr<VariableMap::AnimCode>(user, ANIMATION, 0)) &&
         AnimCodes::IsMountedClass(animation)) ||
        animation == 161)
    {
        return true;
    }
    CollisionSystemImpl* collision = COLLISIONSYSTEM();
    const bool indoor = user.TestBool(INDOOR);
    const std::string shape = user.TestBool(WATERMODE)
                                  ? std::string("wanimal")
                                  : ReadOr<VariableMap::String>(user, COLLISIONTYPE, std::string());
    if (!indoor)
    {
        const Vec3f point = PointOf(position);
        // Passing with either the animation or its water variant is enough, so a place in the
        // water is not refused just because the dry animation does not suit it.
        if (!collision->TestWaterAt(animation, actor, point, heading) &&
            !collision->TestWaterAt(AnimCodes::GetWaterVariant(animation), actor, point, heading))
        {
            return false;
        }
        if (collision->TestAgentCollisionAt(shape, actor, position, strict))
        {
            return false;
        }
        if (interactor && interactor->TestBool(DOOR))
        {
            const Vec3f size = ReadOr<VariableMap::Vec3>(user, DIMENSION, Vec3f());
            const Vec3f door = ReadOr<VariableMap::Vec3>(*interactor, DIMENSION, Vec3f());
            // Width and height must fit through the door; x, the length along the heading, does
            // not matter for passing it. Equal sizes pass.
            if (size.y > door.y || size.z > door.z)
            {
                return false;
            }
        }
    }
    // TestAnimationPath relies on this: it passes no interactor and asks about the place alone.
    if (!interactor)
    {
        return true;
    }
    if (NeedsNoFurtherCheck(animation))
    {
        return true;
    }
    // Something the actor carries.
    if (GameObjectPtr parent =
            GAMEOBJECTMANAGER()->ObjectOrNull(OBJECTSUBORDINATOR()->GetParentId(interactor->GetId()));
        parent && IsActor(*parent) && parent.Get() == actor.Get())
    {
        // Accepted before the test for a busy actor, which could otherwise refuse what this actor
        // is carrying.
        return true;
    }
    if (IsActor(*interactor) && !IsFreeActor(interactor, actor))
    {
        return false;
    }
    // The room along the body needs a heading, and indoors it is left out together with the other
    // tests of the place.
    if (heading >= 0.0f && !indoor && !BodyFits(actor, position, interactor, shape, strict, heading))
    {
        return false;
    }
    // A jump height of exactly 0 means that there is no jump to make to this interactor.
    if ((animation == kJump || animation == kJumpUp) && GetJumpHeight(actor, interactor) == 0.0f)
    {
        return false;
    }
    // kJumpUp has its landing checked with or without a heading. kJump and kParent need a heading
    // for it; without one they go on to the mount test.
    if (animation == kJumpUp || ((animation == kJump || animation == kParent) && heading >= 0.0f))
    {
        return LandingFits(actor, position, interactor, animation, shape, strict, heading);
    }
    // Loose queries such as CanReachInteractor pass false for strict, so an occupied mount still
    // counts as reachable for them and is refused when GoToInteractor asks with a set contextFlag.
    if (strict && interactor->TestBool(MOUNTABLE) && !interactor->HasLong(MAXINTERACTORCOUNT))
    {
        return MountIsFree(actor, interactor);
    }
    return true;
}

// Tests the place without any interactor and then measures the path to it. When the animation does
// not fit, no path is searched and pathLength stays 0.
bool NavigationController::TestAnimationPath(const GameObjectPtr& actor, const PathPosition& position, float direction,
                                             AnimCode animation, float& pathLength)
{
    pathLength = 0.0f;
    if (!CanPlayAnimationAt(actor, position, nullptr, animation, false, direction))
    {
        return false;
    }
    const std::string shape = ReadOr<VariableMap::String>(*actor, COLLISIONTYPE, std::string());
    return COLLISIONSYSTEM()->GetPathLengthTo(shape, position, actor, pathLength);
}

// Answers whether some place works, not which is best: doors come first, then the interactor's own
// place, then the four sides, and the first that passes ends the search. pathLength belongs to
// that place, not to the shortest way. With quick no path is searched, so a true result means just
// that the animation fits, and pathLength is 0.
bool NavigationController::CanReachInteractor(const GameObjectPtr& actor, const GameObjectPtr& interactor,
                                              AnimCode animation, float& pathLength, bool quick)
{
    pathLength = 0.0f;
    if (!actor)
    {
        return false;
    }
    if (!interactor)
    {
        return true;
    }
    CollisionSystemImpl* collision = COLLISIONSYSTEM();
    const std::string shape = ReadOr<VariableMap::String>(*actor, COLLISIONTYPE, std::string());
    const auto passes = [&](const PathPosition& position, float heading, const GameObjectPtr& target, AnimCode action)
    {
        return CanPlayAnimationAt(actor, position, target, action, false, heading) &&
               (quick || collision->GetPathLengthTo(shape, position, actor, pathLength));
    };
    // A door is tested with kGoDoor whatever animation was asked for, because reaching the door is
    // what counts for things behind it. A null entrance fails.
    const auto door = [&](const GameObjectPtr& entrance, bool outdoor)
    {
        PathPosition position;
        float heading = -1.0f;
        return entrance && ComputeInteractionPlace(actor, entrance, outdoor, position, heading) &&
               passes(position, heading, entrance, kGoDoor);
    };
    const auto doorsOf = [&](const GameObjectPtr& building, bool outdoor)
    {
        const std::uint32_t count = CountLinkedObjectsWithFlag(building, DOOR);
        for (std::uint32_t n = 0; n < count; ++n)
        {
            if (door(GAMEOBJECTMANAGER()->ObjectOrNull(FindLinkedObjectWithFlag(building, DOOR, n)), outdoor))
            {
                return true;
            }
        }
        return false;
    };
    const bool outdoorActor = !actor->TestBool(INDOOR);
    // A feeder on a catwalk is reached through the building linked to its fence, by any of that
    // building's doors; another indoor catwalk object through its own first door. Both ask for the
    // inner side of the door, whether or not the actor is indoors.
    if (interactor->TestBool(CATWALK))
    {
        if (interactor->TestBool(FEEDER))
        {
            GameObjectPtr fence = GAMEOBJECTMANAGER()->ObjectOrNull(FindLinkedObjectWithFlag(interactor, FENCE, 0));
            if (fence && fence->TestBool(CATWALK))
            {
                if (GameObjectPtr building =
                        GAMEOBJECTMANAGER()->ObjectOrNull(FindLinkedObjectWithFlag(fence, BUILDING, 0));
                    building && doorsOf(building, false))
                {
                    return true;
                }
            }
        }
        else if (interactor->TestBool(INDOOR) &&
                 door(GAMEOBJECTMANAGER()->ObjectOrNull(FindLinkedObjectWithFlag(interactor, DOOR, 0)), false))
        {
            return true;
        }
    }
    else if (HasDoors(interactor))
    {
        if (doorsOf(interactor, outdoorActor))
        {
            return true;
        }
    }
    else if (interactor->TestBool(DOOR) && door(interactor, outdoorActor))
    {
        return true;
    }
    // Also reached when none of the doors passed: the interactor's own place and sides still get
    // their chance.
    PathPosition position;
    float heading = -1.0f;
    if (ComputeInteractorCell(position, heading, actor, interactor, animation))
    {
        // An interactor that defines its own place is judged by it alone; the four sides are not
        // tried even when this fails.
        return passes(position, heading, interactor, animation);
    }
    // A door tried above may have left a length behind, so it is cleared before the sides are
    // measured.
    pathLength = 0.0f;
    for (std::int32_t side = 0; side < 4; ++side)
    {
        if (IsInteractionSideAllowed(interactor, animation, side) &&
            collision->ComputeInteractionPosition(position, heading, actor, interactor, side, 1, 0) &&
            passes(position, heading, interactor, animation))
        {
            return true;
        }
    }
    return false;
}

// The lightest of the queries: it asks just for an allowed side without a collision. It neither
// tests whether the animation fits nor searches a path, so a true result does not promise that
// GoToInteractor will succeed.
bool NavigationController::FindFreeInteractionSide(const GameObjectPtr& actor, const GameObjectPtr& interactor,
                                                   AnimCode animation)
{
    if (!actor || !interactor)
    {
        return false;
    }
    std::string shape = ReadOr<VariableMap::String>(*actor, COLLISIONTYPE, std::string());
    if (animation == kWatch)
    {
        shape = "fencetool";
        // Already watching from a place that offers watching: other watchers do not count.
        GameObjectPtr current;
        GetInteractor(current, actor);
        // A key of 0 means that there is nothing to look up, so it is tested before the variable
        // is read.
        const KeyId offer = NeedCodes::GetKey(NeedKey::Offer, kWatchNeed);
        if (NeedCodes::GetNeedOfAnimation(ReadOr<VariableMap::AnimCode>(*actor, ANIMATION, 0)) == kWatchNeed &&
            current && !IsActor(*current) && offer != 0 && ReadOr<VariableMap::Float>(*current, offer, 0.0f) > 0.0f)
        {
            shape.clear();
        }
    }
    CollisionSystemImpl* collision = COLLISIONSYSTEM();
    for (std::int32_t side = 0; side < 4; ++side)
    {
        PathPosition position;
        float heading = -1.0f;
        if (IsInteractionSideAllowed(interactor, animation, side) &&
            collision->ComputeInteractionPosition(position, heading, actor, interactor, side, 1, 0) &&
            !collision->TestAgentCollisionTo(shape, actor, position, false))
        {
            return true;
        }
    }
    return false;
}

// First settles how far the target may deviate, then gathers candidates in the way that suits the
// interactor, and finally writes target, path and interactor to the actor. None of these is
// written until a valid candidate exists, so on false the earlier request stays in place.
bool NavigationController::GoToInteractor(const GameObjectPtr& object, const GameObjectPtr& interactor,
                                          AnimCode animation)
{
    if (!object || !IsActor(*object) || !interactor || IsReplayActive())
    {
        return false;
    }
    GameObject& actor = *object;
    const bool interactorIsActor = IsActor(*interactor);
    const bool interactorDying = ReadOr<VariableMap::Long>(*interactor, AISTATETARGET, 0) == kDeadState;
    // 0 unless a rule below applies. A watcher gets half its distance (400 away gives 200) unless
    // the watched actor is in kDeadState; fight animations, 210 and 222 get 50 against an actor
    // that is not.
    std::int32_t deviation = 0;
    if (animation == kWatch)
    {
        if (!(interactorIsActor && interactorDying))
        {
            deviation = WatchDeviation(object, interactor);
        }
    }
    else if (interactorIsActor && !interactorDying &&
             (animation == 210 || animation == 222 || AnimCodes::IsFightAnimation(animation)))
    {
        deviation = 50;
    }
    const RequestShape shape = ShapeOf(actor, false, true);
    const bool indoorActor = actor.TestBool(INDOOR);
    CollisionSystemImpl* collision = COLLISIONSYSTEM();
    CandidateSearch search(object, interactor, shape);

    // Watching an actor has its own way: places are not shifted by Adjust, so there is no near or
    // far and the shortest path decides.
    if (animation == kWatch && interactorIsActor)
    {
        const Vec3f watched = ReadOr<VariableMap::Vec3>(*interactor, TRANSLATION, Vec3f());
        const float probe = 2.0f * ReadOr<VariableMap::Vec3>(actor, DIMENSION, Vec3f()).y;
        for (std::int32_t side = 0; side < 4; ++side)
        {
            Candidate candidate;
            if (!IsInteractionSideAllowed(interactor, kWatch, side) ||
                !collision->ComputeInteractionPosition(candidate.position, candidate.heading, object, interactor, side,
                                                       1, 0))
            {
                continue;
            }
            GameObjectPtr occupant = collision->FindObjectAt(shape.name, object, candidate.position, probe, true);
            if (occupant && occupant.Get() != interactor.Get())
            {
                // Around the one in the way, the first side the watcher walks to straight.
                for (std::int32_t around = 0; around < 4; ++around)
                {
                    PathPosition position;
                    float ignored = 0.0f;
                    if (collision->ComputeInteractionPosition(position, ignored, object, occupant, around, 1, 0))
                    {
                        // Each computed side overwrites the last one, and the loop stops at the
                        // first free one. If none is free the last computed side stays, and
                        // Validate below has the final say.
                        candidate.position = position;
                        if (!collision->TestAgentCollisionTo(shape.name, object, position, true))
                        {
                            break;
                        }
                    }
                }
            }
            // Computed anew from the final place, because the heading of the original side no
            // longer fits once the place moved around the occupant.
            candidate.heading = NormalizeHeading(HeadingAngle(watched, PointOf(candidate.position)));
            candidate.animation = kWatch;
            if (search.Validate(candidate, kWatch))
            {
                if (!search.Best().valid || candidate.length < search.Best().length)
                {
                    search.Accept(candidate);
                }
                else
                {
                    CandidateSearch::Release(candidate.path);
                }
            }
        }
    }
    else if (HasDoors(interactor))
    {
        const bool full = IsFull(object, interactor);
        const std::uint32_t count = CountLinkedObjectsWithFlag(interactor, DOOR);
        for (std::uint32_t n = 0; n < count; ++n)
        {
            Candidate candidate;
            candidate.door = GAMEOBJECTMANAGER()->ObjectOrNull(FindLinkedObjectWithFlag(interactor, DOOR, n));
            bool near = false;
            // The tolerances are those of the door, while Validate tests plain standing with the
            // building as interactor: whether the actor may go through is decided afterwards.
            if (!candidate.door ||
                !ComputeInteractionPlace(object, candidate.door, !indoorActor, candidate.position, candidate.heading) ||
                !search.Adjust(candidate.position, candidate.door, near) || !search.Validate(candidate, kAnimStand))
            {
                continue;
            }
            // A near door is gone through, except that an actor outside a full building stops
            // there and stands. One that is already indoors may go through even when it is full. A
            // place that is not near is just walked to.
            candidate.animation = near && (!full || indoorActor) ? kGoDoor : kAnimStand;
            search.Select(candidate, near);
        }
    }
    else if (interactor->TestBool(DOOR))
    {
        // A door without a linked building gives null, which IsFull reports as not full.
        const bool full =
            IsFull(object, GAMEOBJECTMANAGER()->ObjectOrNull(FindLinkedObjectWithFlag(interactor, BUILDING, 0)));
        Candidate candidate;
        bool near = false;
        if (ComputeInteractionPlace(object, interactor, !indoorActor, candidate.position, candidate.heading) &&
            search.Adjust(candidate.position, interactor, near) && search.Validate(candidate, kAnimStand))
        {
            candidate.animation = near && (!full || indoorActor) ? kGoDoor : kAnimStand;
            // There is one candidate, so Accept needs no comparison. Its door stays null, as the
            // interactor is the door already and is written as such below.
            search.Accept(candidate);
        }
    }
    else if (Candidate candidate;
             ComputeInteractorCell(candidate.position, candidate.heading, object, interactor, animation))
    {
        bool near = false;
        // The place must leave room along the heading the interactor defines, even where the
        // actor may then face any way.
        if (search.Adjust(candidate.position, interactor, near) && search.Validate(candidate, animation))
        {
            if (interactor->TestBool(INTERACTORANYDIRECTION))
            {
                candidate.heading = -1.0f;
            }
            // The animation is kept even when the place was shifted out of
            // INTERACTIONPOSTOLERANCE; at doors and sides such a place gets kAnimStand instead.
            candidate.animation = animation;
            search.Accept(candidate);
        }
    }
    else
    {
        Vec3f turn;
        const bool turns = FindVec3(actor, AnimCodes::GetParameterKey(AnimParameterKey::Heading, animation), turn);
        for (std::int32_t side = 0; side < 4; ++side)
        {
            Candidate sideCandidate;
            if (!IsInteractionSideAllowed(interactor, animation, side) ||
                !collision->ComputeInteractionPosition(sideCandidate.position, sideCandidate.heading, object,
                                                       interactor, side, 1, 0))
            {
                continue;
            }
            // A negative heading is left alone: adding the turn could make a real direction out of
            // "any". The turn comes before Validate, so the room along the body is tested in the
            // direction finally taken.
            if (turns && sideCandidate.heading >= 0.0f)
            {
                sideCandidate.heading = NormalizeHeading(sideCandidate.heading + kDegrees * turn.z);
            }
            bool near = false;
            if (!search.Adjust(sideCandidate.position, interactor, near) || !search.Validate(sideCandidate, animation))
            {
                continue;
            }
            // A place that is not near is too far off to play the animation, so the actor goes
            // there to stand.
            sideCandidate.animation = near ? animation : kAnimStand;
            search.Select(sideCandidate, near);
        }
    }

    Candidate& best = search.Best();
    if (!best.valid)
    {
        return false;
    }
    // Against another actor the arrival direction is left open, as the side it was computed for no
    // longer matters.
    if (AnimCodes::IsFightAnimation(best.animation) && interactorIsActor)
    {
        best.heading = -1.0f;
    }
    Write<VariableMap::Position>(actor, TARGETPOS, best.position);
    WriteFloat(actor, TARGETDIR, best.heading);
    WriteTargetAnimation(object, best.animation);
    WriteFloat(actor, CURVERADIUS, 0.0f);
    // Already there: the candidate's path is not needed, and one still being followed from an
    // earlier request must go, or it would lead the actor away from the new target.
    if (best.position == Read<VariableMap::Position>(actor, POSITION))
    {
        CandidateSearch::Release(best.path);
        DropFollowedPath(object);
    }
    else
    {
        // The actor owns the path from here on. Clearing the pointer keeps the destructor of
        // search from releasing it as well, and SmoothPath, which is given just the object, needs
        // the path in place first.
        TakePath(object, best.path);
        best.path = nullptr;
        SmoothPath(object, shape);
    }
    if (best.door)
    {
        WriteInteractor(actor, best.door, deviation, nullptr);
    }
    else
    {
        // A local copy, so the pointer passed on does not point into the variables of the actor
        // that WriteInteractor is changing.
        const std::string node = ReadOr<VariableMap::String>(actor, INTERACTORNODENAME, std::string());
        WriteInteractor(actor, interactor, deviation, &node);
    }
    Write<VariableMap::Long>(actor, INTERACTORDIFF, deviation);
    // Comes last, when target, path, interactor and deviation are all in place.
    SyncNavigationVariables(object);
    return true;
}
