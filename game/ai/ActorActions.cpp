// What follows the start of an action at an interactor (passages, doors, swimming, waiting,
// talking) and how an interaction is watched until it ends.
#include "base/GameObject/AnimCodes.h"
#include "base/GameObject/FindValue.h"
#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/GameObject/ObjectLinks.h"
#include "base/ai/CollisionSystemImpl.h"
#include "base/utils/MTRand.h"
#include "game/ai/GameActorController.h"
#include "game/ai/NavigationController.h"
#include "game/ai/VisitorAIController.h"
#include "game/economy/EcoSimImpl.h"

#include <cmath>
#include <vector>

namespace
{
// These codes chain the steps of a movement: a walk is started with the code of the step that
// follows it. In a passage, 100 walks to the exit with 101, and 101 walks into the next piece with
// 100. At a door, 107 leads to 102 on the way in and to 108 on the way out.
constexpr AnimCode kActionGoInTraversal = 100;
constexpr AnimCode kActionGoOutTraversal = 101;
constexpr AnimCode kActionGoIndoor = 102;
constexpr AnimCode kActionStartSwim = 103;
constexpr AnimCode kActionGoDoor = 107;
constexpr AnimCode kActionGoOutdoor = 108;
constexpr AnimCode kActionWait = 113;
constexpr AnimCode kActionFight = 117;
constexpr AnimCode kActionSwim = 134;
constexpr AnimCode kActionWaterWait = 139;
constexpr AnimCode kActionWaterFight = 228;
constexpr AnimCode kActionTalk = 434;

// A wait at an interactor ends after this much of MOVETIME; a fight or talk without a TIME value
// after the other.
constexpr float kWaitSeconds = 20.0f;
constexpr float kDefaultActionSeconds = 2.0f;
constexpr float kLeaveDoorSearchDistance = 500.0f;

const std::string kNoNode;

// Id 0 stands for no object and gives a null pointer without asking the manager.
GameObjectPtr ObjectById(std::uint32_t id)
{
    return id != 0 ? GAMEOBJECTMANAGER()->ObjectOrNull(id) : GameObjectPtr();
}

GameObjectPtr LinkedBuilding(const GameObjectPtr& object)
{
    return object ? ObjectById(FindLinkedObjectIdWithFlag(object->GetId(), BUILDING)) : GameObjectPtr();
}

void Stand(const GameObjectPtr& object, const GameObjectPtr& interactor)
{
    NavigationController::PlayAnimation(object, interactor, 0, kNoNode, kAnimStand);
}

// The animation becomes the current one at once (the visitors that are placed through a door).
void SetCurrentAnimation(const GameObjectPtr& object, AnimCode animation)
{
    // An object without the ANIMATION value is left alone, and an equal value raises no change
    // mark.
    if (AnimCode* current = FindValue<VariableMap::AnimCode>(*object, ANIMATION); current && *current != animation)
    {
        *current = animation;
        object->SetChanged<VariableMap::AnimCode>(ANIMATION);
    }
}

// Creates the INDOOR value if the object lacks it, hence the second lookup. The change mark is set
// only when the value really flips.
void SetIndoor(const GameObjectPtr& object, bool indoor)
{
    bool* value = FindValue<VariableMap::Bool>(*object, INDOOR);
    if (!value)
    {
        object->EmplaceVariable<VariableMap::Bool>(INDOOR);
        value = FindValue<VariableMap::Bool>(*object, INDOOR);
    }
    if (*value != indoor)
    {
        *value = indoor;
        object->SetChanged<VariableMap::Bool>(INDOOR);
    }
}

// Adds to a count the object has; a count never falls below 0.
void AddToCount(const GameObjectPtr& object, KeyId key, std::int32_t amount)
{
    if (std::int32_t* count = FindValue<VariableMap::Long>(*object, key))
    {
        // With a count of 0, adding -1 gives 0 again, so nothing is written or marked. An object
        // without the key does not get one.
        const std::int32_t next = std::max(*count + amount, 0);
        if (next != *count)
        {
            *count = next;
            object->SetChanged<VariableMap::Long>(key);
        }
    }
}

// The horizontal direction from a to b does not point behind a's facing; coincident places count
// as in front.
bool IsInFront(const GameObjectPtr& a, const GameObjectPtr& b)
{
    // Projects the offset onto a's facing. At heading 0 the result is dx, so b at x + 5 is in
    // front and at x - 5 behind; at a quarter turn it is -dy. Exactly sideways gives 0 and counts
    // as in front, as does a missing translation.
    const Vec3f* from = FindValue<VariableMap::Vec3>(*a, TRANSLATION);
    const Vec3f* to = FindValue<VariableMap::Vec3>(*b, TRANSLATION);
    const Vec3f* rotation = FindValue<VariableMap::Vec3>(*a, ROTATION);
    if (!from || !to)
    {
        return true;
    }
    const float dx = to->x - from->x;
    const float dy = to->y - from->y;
    if (dx * dx + dy * dy < 1e-12f)
    {
        return true;
    }
    const float heading = rotation ? rotation->z : 0.0f;
    return dx * std::cos(heading) - dy * std::sin(heading) >= 0.0f;
}

// The kind of a passage piece: the first of TUNNEL, BRIDGE and CATWALK it has set; 0 for none.
KeyId PassageKind(const GameObjectPtr& piece)
{
    for (KeyId kind : {TUNNEL, BRIDGE, CATWALK})
    {
        if (piece->TestBool(kind))
        {
            return kind;
        }
    }
    return 0;
}

std::vector<GameObjectPtr> LinkedObjectsWithFlagSet(const GameObjectPtr& object, KeyId flag)
{
    std::vector<std::uint32_t> ids;
    CollectLinkedObjectsWithFlag(object, flag, ids);
    std::vector<GameObjectPtr> found;
    for (std::uint32_t id : ids)
    {
        // The flag has to be true on the linked object itself, and ids that no longer resolve are
        // dropped. The link order is kept, which LeavePassage needs to prefer the first jamb.
        if (GameObjectPtr linked = ObjectById(id); linked && linked->TestBool(flag))
        {
            found.push_back(linked);
        }
    }
    return found;
}

GameObjectPtr FirstActingChild(const GameObjectPtr& object)
{
    if (const auto* children = FindValue<VariableMap::ULongList>(*object, CHILDIDLIST))
    {
        for (std::uint32_t id : *children)
        {
            if (GameObjectPtr child = ObjectById(id); child && child->HasULong(ACTORANIM))
            {
                return child;
            }
        }
    }
    return GameObjectPtr();
}

bool IsPathAnimationCode(AnimCode animation)
{
    return AnimCodes::IsEnterOrLeaveAnimation(animation);
}
} // namespace

// Carries out the step that belongs to an action code. General checks come first: they may replace
// the action by standing, start a jump or leave a path animation alone. Only then does the switch
// move the object or set its next state. `animation` is in and out: several cases change it to the
// animation the caller should go on with.
void GameActorController::OnStartAction(const GameObjectPtr& object, const GameObjectPtr& interactor,
                                        std::int32_t& animation)
{
    if (!object || IsDrivenFromOutside())
    {
        return;
    }
    const std::int32_t target = GetAIStateTarget(object);
    if (target == 22)
    {
        return;
    }
    // Unless the actor is dying, an ended action sends it to decide anew (or, indoors, back to
    // its interactor).
    const auto finish = [&]
    {
        // State 18 is kept, so a dying actor is not sent back to deciding by the end of an action.
        if (target != 18)
        {
            StateMachine::SetAIStateTarget(object, object->TestBool(INDOOR) ? 3 : 2);
        }
    };

    const std::string* shape = FindValue<VariableMap::String>(*object, COLLISIONTYPE);
    // Only the "visitor" collision shape follows the setting; other shapes, and objects without
    // one, are checked strictly.
    const bool strict = shape && *shape == "visitor" ? NavigationController::GetSettings().visitorCollision : true;
    if (StandUnlessPlayableHere(object, interactor, animation, strict))
    {
        return;
    }
    if (NavigationController::StartJump(object, interactor, animation) || IsPathAnimationCode(animation))
    {
        return;
    }
    const GameObjectPtr child = FirstActingChild(object);

    switch (animation)
    {
    case kActionGoInTraversal:
        animation = kAnimStand;
        if (interactor)
        {
            // The piece comes from the object's own INTERACTORID; the parameter only tells that
            // there is an interactor. If the piece, its exit or a way there is missing, the action
            // ends through finish().
            const std::uint32_t* pieceId = FindValue<VariableMap::ULong>(*object, INTERACTORID);
            const GameObjectPtr piece = pieceId ? ObjectById(*pieceId) : GameObjectPtr();
            PathPosition exit;
            float heading = 0.0f;
            if (piece && NavigationController::FindPassageExit(object, exit, piece, heading) &&
                NavigationController::GoTo(object, exit, heading, kActionGoOutTraversal, piece, 0, true))
            {
                return;
            }
        }
        finish();
        return;
    case kActionGoOutTraversal:
        animation = kAnimStand;
        if (!interactor)
        {
            finish();
            return;
        }
        // False means that no jamb was found on the actor's side. In the other outcomes
        // LeavePassage has already set the actor on its way, and finish() would override that.
        if (!LeavePassage(object, interactor))
        {
            finish();
        }
        return;
    case kActionGoIndoor:
        animation = kAnimStand;
        if (!interactor)
        {
            finish();
            return;
        }
        GoIndoor(object, interactor);
        return;
    case kActionStartSwim:
        StartSwim(object, interactor, animation);
        return;
    case 104:
    case 105:
    case 106:
        OnWaypoint(object, interactor, animation);
        return;
    case kActionGoDoor:
        animation = kAnimStand;
        if (!interactor)
        {
            finish();
            return;
        }
        if (!PassDoor(object, interactor, animation))
        {
            finish();
        }
        return;
    case kActionGoOutdoor:
        animation = kAnimStand;
        if (!interactor)
        {
            finish();
            return;
        }
        GoOutdoor(object, interactor);
        return;
    case kAnimStand:
    case kAnimWaterStand:
        // A child that can act is made to stand along with its parent.
        if (child)
        {
            Stand(child, GameObjectPtr());
        }
        finish();
        return;
    case kActionWait:
    case kActionWaterWait:
        NavigationController::StoreTargetAnim(object, animation);
        SetAIStateTarget(object, 16);
        return;
    case kAnimRun:
    case kActionSwim:
        SetAIStateTarget(object, 16);
        return;
    case kActionTalk:
        // Talking needs a partner, whose own target is reset. Without one, neither the state nor
        // the animation is changed.
        if (interactor)
        {
            NavigationController::ResetTarget(interactor);
            SetAIStateTarget(object, 16);
        }
        return;
    default:
        // Codes without a case end at once, but `animation` keeps the value it came with.
        finish();
        return;
    }
}

// Returns true when it has replaced the action by standing, which tells OnStartAction to stop. An
// object without a POSITION counts as unable to play the animation.
bool GameActorController::StandUnlessPlayableHere(const GameObjectPtr& object, const GameObjectPtr& interactor,
                                                  std::int32_t& animation, bool strict)
{
    const PathPosition* position = FindValue<VariableMap::Position>(*object, POSITION);
    if (position && NavigationController::CanPlayAnimationAt(object, *position, interactor, animation, strict,
                                                             NavigationController::GetHeading(object)))
    {
        return false;
    }
    Stand(object, GameObjectPtr());
    animation = kAnimStand;
    // Outdoors in water the reported animation is the water form of standing; indoor actors skip
    // the water test.
    if (!object->TestBool(INDOOR) && COLLISIONSYSTEM()->IsInWater(object))
    {
        animation = AnimCodes::GetWaterVariant(kAnimStand);
    }
    return true;
}

// Takes the actor from the end of one passage piece into the next, or out of the passage. It picks
// the jamb on the actor's side, then looks for another piece of the same kind linked to that jamb.
// False is returned only when no jamb fits; both going on and leaving count as success.
bool GameActorController::LeavePassage(const GameObjectPtr& object, const GameObjectPtr& piece)
{
    // The jamb on the actor's side of the piece: the first, else the second.
    const std::vector<GameObjectPtr> jambs = LinkedObjectsWithFlagSet(piece, JAMB);
    const bool actorInFront = IsInFront(piece, object);
    GameObjectPtr jamb;
    for (std::size_t i = 0; i < jambs.size() && i < 2 && !jamb; ++i)
    {
        // Both sides are measured from the piece. If the actor is in front, jamb 0 behind and jamb
        // 1 in front, jamb 1 is taken. Jambs after the second are not looked at.
        if (IsInFront(piece, jambs[i]) == actorInFront)
        {
            jamb = jambs[i];
        }
    }
    if (!jamb)
    {
        return false;
    }
    if (const KeyId kind = PassageKind(piece))
    {
        for (const GameObjectPtr& next : LinkedObjectsWithFlagSet(jamb, kind))
        {
            // The jamb is linked to the piece just crossed as well; without this test the actor
            // could turn round into it.
            if (next->GetId() == piece->GetId())
            {
                continue;
            }
            PathPosition entry;
            float heading = 0.0f;
            // The first piece with both an entry and a way to it wins; a piece that fails either
            // test is passed over.
            if (NavigationController::FindPassageEntry(object, entry, next, heading) &&
                NavigationController::GoTo(object, entry, heading, kActionGoInTraversal, next, 0, true))
            {
                if (kind == BRIDGE)
                {
                    const Vec3f* pieceTranslation = FindValue<VariableMap::Vec3>(*piece, TRANSLATION);
                    const float* entrance = FindValue<VariableMap::Float>(*piece, ENTRANCEHEIGHT);
                    if (Vec3f* translation = FindValue<VariableMap::Vec3>(*object, TRANSLATION);
                        translation && pieceTranslation)
                    {
                        // The actor is raised to the bridge's entrance: a piece at height 10 with
                        // an entrance height of 2.5 puts it at 12.5. A missing entrance height
                        // counts as 0.
                        translation->z = pieceTranslation->z + (entrance ? *entrance : 0.0f);
                        object->SetChanged<VariableMap::Vec3>(TRANSLATION);
                    }
                }
                return true;
            }
        }
    }
    // The passage ends here: the actor stands at the jamb and goes on to its interactor.
    Stand(object, jamb);
    SetAIStateTarget(object, 3);
    return true;
}

void GameActorController::GoIndoor(const GameObjectPtr& object, const GameObjectPtr& interactor)
{
    // The interactor may be the building itself or a door linked to one. The actor then stands
    // with the building, not the door, as its interactor.
    const GameObjectPtr building = interactor->TestBool(BUILDING) ? interactor : LinkedBuilding(interactor);
    if (building)
    {
        Stand(object, building);
        SetAIStateTarget(object, 3);
    }
}

bool GameActorController::PassDoor(const GameObjectPtr& object, const GameObjectPtr& door, std::int32_t& animation)
{
    // INDOOR alone decides the direction, so it has to be right before a door is used.
    return object->TestBool(INDOOR) ? LeaveThroughDoor(object, door, animation)
                                    : EnterThroughDoor(object, door, animation);
}

// Brings an actor out by a door. Visitors are placed outside directly, while others walk to the
// door position. INDOOR is not cleared here: both ways hand over kActionGoOutdoor, and GoOutdoor
// does the clearing.
bool GameActorController::LeaveThroughDoor(const GameObjectPtr& object, const GameObjectPtr& door,
                                           std::int32_t& animation)
{
    PathPosition cell;
    float heading = 0.0f;
    if (NavigationController::FindDoorPosition(object, door, false, cell, heading))
    {
        if (object->TestBool(VISITOR))
        {
            // Visitors are put outside at once, or wait at the door while it is crowded there.
            SetCurrentAnimation(object, kAnimStand);
            const std::string* shape = FindValue<VariableMap::String>(*object, COLLISIONTYPE);
            // The search starts at the door position and works on a copy, which then holds the
            // place where the visitor is put.
            PathPosition place = cell;
            if (COLLISIONSYSTEM()->FindFreePositionNear(shape ? *shape : std::string(), object, place,
                                                        kLeaveDoorSearchDistance, true))
            {
                NavigationController::PlayAnimation(object, door, 0, kNoNode, kActionGoOutdoor);
                NavigationController::SetPosition(object, place);
                NavigationController::SetHeading(object, heading);
            }
            else
            {
                // With no free place within the search distance, the visitor gets the door action
                // again and stays indoors. The result is still true, so OnStartAction does not end
                // the action.
                NavigationController::PlayAnimation(object, door, 0, kNoNode, kActionGoDoor);
            }
            animation = kAnimStand;
            return true;
        }
        if (NavigationController::GoTo(object, cell, heading, kActionGoOutdoor, door, 0, true))
        {
            return true;
        }
    }
    // Reached when there is no door position or no way to it. INDOOR is still set, so finish() in
    // OnStartAction sends the actor back to its interactor.
    Stand(object, door);
    return false;
}

// Admits an actor to the building behind a door. The conditions build on each other in `admitted`,
// and each later one is evaluated only while the earlier ones hold. INDOOR is set before the entry
// is tried and taken back if the entry fails.
bool GameActorController::EnterThroughDoor(const GameObjectPtr& object, const GameObjectPtr& door,
                                           std::int32_t& animation)
{
    const GameObjectPtr building = LinkedBuilding(door);
    if (!building)
    {
        Stand(object, GameObjectPtr());
        return false;
    }
    const bool visitor = object->TestBool(VISITOR);
    PathPosition cell;
    float heading = 0.0f;
    bool admitted = true;
    if (visitor)
    {
        const std::int32_t* maximum = FindValue<VariableMap::Long>(*building, MAXINTERACTORCOUNT);
        const std::int32_t* inside = FindValue<VariableMap::Long>(*building, INTERACTORCOUNT);
        // With a maximum of 20, a visitor is let in at 19 inside and refused at 20. A building
        // that lacks either value has no limit here.
        admitted = !(maximum && inside && *inside >= *maximum);
    }
    // The place behind the door is checked before the fee, so that no one pays for a door it
    // cannot pass.
    admitted = admitted && NavigationController::FindDoorPosition(object, door, true, cell, heading);
    // Nor for a seated building whose every seat is taken.
    admitted = admitted && !(visitor && building->HasLongList(MOUNTNODECOUNTLIST) &&
                             !VisitorAIController::HasFreeMountNode(building));
    // The fee comes last because it is the step that charges. Staff enter free; other actors pay,
    // whether or not they are visitors.
    admitted = admitted && (object->TestBool(STAFF) || ECOSIM()->PayFee(object, building));
    bool entered = false;
    if (admitted)
    {
        SetIndoor(object, true);
        if (visitor)
        {
            if (building->HasLongList(MOUNTNODECOUNTLIST))
            {
                // A building with mount nodes leaves placing the visitor to TryEnterRide, whose
                // result decides whether the entry counts.
                entered = TryEnterRide(object, building, false);
            }
            else
            {
                SetCurrentAnimation(object, kAnimStand);
                NavigationController::PlayAnimation(object, building, 0, kNoNode, kAnimStand);
                NavigationController::SetPosition(object, cell);
                NavigationController::SetHeading(object, heading);
                animation = kAnimStand;
                entered = true;
            }
            // Trying the door is enough to see what the building offers.
            VisitorAIController::AddBuildingEntertainment(object, building);
            if (entered)
            {
                // Only visitors who got in are counted. GoOutdoor takes the first count down
                // again; the monthly count is not reduced there.
                AddToCount(building, INTERACTORCOUNT, 1);
                AddToCount(building, INTERACTORCOUNTTHISMONTH, 1);
            }
        }
        else if (NavigationController::GoTo(object, cell, heading, kActionGoIndoor, door, 0, true))
        {
            animation = kAnimWalk;
            entered = true;
        }
    }
    if (entered)
    {
        return true;
    }
    // Clearing INDOOR before returning false matters: finish() reads it and sends the refused
    // actor to decide anew instead of back to its interactor.
    SetIndoor(object, false);
    Stand(object, GameObjectPtr());
    return false;
}

void GameActorController::GoOutdoor(const GameObjectPtr& object, const GameObjectPtr& interactor)
{
    // When the interactor is the building itself, the actor has not left: it stands there, keeps
    // INDOOR and goes back to its interactor.
    if (interactor->TestBool(BUILDING))
    {
        Stand(object, interactor);
        SetAIStateTarget(object, 3);
        return;
    }
    SetIndoor(object, false);
    if (object->TestBool(VISITOR))
    {
        if (const GameObjectPtr building = LinkedBuilding(interactor))
        {
            // Balances the increase made on entering; AddToCount stops at 0 if the count is
            // already down.
            AddToCount(building, INTERACTORCOUNT, -1);
        }
    }
    NavigationController::ResetTarget(object);
}

// Starts swimming or, on dry ground, drops the target and lets the actor decide anew. `animation`
// becomes the swim code in both cases.
void GameActorController::StartSwim(const GameObjectPtr& object, const GameObjectPtr& interactor,
                                    std::int32_t& animation)
{
    animation = kActionSwim;
    if (!COLLISIONSYSTEM()->IsInWater(object))
    {
        NavigationController::ResetTarget(object);
        SetAIStateTarget(object, 2);
        return;
    }
    if (interactor && interactor->TestBool(CELLWATER))
    {
        MTRand* random = MTRAND();
        // The radius has a size from 300 to 5000 and a random sign, so 1200 may become -1200 and
        // the curve bends the other way. Without a water cell as interactor no curve is started,
        // but the swim state is still set.
        double radius = random->RandomReal(300.0, 5000.0);
        if (random->RandomInt(1) == 0)
        {
            radius = -radius;
        }
        NavigationController::WalkCurve(object, static_cast<float>(radius), GameObjectPtr(), 0, kActionSwim);
    }
    SetAIStateTarget(object, 16);
}

// Watches a running interaction: true means it goes on, false that it has ended and the next state
// is set. The general checks come before the limits of the single actions.
bool GameActorController::UpdateInteraction(const GameObjectPtr& object, const GameObjectPtr&, AnimCode animation)
{
    if (!object)
    {
        return false;
    }
    // Blends and path animations are left to run out, even if the interactor has moved away
    // meanwhile.
    if (NavigationController::IsBlending(object) || NavigationController::IsPathAnimation(object))
    {
        return true;
    }
    const auto end = [&](bool backToInteractor)
    {
        NavigationController::ResetTarget(object);
        // Going back to the interactor needs both the caller's wish and an actor indoors;
        // otherwise it decides anew. The constant false lets callers return the result directly.
        SetAIStateTarget(object, backToInteractor && object->TestBool(INDOOR) ? 3 : 2);
        return false;
    };
    if (!NavigationController::IsInteractorInPlace(object))
    {
        return end(true);
    }
    // A standing target animation means the action is already over, so only the next state is set
    // and the target is not reset.
    if (NavigationController::GetTargetAnim(object) == kAnimStand)
    {
        SetAIStateTarget(object, object->TestBool(INDOOR) ? 3 : 2);
        return false;
    }
    const float moveTime = NavigationController::GetMoveTime(object);
    switch (animation)
    {
    case kActionWait:
    case kActionWaterWait:
        if (moveTime >= kWaitSeconds)
        {
            return end(true);
        }
        break;
    case kActionFight:
    case kActionWaterFight:
    case kActionTalk:
    {
        const float* duration =
            FindValue<VariableMap::Float>(*object, AnimCodes::GetParameterKey(AnimParameterKey::Time, animation));
        // The limit is looked up under a key made for this animation. With a value of 3 the action
        // still runs at exactly 3 and ends beyond it, whereas a wait ends on reaching its limit.
        // Afterwards the actor decides anew, even indoors.
        if (moveTime > (duration ? *duration : kDefaultActionSeconds))
        {
            return end(false);
        }
        break;
    }
    case kActionSwim:
        // Swimming has no time limit; it ends when the actor is out of the water.
        if (!COLLISIONSYSTEM()->IsInWater(object))
        {
            return end(false);
        }
        break;
    default:
        // Other animations have no limit of their own and end only through the general checks
        // above.
        break;
    }
    return true;
}
