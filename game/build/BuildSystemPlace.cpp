/*
 * Tests whether an object may stand where it is, turns the build object into a placed copy on a
 * click, and ties existing objects to the world or loosens them, children included. Unless the
 * tool lays path pieces, a click must pass the placement test before an undo step opens, the copy
 * is made and its price is booked. The build object stays behind as the pattern for the next
 * click. Refusals come back as false, mostly with a hint for the player. The marking code
 * remembers a single collider and its saved colour, so one highlight is taken back before the next
 * is set.
 */
#include "base/Application/BaseApplication.h"
#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/GameObject/ObjectInfluence.h"
#include "base/GameObject/ObjectSubordinator.h"
#include "base/GameObject/VariableTypes.h"
#include "base/Network/NetMessages/LocationServiceObjectMessages.h"
#include "base/ai/CollisionSystemImpl.h"
#include "base/audio/AudioSystem.h"
#include "base/data/GraphicVariables.h"
#include "base/graphic/focus/CFocusSystemImpl.h"
#include "base/graphic/system/GraphicSystemImpl.h"
#include "base/terrain/CCellPartitionSystemImpl.h"
#include "base/terrain/TerrainImpl.h"
#include "base/utils/MTRand.h"
#include "base/utils/Singleton.h"
#include "game/ai/NavigationController.h"
#include "game/ai/StaffWorkArea.h"
#include "game/build/BuildHooks.h"
#include "game/build/BuildSystemImpl.h"
#include "game/build/BuildSystemShared.h"
#include "game/build/CBuildToolsImpl.h"
#include "game/economy/EcoSimImpl.h"
#include "game/objects/AppGameObject.h"
#include "game/objects/AppGameObjectHooks.h"
#include "game/screens/SelectGameObject.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace
{
constexpr Color4f kPlaceable{1.0f, 1.0f, 1.0f, 1.0f};
constexpr Color4f kBlocked{1.0f, 0.0f, 0.0f, 1.0f};

// The mark of a placement on the object and everything hanging from it.
void PaintPlacementMark(const GameObjectPtr& obj, const Color4f& colour)
{
    // The old colour is overwritten without being kept, unlike the collider's, which
    // HighlightCollider saves. An object without the variable is left alone, but its descendants
    // are still painted.
    if (Color4f* own = FindVariable<VariableMap::Color4>(obj, COLORFORTEXSET0))
    {
        *own = colour;
    }
    for (const std::uint32_t descendant : CollectDescendants(obj->GetId()))
    {
        // A listed descendant may have no object behind its id; it is skipped.
        const GameObjectPtr part = GAMEOBJECTMANAGER()->ObjectOrNull(descendant);
        if (Color4f* tint = part ? FindVariable<VariableMap::Color4>(part, COLORFORTEXSET0) : nullptr)
        {
            *tint = colour;
        }
    }
}
// Event sounds of the build system.
constexpr std::int32_t kSoundRefused = 1;
constexpr std::int32_t kSoundPlaced = 4;
constexpr std::int32_t kSoundPlantPlaced = 5;
constexpr float kSoundVolume = 0.65f;
// The application's mode flag of a network client.
constexpr std::uint32_t kClientMode = 2;

void PlaySound(std::int32_t index)
{
    // Without an audio system the call does nothing, so placing works the same with sound absent.
    if (SingletonExists<AudioSystem>())
    {
        AUDIOSYSTEM()->PlayEventSound(index, false, false, kSoundVolume);
    }
}

// The tools whose click lays path pieces.
bool IsPathTool(const std::wstring& tool)
{
    // The names are compared exactly. A tool missing from this list makes PlaceObject create a
    // copy of the build object instead of calling the build tools.
    return tool == L"waytool" || tool == L"fencetool" || tool == L"bridgetool" || tool == L"catwalktool" ||
           tool == L"railtool" || tool == L"bridgewaytool";
}

// The account a placement is tested on: none for visitors.
const char* TestedAccount(const GameObject& obj)
{
    // The first matching flag decides, so an object that is both STAFF and ANIMAL is tested on
    // "salary". A null result makes CanPlace skip the account test.
    if (obj.TestBool(STAFF))
    {
        return "salary";
    }
    if (obj.TestBool(ANIMAL))
    {
        return "animal";
    }
    if (obj.TestBool(VISITOR))
    {
        return nullptr;
    }
    return "construction";
}

// The account the price is booked on, which can differ from the tested one: a plant is tested on
// "construction" but booked on "plant", and staff are tested on "salary" but booked on
// "construction".
const char* BookedAccount(const GameObject& obj)
{
    if (obj.TestBool(PLANT))
    {
        return "plant";
    }
    return obj.TestBool(ANIMAL) ? "animal" : "construction";
}

// Droppings and waste under a new obstacle's footprint go.
void ClearDroppingsUnder(const GameObjectPtr& obstacle)
{
    if (!SingletonExists<TerrainImpl>() || !SingletonExists<CCellPartitionSystemImpl>())
    {
        return;
    }
    const Vec3f t = Vec3Or0(obstacle, TRANSLATION);
    const Vec3f d = Vec3Or0(obstacle, DIMENSION);
    std::set<std::int32_t> cells;
    // When the terrain gives no cells for the turned footprint, nothing is removed.
    if (!TERRAIN()->GetCellsInRect(cells, t.x, t.y, d.x, d.y, Vec3Or0(obstacle, ROTATION).z, true))
    {
        return;
    }
    CCellPartitionSystemImpl::IdSet ids;
    // Two lookups feed one id set, so an object reported by both, or lying in several cells, is
    // handled once.
    CELLPARTITIONSYSTEM()->CollectObjectsInCells(ids, cells, false, true);
    for (const std::int32_t cell : cells)
    {
        const auto& inCell = CELLPARTITIONSYSTEM()->GetObjectsInCell(cell);
        ids.insert(inCell.begin(), inCell.end());
    }
    // Destroying starts after all ids are gathered, because the cell lists above are read by
    // reference and must not change while they are walked. The lookup by id also copes with an
    // object that went away with an earlier one.
    for (const std::uint32_t id : ids)
    {
        const GameObjectPtr other = GAMEOBJECTMANAGER()->ObjectOrNull(id);
        if (other && other != obstacle && (other->TestBool(SHIT) || other->TestBool(WASTE)))
        {
            AppGameObject::DestroyObject(id, false, false, true);
        }
    }
}
} // namespace

// The same test for callers that hold just an id; an unknown id or an absent object manager gives
// false. CanPlace still shows its hints here.
bool CanPlaceObjectById(BuildSystemImpl& build, std::uint32_t objectId)
{
    GameObjectPtr object;
    return SingletonExists<GameObjectManager>() && GAMEOBJECTMANAGER()->GetObject(objectId, object) && object &&
           build.CanPlace(object, nullptr);
}

// The tests run in a fixed order (account, build area, water, collisions, ground) and the first
// failure ends them, so the player sees one reason at a time. When colliders is given, it gains at
// most one id per call, and just when another object is what blocks.
bool BuildSystemImpl::CanPlace(const GameObjectPtr& obj, std::set<std::uint32_t>* colliders)
{
    if (!obj)
    {
        return false;
    }
    // An object being moved is not bought again, so a blocked account does not stop it from being
    // set down.
    if (obj->GetId() != movedObjectId)
    {
        const char* account = TestedAccount(*obj);
        std::int32_t limit = 0;
        if (account && ECOSIM()->IsAccountBlocked(account, limit))
        {
            ShowHint(PlacementHint::kBlockedAcquirement, limit);
            return false;
        }
    }
    // Objects with neither flag skip the area, water and collision tests and go straight to the
    // ground check.
    if (obj->TestBool(ACTOR) || obj->TestBool(OBSTACLE))
    {
        if (SingletonExists<CCellPartitionSystemImpl>() && CELLPARTITIONSYSTEM()->IsOutsideBuildArea(obj))
        {
            ShowHint(PlacementHint::kBuildInsidePark);
            return false;
        }
        // An object without MAXWATERDEPTH has no depth limit. A depth equal to the limit still
        // passes.
        if (const float* maxDepth = FindVariable<VariableMap::Float>(obj, MAXWATERDEPTH);
            maxDepth && SingletonExists<TerrainImpl>())
        {
            const Vec3f t = Vec3Or0(obj, TRANSLATION);
            if (TERRAIN()->GetWaterDepthAt(t.x, t.y) > *maxDepth)
            {
                ShowHint(PlacementHint::kWaterTooDeep);
                return false;
            }
        }
        const std::string* type = FindVariable<VariableMap::String>(obj, COLLISIONTYPE);
        CollisionSystemImpl::IdSet found;
        if (SingletonExists<CollisionSystemImpl>() &&
            COLLISIONSYSTEM()->CollectOverlappingAgents(type ? *type : std::string(), obj, found, true))
        {
            // Environment cells carry negative ids and come first.
            std::vector<std::int32_t> ids;
            // The signed cast is what brings the environment cells forward: found ids 5 and
            // 4294967295 become 5 and -1, and sorting gives -1, 5. Sorted as unsigned values, the
            // cell would come last and an object could be reported in its place.
            for (const std::uint32_t id : found)
            {
                ids.push_back(static_cast<std::int32_t>(id));
            }
            std::sort(ids.begin(), ids.end());
            for (const std::int32_t id : ids)
            {
                // The overlap search may report the tested object itself, which must not block its
                // own placement.
                if (id == 0 || static_cast<std::uint32_t>(id) == obj->GetId())
                {
                    continue;
                }
                // Object ids get cell type 0, so they pass the three cell checks below and reach
                // the object test.
                const std::int32_t cellType = id < 0 ? CollisionSystemImpl::CellTypeOfEnvironmentId(id) : 0;
                if (cellType == 1)
                {
                    ShowHint(PlacementHint::kBuildInsidePark);
                    return false;
                }
                if (cellType == 2)
                {
                    ShowHint(PlacementHint::kBuildOnFlatGround);
                    return false;
                }
                // The remaining cell types refuse without a hint of their own.
                if (cellType >= 3)
                {
                    return false;
                }
                const GameObjectPtr other = GAMEOBJECTMANAGER()->ObjectOrNull(static_cast<std::uint32_t>(id));
                // Sharing ground is not enough to block: the pair must also pass the kind rules
                // and the height test. The first object that does so ends the search.
                if (other && IsBlockingObject(obj, other) && OverlapsVertically(obj, other))
                {
                    if (colliders)
                    {
                        colliders->insert(other->GetId());
                    }
                    ShowHint(PlacementHint::kCollider, other->GetId());
                    return false;
                }
            }
        }
    }
    // This check stands outside the branch above, so it also covers a terraformer that is neither
    // actor nor obstacle.
    if (obj->TestBool(TERRAFORMER) && !CheckObjectGround(obj))
    {
        ShowHint(PlacementHint::kBuildOnFlatGround);
        return false;
    }
    ShowHint(PlacementHint::kToolHelp);
    return true;
}

// Says whether the kinds of the two objects let other stand in the way; position plays no part. A
// missing object does not block.
bool BuildSystemImpl::IsBlockingObject(const GameObjectPtr& obj, const GameObjectPtr& other)
{
    if (!obj || !other)
    {
        return false;
    }
    // Waste and droppings do not hinder building; PlaceObject clears them from under a new
    // obstacle afterwards.
    if (other->TestBool(WASTE) || other->TestBool(SHIT))
    {
        return false;
    }
    // A jamb that is not a building may stand in a fence.
    if (obj->TestBool(JAMB) && !obj->TestBool(BUILDING) && other->TestBool(FENCE))
    {
        return false;
    }
    // Direct children of obj do not block it, otherwise a moved object would collide with its own
    // parts. A grandchild is not covered, since its PARENTID names the child.
    const std::uint32_t* parent = FindVariable<VariableMap::ULong>(other, PARENTID);
    return !(parent && *parent == obj->GetId());
}

// Heights matter just for jamb-less rails in other's place and for gates on either side that are
// not buildings. Every other pair counts as overlapping here, so the ground overlap found earlier
// decides. Both pointers must be non-null.
bool BuildSystemImpl::OverlapsVertically(const GameObjectPtr& obj, const GameObjectPtr& other)
{
    const bool a = obj->TestBool(GATE) && !obj->TestBool(BUILDING);
    const bool b = other->TestBool(GATE) && !other->TestBool(BUILDING);
    if (!other->TestBool(JAMBLESSRAIL) && !a && !b)
    {
        return true;
    }
    const float z1 = Vec3Or0(obj, TRANSLATION).z;
    const float z2 = Vec3Or0(other, TRANSLATION).z;
    const float h1 = Vec3Or0(obj, DIMENSION).z;
    const float h2 = Vec3Or0(other, DIMENSION).z;
    // DIMENSION holds half the height and TRANSLATION the lower end, hence the doubling. With z1 =
    // 0 and h1 = 1 the object spans 0 to 2: another starting at 1.5 overlaps, one starting at 2
    // merely touches and does not.
    return z1 + 2.0f * h1 > z2 && z2 + 2.0f * h2 > z1;
}

// Carries out a click of the current tool. The clicked object matters to path tools alone;
// otherwise position, rotation and type come from the build object.
bool BuildSystemImpl::PlaceObject(const GameObjectPtr& clicked)
{
    if (IsPathTool(toolName))
    {
        // A path tool's click lays path pieces through the build tools, never a copy of its build
        // object.
        BeginUndoStep();
        const bool applied = BUILDTOOLS()->ApplyTool(buildObjectId, clicked);
        PlaySound(applied ? kSoundPlaced : kSoundRefused);
        return applied;
    }
    const GameObjectPtr p = GAMEOBJECTMANAGER()->ObjectOrNull(buildObjectId);
    if (!p)
    {
        return false;
    }
    std::set<std::uint32_t> colliders;
    if (!CanPlace(p, &colliders))
    {
        PlaySound(kSoundRefused);
        return false;
    }
    // A client creates nothing locally: no undo step is opened and no price is booked.
    if (HasAppModeFlag(kClientMode))
    {
        PlaceAsClient(p);
        return true;
    }
    // Opened after the refusals above, so a refused click leaves no empty step, and before the
    // waypoint or object is added.
    BeginUndoStep();
    NiPoint3 t = Vec3Or0(p, TRANSLATION);
    if (p->TestBool(TERRAFORMER) && SingletonExists<TerrainImpl>())
    {
        // Rounds the height to the nearest plateau: with a step of 0.5, a height of 1.3 gives
        // floor(2.6 + 0.5) = 3 steps, so 1.5. The guard keeps a zero step out of the division.
        // Since t is a copy, the build object's own height stays as it was.
        const float step = TERRAIN()->GetPlateauStepHeight();
        if (step > 0.0f && std::isfinite(step))
        {
            t.z = std::floor(t.z / step + 0.5f) * step;
        }
    }
    const float heading = GetRotationZ(p);
    const std::int64_t* lifeCount = FindVariable<VariableMap::Int64>(p, LIFECOUNT);
    const std::int64_t life = lifeCount ? *lifeCount : 0;

    // Waypoints join their way instead of becoming a copy, so the booking, sound and random turn
    // further down do not apply to them. Way id 0 is passed when the build object names no way.
    if (p->TestBool(WAYPOINT))
    {
        const std::uint32_t* way = FindVariable<VariableMap::ULong>(p, WAYPARENTID);
        return AddWaypointToWay(way ? *way : 0, t, heading);
    }

    GameObjectPtr w;
    AppGameObject::CreateObject(w, p->GetName(), p->GetFolder(), t, heading, true, life, 0, 0);
    // Without an object (its type data vanished) nothing is booked; the build object stays.
    if (w)
    {
        // Creation takes just the heading, so the complete rotation vector is copied over
        // afterwards.
        if (Vec3f* rotation = FindVariable<VariableMap::Vec3>(w, ROTATION))
        {
            *rotation = Vec3Or0(p, ROTATION);
        }
        if (const std::string* morph = FindVariable<VariableMap::String>(p, MORPHSTATE))
        {
            if (std::string* own = FindVariable<VariableMap::String>(w, MORPHSTATE))
            {
                *own = *morph;
            }
            // An object already in the graphic system is taken out and added again, so that it is
            // shown with the variables just set up.
            if (InitGraphicVariables(*w) && SingletonExists<GraphicSystemImpl>() && GRAPHICSYSTEM()->HasObject(w))
            {
                GRAPHICSYSTEM()->RemoveObject(w->GetId());
                GRAPHICSYSTEM()->AddObject(w);
            }
        }
    }
    // Draws a new look for the next click. This must come after the copy took over the current
    // state, or the placed object would differ from the one the player saw before clicking.
    if (p->TestBool(RANDOMMORPHSTATE) && p->HasString(MORPHSTATE))
    {
        const std::vector<std::string>* states = FindVariable<VariableMap::StringList>(p, GRAPHICARRAY);
        if (states && !states->empty())
        {
            // An index outside the list falls back to the first state: with three states, a draw
            // of 3 would use entry 0.
            std::uint32_t index = MTRAND()->RandomInt(static_cast<std::uint32_t>(states->size()));
            *FindVariable<VariableMap::String>(p, MORPHSTATE) = (*states)[index < states->size() ? index : 0];
            if (InitGraphicVariables(*p) && SingletonExists<GraphicSystemImpl>() && GRAPHICSYSTEM()->HasObject(p))
            {
                GRAPHICSYSTEM()->RemoveObject(p->GetId());
                GRAPHICSYSTEM()->AddObject(p);
            }
        }
    }
    if (w)
    {
        // Waste and vehicles go without the running number of their kind.
        AppGameObject::GetDisplayName(w, !w->TestBool(WASTE) && !w->TestBool(VEHICLE));
        // Newly placed waste or droppings do not clear others away.
        if (w->TestBool(OBSTACLE) && !w->TestBool(SHIT) && !w->TestBool(WASTE))
        {
            ClearDroppingsUnder(w);
        }
        if (w->TestBool(ACTOR))
        {
            NavigationController::ResetTarget(w);
            NavigationController::SetGravityMode(w, true);
        }
        // Enters the object into the undo step opened above.
        RecordCreatedObject(w);
        if (w->TestBool(HEATRADIATOR) || w->TestBool(COOLINGUNIT))
        {
            ApplyClimateInfluence(w);
        }
        AppGameObject::CreateDoors(w, true);
        // Runs once the rotation is written and the doors are made, so the children follow the
        // final pose.
        OBJECTSUBORDINATOR()->UpdateChildTransforms(w);
        if (w->TestBool(STAFF))
        {
            // The placed member gets a work area of its own; the area the player sized on the
            // build object comes along.
            CreateEmitterTargetObject(w);
            SetInfluenceRadius(w, GetInfluenceRadius(p));
            if (HasInfluenceRect(p) && HasInfluenceRect(w))
            {
                SetInfluenceRectWidth(w, GetInfluenceRectWidth(p));
                SetInfluenceRectHeight(w, GetInfluenceRectHeight(p));
            }
        }
        ECOSIM()->BookObjectPrice(w, BookedAccount(*w), true, false);
    }

    // Actors are placed without a build sound.
    if (!p->TestBool(ACTOR))
    {
        PlaySound(p->TestBool(PLANT) ? kSoundPlantPlaced : kSoundPlaced);
    }
    // Gives the build object a new heading for the next click; the copy keeps the one it was
    // placed with. With grid snap a draw of 2.0 becomes a quarter turn, about 1.571.
    if (p->HasBool(RANDOMDIRECTION))
    {
        float angle = static_cast<float>(MTRAND()->RandomRealUpTo(kFullTurn));
        if (p->HasBool(GRIDSNAP) || gridSnapActive)
        {
            angle = RoundToQuarterTurn(angle);
        }
        COLLISIONSYSTEM()->SetObjectRotation(p, angle);
        // Kept equal to the rotation just set, so the build system and the object agree on the
        // angle.
        rotationAngle = angle;
    }
    return true;
}

void BuildSystemImpl::PlaceAsClient(const GameObjectPtr& preview)
{
    // The client asks the location service to make the object; there is no transport, so the
    // messages are prepared and let go.
    LocationServiceCreateObject create;
    create.objectName = preview->GetName();
    create.folderName = preview->GetFolder();
    LocationServiceUpdateObject update(preview->GetId());
    update.AddEntry(15, OBJECTNAME);
    update.AddEntry(0, ACTIVE);
    update.AddEntry(13, POSITION);
    update.AddEntry(12, TRANSLATION);
    update.AddEntry(8, FINEPOSX);
    update.AddEntry(8, FINEPOSY);
    update.AddEntry(12, ROTATION);
    // Seven entries are common to all previews; an animal adds two more and a plant one.
    if (preview->TestBool(ANIMAL))
    {
        update.AddEntry(7, LIFECOUNT);
        update.AddEntry(3, SEX);
    }
    else if (preview->TestBool(PLANT))
    {
        update.AddEntry(7, LIFECOUNT);
    }
    lastClientMessageEntries = update.changes.size();
}

// Ties an existing object and its children to the world again, without creating or booking the
// objects themselves. The result tells just whether id itself was found; failures among the
// children are not passed on.
bool BuildSystemImpl::AddToWorld(std::uint32_t id)
{
    const GameObjectPtr o = GAMEOBJECTMANAGER()->ObjectOrNull(id);
    if (!o)
    {
        return false;
    }
    // An obstacle already fixed skips all three steps, so its ground is not flattened or locked a
    // second time.
    if (o->TestBool(OBSTACLE) && !o->TestBool(GROUNDFIXED))
    {
        FlattenUnderObject(o);
        LockGroundUnderObject(o);
        COLLISIONSYSTEM()->FixObstacleToGround(o);
    }
    if (o->TestBool(ACTOR))
    {
        NavigationController::ResetTarget(o);
        NavigationController::SetGravityMode(o, true);
    }
    AppGameObject::CreateDoors(o, true);
    if (o->TestBool(STAFF))
    {
        CreateEmitterTargetObject(o);
    }
    if (o->TestBool(HEATRADIATOR) || o->TestBool(COOLINGUNIT))
    {
        ApplyClimateInfluence(o);
    }
    OBJECTSUBORDINATOR()->UpdateChildTransforms(o);
    if (const std::vector<std::uint32_t>* children = FindVariable<VariableMap::ULongList>(o, CHILDIDLIST))
    {
        // The list is copied because the calls for the children may change the variable it lives
        // in. An object listing itself is skipped, as it would recurse without end.
        const std::vector<std::uint32_t> ids = *children;
        for (const std::uint32_t child : ids)
        {
            if (child != id)
            {
                AddToWorld(child);
            }
        }
    }
    return true;
}

// Undoes the ground ties of an obstacle and then visits the children. The objects and their
// CHILDIDLIST stay, so AddToWorld can later walk the same hierarchy.
bool BuildSystemImpl::RemoveFromWorld(std::uint32_t id)
{
    const GameObjectPtr o = GAMEOBJECTMANAGER()->ObjectOrNull(id);
    if (!o)
    {
        return false;
    }
    if (o->TestBool(OBSTACLE))
    {
        AppGameObject::DestroyDoors(o);
        UnlockGroundUnderObject(o);
        COLLISIONSYSTEM()->UnfixObstacle(o);
    }
    if (o->TestBool(ACTOR))
    {
        NavigationController::ResetTarget(o);
        NavigationController::SetGravityMode(o, true);
    }
    if (const std::vector<std::uint32_t>* children = FindVariable<VariableMap::ULongList>(o, CHILDIDLIST))
    {
        const std::vector<std::uint32_t> ids = *children;
        for (const std::uint32_t child : ids)
        {
            if (child != id)
            {
                RemoveFromWorld(child);
            }
        }
    }
    return true;
}

// For an obstacle GROUNDFIXED alone decides, even if it is an actor too. Other actors count as
// fixed while their gravity mode is on, and anything else does not.
bool BuildSystemImpl::IsFixedInWorld(const GameObjectPtr& obj)
{
    if (!obj)
    {
        return false;
    }
    if (obj->TestBool(OBSTACLE))
    {
        return obj->TestBool(GROUNDFIXED);
    }
    return obj->TestBool(ACTOR) && NavigationController::GetGravityMode(obj);
}

// An open editor dialog lifts the account limit here. Otherwise a blocked account shows the hint
// with the limit that the economy call filled in.
bool BuildSystemImpl::CheckConstructionAccount()
{
    if (IsEditorDialogOpen())
    {
        return true;
    }
    std::int32_t limit = 0;
    if (ECOSIM()->IsAccountBlocked("construction", limit))
    {
        ShowHint(PlacementHint::kBlockedAcquirement, limit);
        return false;
    }
    return true;
}

// Redraws the marks for the current pointer position. Both obj and collider may be null: without
// obj just the texture is set, and without collider the last highlight is taken back.
void BuildSystemImpl::UpdatePlacementMarks(bool canPlace, const GameObjectPtr& obj, const GameObjectPtr& collider)
{
    const std::wstring texture = canPlace ? L"mfree" : L"mlocked";
    CFocusSystemImpl* focus = FOCUSSYSTEM();
    // Emptied first: clearing the focus also takes its texture away.
    focus->ClearFocus();
    std::vector<std::uint32_t> ids;
    if (obj)
    {
        PaintPlacementMark(obj, canPlace ? kPlaceable : kBlocked);
        focus->SetFocusTexture(texture, UsesRectangularFocus(obj));
        UpdateBoundingCenter(*obj);
        ids.push_back(obj->GetId());
    }
    else
    {
        focus->SetFocusTexture(texture, false);
    }
    if (collider)
    {
        // Climbs to the topmost parent, so hitting a part marks the object it belongs to.
        GameObjectPtr top = collider;
        // A bounded walk: a parent chain that loops ends.
        for (int step = 0; step < kMaxDefaultDepth; ++step)
        {
            const std::uint32_t* parent = FindVariable<VariableMap::ULong>(top, PARENTID);
            const GameObjectPtr above =
                parent && *parent != 0 ? GAMEOBJECTMANAGER()->ObjectOrNull(*parent) : GameObjectPtr();
            if (!above)
            {
                break;
            }
            top = above;
        }
        HighlightCollider(top);
        ids.push_back(top->GetId());
    }
    else
    {
        RestoreCollider();
    }
    if (!ids.empty())
    {
        focus->AddFocusObjects(ids, CFocusSystemImpl::kAreaList, canPlace ? 1 : 2);
    }
}

// Ends the marking: the collider gets its saved colour back and the held object is painted
// kPlaceable. A movedObjectId of 0 means nothing is held.
void BuildSystemImpl::TakeBackHeldMarks()
{
    RestoreCollider();
    if (const GameObjectPtr held = movedObjectId != 0 ? GAMEOBJECTMANAGER()->ObjectOrNull(movedObjectId) : nullptr)
    {
        PaintPlacementMark(held, kPlaceable);
    }
}

void BuildSystemImpl::HighlightCollider(const GameObjectPtr& obj)
{
    // Restoring first matters when the same object is hit again: otherwise the red mark would be
    // saved as its own colour and stay for good.
    RestoreCollider();
    if (!obj)
    {
        return;
    }
    highlightedId = obj->GetId();
    if (Color4f* colour = FindVariable<VariableMap::Color4>(obj, COLORFORTEXSET0))
    {
        savedColour = {colour->r, colour->g, colour->b, colour->a};
        *colour = kBlocked;
    }
}

// Resetting the id makes a repeated call harmless, and it happens even when the object is gone or
// has no colour.
void BuildSystemImpl::RestoreCollider()
{
    if (highlightedId != 0)
    {
        const GameObjectPtr obj = GAMEOBJECTMANAGER()->ObjectOrNull(highlightedId);
        if (Color4f* colour = obj ? FindVariable<VariableMap::Color4>(obj, COLORFORTEXSET0) : nullptr)
        {
            *colour = Color4f{savedColour[0], savedColour[1], savedColour[2], savedColour[3]};
        }
    }
    highlightedId = 0;
}
