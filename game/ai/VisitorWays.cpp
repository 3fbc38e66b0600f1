// The visitor's wandering and idling, its way back to the ways, following them, and the bridges,
// tunnels, catwalks and stairs it walks through.
#include "game/ai/VisitorAIController.h"

#include "base/GameObject/FindValue.h"
#include "base/GameObject/GameObject.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/GameObject/LinkedObjects.h"
#include "base/GameObject/NeedCodes.h"
#include "base/GameObject/ObjectLinks.h"
#include "base/ai/CollisionSystemImpl.h"
#include "base/time/AITime.h"
#include "base/utils/MTRand.h"
#include "engine/main/math/EngineMath.h"
#include "game/ai/ChooseWayDirection.h"
#include "game/ai/LastWayCellListController.h"
#include "game/ai/NavigationController.h"
#include "game/ai/VisitorActionLog.h"
#include "game/ai/VisitorListScan.h"
#include "game/objects/AppGameObjectNeeds.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

namespace
{
constexpr AnimCode kWaysGoInTraversal = 100;
constexpr AnimCode kWaysStand = 110;
constexpr AnimCode kWaysTurnLeft = 111;
constexpr AnimCode kWaysTurnRight = 112;
constexpr AnimCode kWaysWalk = 114;
constexpr AnimCode kWaysStairDown = 359;
constexpr AnimCode kWaysFirstIdle = 440;
constexpr AnimCode kWaysLastIdle = 442;
constexpr std::int32_t kWaysWaysideKind = 4;
// How deep the search for an unvisited way cell goes around the visitor's cell.
constexpr std::int32_t kWaysUnvisitedDepth = 3;
// A wander goes this far and up to twice as far.
constexpr double kWaysWanderDistance = 400.0;
// The needs whose places a wandering visitor sets off from: climb, play, ride, watch, stroke,
// shopping, info and entertainment.
constexpr std::array<NeedCode, 8> kWaysWanderNeeds{5, 8, 39, 40, 41, 42, 52, 405};

// A uniform real in [0, 1], both ends included.
double WaysUnitReal()
{
    // The divisor is 2^32 - 1 and not 2^32, so the largest 32-bit draw gives exactly 1.
    return static_cast<double>(MTRAND()->Next()) / 4294967295.0;
}
} // namespace

// True when the visitor is already idling or a wander was accepted. In all other cases with a
// valid visitor the base class decides, also when the wander's walk is refused.
bool VisitorAIController::IdleOrWander(const GameObjectPtr& object)
{
    if (!object)
    {
        return false;
    }
    const AnimCode target = NavigationController::GetTargetAnim(object);
    // An idle animation, 440 to 442, is already the target, so it is left to run and no new order
    // is given.
    if (target >= kWaysFirstIdle && target <= kWaysLastIdle)
    {
        return true;
    }
    if (target == kWaysStand && MTRAND()->RandomInt(1) == 0)
    {
        GameObject& visitor = *object;
        const PathPosition* here = FindValue<VariableMap::Position>(visitor, POSITION);
        PathPosition start = here ? *here : PathPosition{};
        if (const std::vector<NeedCode>* listed = FindValue<VariableMap::NeedCodeList>(visitor, NEEDLIST))
        {
            // The loop runs over a copy, so it stays valid even if a call inside it changes the
            // visitor's NEEDLIST.
            const std::vector<NeedCode> needs = *listed;
            for (const NeedCode need : needs)
            {
                if (std::find(kWaysWanderNeeds.begin(), kWaysWanderNeeds.end(), need) == kWaysWanderNeeds.end() ||
                    !IsNeedCodeFlagged(need))
                {
                    continue;
                }
                const std::vector<std::uint32_t>* list =
                    FindValue<VariableMap::ULongList>(visitor, NeedCodes::GetKey(NeedKey::List, need));
                // Only the front entry of the need's list is tried; if it has no object or no
                // position, the next need has its turn.
                const GameObjectPtr first =
                    list && !list->empty() ? visitor_scan::ObjectOfId(list->front()) : GameObjectPtr();
                const PathPosition* there = first ? FindValue<VariableMap::Position>(*first, POSITION) : nullptr;
                if (!there)
                {
                    continue;
                }
                // The position is copied before CanSatisfyNeed is called, so nothing below depends
                // on the pointer into the other object's variables.
                const PathPosition place = *there;
                float amount = 0.0f;
                // The place must be able to give a positive amount and lie within the visitor's
                // influence. The first one that passes replaces the visitor's own position as the
                // start, so the wander is measured from there.
                if (CanSatisfyNeed(object, first, need, amount) != 0 && amount > 0.0f &&
                    IsCellInInfluence(object, place))
                {
                    start = place;
                    break;
                }
            }
        }
        const double u1 = WaysUnitReal();
        const double u2 = WaysUnitReal();
        // Any direction of the full circle, in radians: u1 = 0.25 gives pi / 2.
        const float heading = static_cast<float>(2.0 * EngineMathConstants::Pi * u1);
        // u2 = 0 gives 400, 0.5 gives 600 and 1 gives 800.
        const float distance = static_cast<float>((u2 + 1.0) * kWaysWanderDistance);
        const PathPosition goal = COLLISIONSYSTEM()->MeshPositionAhead(start, distance, heading);
        if (NavigationController::GoTo(object, goal, -1.0f, kWaysStand, GameObjectPtr(), 0, true))
        {
            return true;
        }
    }
    return GameActorController::IdleOrWander(object);
}

// Goes through the visitor's wayside lists and is true when a walk to one of the waysides was
// accepted.
bool VisitorAIController::ReturnToWayside(const GameObjectPtr& visitor)
{
    CollisionSystemImpl* collision = COLLISIONSYSTEM();
    const bool returning = visitor_scan::ScanVisitorList<VariableMap::IntList>(
        visitor, LISTWAYSIDE, LISTWAYSIDEVALUE, LISTWAYSIDEPOS,
        [&](std::int32_t cell)
        {
            const GameObjectPtr wayside = collision->GetEnvironmentCellObject(kWaysWaysideKind, cell);
            const PathPosition* there = wayside ? FindValue<VariableMap::Position>(*wayside, POSITION) : nullptr;
            // The order of the tests matters: GoToInteractor gives the order to walk, so it comes
            // last and is not reached for a cell without a wayside, without a position or outside
            // the influence.
            return there && IsCellInInfluence(visitor, *there) &&
                   NavigationController::GoToInteractor(visitor, wayside, kWaysStand);
        });
    if (returning)
    {
        visitor_log::Line(visitor, "returns to the ways");
    }
    return returning;
}

// Returns true on every path, even for a null visitor. It tries in turn an unvisited way cell,
// when no direction could be chosen, then the preferred direction, and last a heading made up from
// time and place.
bool VisitorAIController::FollowWay(const GameObjectPtr& visitor)
{
    if (!visitor)
    {
        return true;
    }
    GameObject& target = *visitor;
    const AnimCode* animation = FindValue<VariableMap::AnimCode>(target, ANIMATION);
    // A turn to the left or right is still playing; a new order now would cut it short.
    if (animation && (*animation == kWaysTurnLeft || *animation == kWaysTurnRight))
    {
        return true;
    }
    if (!ChooseWayDirection(visitor))
    {
        const std::int32_t* cell = FindValue<VariableMap::Int>(target, CELL);
        const PathPosition next = FindUnvisitedWayCell(visitor, cell ? *cell : -1, kWaysUnvisitedDepth);
        // A cell of -1 means that the search found nothing; then, as after a refused walk, the
        // turns below are tried.
        if (next.cell != -1 && NavigationController::GoTo(visitor, next, -1.0f, kWaysStand, GameObjectPtr(), 0, true))
        {
            if (visitor_log::On())
            {
                visitor_log::Line(visitor, "walks to unvisited way cell " + std::to_string(next.cell));
            }
            // A negative value stands for no preferred direction, so a later call does not turn
            // the visitor to the old one.
            target.EmplaceVariable<VariableMap::Float>(PREFERREDDIRECTION).first->value = -1.0f;
            return true;
        }
    }
    const float* preferred = FindValue<VariableMap::Float>(target, PREFERREDDIRECTION);
    // 0 is a valid heading; only negative values are passed over.
    if (preferred && *preferred >= 0.0f &&
        NavigationController::TurnTo(visitor, *preferred, GameObjectPtr(), 0, kWaysWalk))
    {
        return true;
    }
    // A heading that varies with time and place, so that visitors who lost the way spread out.
    const Vec3f* translation = FindValue<VariableMap::Vec3>(target, TRANSLATION);
    const Vec3f* rotation = FindValue<VariableMap::Vec3>(target, ROTATION);
    const double pi = EngineMathConstants::Pi;
    // Without a translation the product is 0, and the heading becomes the visitor's own minus 0.75
    // pi.
    const double spread = static_cast<double>(AITIME()->m_Count) * (translation ? translation->x : 0.0f) *
                          (translation ? translation->y : 0.0f) * 0.01;
    // fmod of an infinite value would give NaN and spoil the heading, so such a spread counts as
    // no turn. Example: a count of 100 at x = 10, y = 2 gives a spread of 20, which leaves about
    // 1.15 after whole steps of 1.5 pi; less 0.75 pi, the visitor turns by about -1.21 radians.
    const double turn = std::isfinite(spread) ? std::fmod(spread, 1.5 * pi) : 0.0;
    const float heading =
        visitor_scan::WrapHeading(static_cast<float>((rotation ? rotation->z : 0.0f) - 0.75 * pi + turn));
    NavigationController::TurnTo(visitor, heading, GameObjectPtr(), 0, kWaysWalk);
    return true;
}

// Sends the visitor to the entry of a tunnel, bridge or catwalk. False means that no walk was
// ordered and its height was not touched.
bool VisitorAIController::EnterWayStructure(const GameObjectPtr& visitor, const GameObjectPtr& structure)
{
    if (!visitor || !structure)
    {
        return false;
    }
    GameObject& piece = *structure;
    if (piece.TestBool(BUILDING))
    {
        float urgency = 0.0f;
        const AnimCode offered = GetBestNeedForInteractor(visitor, structure, urgency);
        if (offered != 0 && urgency > 0.0f)
        {
            const NeedCode need = NeedCodes::GetNeedOfAnimation(offered);
            const float* satisfied = FindValue<VariableMap::Float>(*visitor, NeedCodes::GetKey(NeedKey::Sat, need));
            // A building whose best offer serves a need already above its threshold is not
            // entered. At exactly the threshold, or without a satisfaction value, the visitor goes
            // on.
            if (satisfied && *satisfied > NeedCodes::GetThreshold(need))
            {
                return false;
            }
        }
    }
    const bool bridge = !piece.TestBool(TUNNEL) && piece.TestBool(BRIDGE);
    // A tunnel goes before a bridge and a bridge before a catwalk. A piece flagged as both tunnel
    // and bridge is treated as a tunnel, and the height is then not changed.
    const KeyId flag = piece.TestBool(TUNNEL) ? TUNNEL : bridge ? BRIDGE : piece.TestBool(CATWALK) ? CATWALK : 0;
    if (flag == 0)
    {
        return false;
    }
    const GameObjectPtr entry = visitor_scan::ObjectOfId(FindLinkedObjectWithFlag(structure, flag, 0));
    PathPosition place;
    float heading = -1.0f;
    // The order is needed: the entry is tested before it is used, and FindPassageEntry fills in
    // the place and heading that GoTo takes.
    if (!entry || !NavigationController::FindPassageEntry(visitor, place, entry, heading) ||
        !NavigationController::GoTo(visitor, place, heading, kWaysGoInTraversal, entry, 0, true))
    {
        return false;
    }
    // On a bridge the visitor walks at the entry piece's deck height from the start.
    const Vec3f* entryAt = FindValue<VariableMap::Vec3>(*entry, TRANSLATION);
    // Done only after the walk was accepted, so a refused one leaves the height alone.
    if (Vec3f* at = FindValue<VariableMap::Vec3>(*visitor, TRANSLATION); bridge && at && entryAt)
    {
        const float* raised = FindValue<VariableMap::Float>(*entry, ENTRANCEHEIGHT);
        // An entry at height 10 with an ENTRANCEHEIGHT of 2.5 puts the visitor at 12.5; without
        // that variable, at 10.
        at->z = entryAt->z + (raised ? *raised : 0.0f);
        // The height was written straight through the pointer, so the change has to be marked
        // separately.
        visitor->SetChanged<VariableMap::Vec3>(TRANSLATION);
    }
    return true;
}

bool VisitorAIController::LeaveByStairs(const GameObjectPtr& visitor, const GameObjectPtr& structure)
{
    // A piece linked to two or more BRIDGE objects is turned down; with one or none it passes,
    // provided that it has a STAIRHEIGHT.
    if (!visitor || !structure || CountLinkedObjectsWithFlag(structure, BRIDGE) >= 2 ||
        !structure->HasFloat(STAIRHEIGHT))
    {
        return false;
    }
    PathPosition place;
    float heading = -1.0f;
    // FindStairExit has to come first, because it sets the place and heading for the walk; when it
    // fails, no order is given.
    return NavigationController::FindStairExit(visitor, place, structure, false, heading) &&
           NavigationController::GoTo(visitor, place, heading, kWaysStairDown, structure, 0, true);
}
