/*
 * Files newly seen terrain cells into an actor's lists and rates the listed cells a few at a time.
 * An update first works off the actor's new cells, then on some ticks drops cells that went out of
 * range, and at last runs rating steps for the actor's needs, by path search or by plain distance.
 * The lists, ratings and cursors live in the actor's variables, not in the controller. Since the
 * actor's own controller may change those variables while it is asked about a cell, a rating is
 * stored only after a fresh lookup.
 */
#include "game/ai/CellListController.h"

#include "base/GameObject/FindValue.h"
#include "base/GameObject/GameObject.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/GameObject/NeedCodes.h"
#include "base/GameObject/ObjectInfluence.h"
#include "base/ai/ActorController.h"
#include "base/ai/CollisionSystemImpl.h"
#include "base/ai/ObjectScanController.h"
#include "base/time/AITime.h"
#include "game/ai/NavigationController.h"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

namespace
{
using candidate_lists::CellTriple;
using candidate_lists::Triple;

constexpr AnimCode kCellStandAnimation = 110;
constexpr std::int64_t kCellRefreshSpread = 10;

// The values go to the collision system as the kind of cell, and DistributeNewCells counts through
// them from kRockside to kLawn, so they have to stay without gaps and with kLawn last.
enum CellKind : std::int32_t
{
    kRockside = 2,
    kWaterside = 3,
    kWayside = 4,
    kSwimWater = 5,
    kMud = 6,
    kLawn = 7,
};

// The variables of one list and the kind of its cells. The kind is needed at each lookup of a cell
// object, because an entry holds the cell number alone.
struct CellListKeys
{
    KeyId list;
    KeyId ratings;
    KeyId cursor;
    std::int32_t kind;
};

constexpr CellListKeys kRocksideList{LISTROCKSIDE, LISTROCKSIDEVALUE, LISTROCKSIDEPOS, kRockside};
constexpr CellListKeys kWatersideList{LISTWATERSIDE, LISTWATERSIDEVALUE, LISTWATERSIDEPOS, kWaterside};
constexpr CellListKeys kWaysideList{LISTWAYSIDE, LISTWAYSIDEVALUE, LISTWAYSIDEPOS, kWayside};
constexpr CellListKeys kSwimWaterList{LISTSWIMWATER, LISTSWIMWATERVALUE, LISTSWIMWATERPOS, kSwimWater};
constexpr CellListKeys kMudList{LISTMUD, LISTMUDVALUE, LISTMUDPOS, kMud};
constexpr CellListKeys kLawnList{LISTLAWN, LISTLAWNVALUE, LISTLAWNPOS, kLawn};
// Work cells are lawn cells too: the same cell can stand in both lists, each with its own rating
// and cursor.
constexpr CellListKeys kWorkCellList{LISTWORKCELL, LISTWORKCELLVALUE, LISTWORKCELLPOS, kLawn};

constexpr std::array<CellListKeys, 7> kCellRefreshOrder{kRocksideList, kWatersideList, kSwimWaterList, kMudList,
                                                        kLawnList,     kWaysideList,   kWorkCellList};

constexpr NeedCode kCellNeedJump = 2;
constexpr NeedCode kCellNeedSwim = 6;
constexpr NeedCode kCellNeedWallow = 14;
constexpr NeedCode kCellNeedWater = 16;
constexpr NeedCode kCellNeedSoilage = 17;
constexpr NeedCode kCellNeedRelax = 38;
constexpr NeedCode kCellNeedWork = 53;

// The need counts as present when its float exists, even at 0.
bool HasNeed(GameObject& actor, NeedCode need)
{
    return actor.HasFloat(NeedCodes::GetKey(NeedKey::Need, need));
}

// Adds the cell when the actor has the need and its controller names an animation for the cell.
// The amount is passed on as the rating, but AddToCellList only looks at whether it is above 0.
void OfferCellForNeed(const GameObjectPtr& actor, const GameObjectPtr& cellObject, const CellListKeys& keys,
                      std::int32_t cell, NeedCode need)
{
    if (!HasNeed(*actor, need))
    {
        return;
    }
    float rating = 0.0f;
    if (RateCellForNeed(actor, cellObject, need, rating) != 0)
    {
        AddToCellList(actor, cellObject, keys.list, keys.ratings, keys.cursor, cell, rating);
    }
}

void DistributeNewCells(const GameObjectPtr& actor)
{
    GameObject& self = *actor;
    CollisionSystemImpl* collision = COLLISIONSYSTEM();
    for (;;)
    {
        // Looked up again each round: the controllers asked below may change the actor's maps.
        std::vector<std::int32_t>* fresh = ObjectScanController::FindNewCellList(self);
        if (!fresh || fresh->empty())
        {
            return;
        }
        // The cell is copied and taken off before a controller is asked, so the list pointer is
        // not used after a call that may have made it stale.
        const std::int32_t cell = fresh->back();
        fresh->pop_back();
        for (std::int32_t kind = kRockside; kind <= kLawn; ++kind)
        {
            // The kinds are tried independently: a cell with objects for two kinds is offered to
            // the lists of both.
            const GameObjectPtr cellObject = collision->GetEnvironmentCellObject(kind, cell);
            if (!cellObject)
            {
                continue;
            }
            switch (kind)
            {
            case kRockside:
                OfferCellForNeed(actor, cellObject, kRocksideList, cell, kCellNeedJump);
                break;
            case kWaterside:
                OfferCellForNeed(actor, cellObject, kWatersideList, cell, kCellNeedWater);
                break;
            case kWayside:
                if (self.TestBool(VISITOR))
                {
                    // No need stands behind this list, so there is no amount to ask for; with
                    // rating 0 the cell does not ask to be rated next.
                    AddToCellList(actor, cellObject, kWaysideList.list, kWaysideList.ratings, kWaysideList.cursor, cell,
                                  0.0f);
                }
                break;
            case kSwimWater:
                OfferCellForNeed(actor, cellObject, kSwimWaterList, cell, kCellNeedSwim);
                break;
            case kMud:
                OfferCellForNeed(actor, cellObject, kMudList, cell, kCellNeedWallow);
                break;
            default:
                OfferCellForNeed(actor, cellObject, kLawnList, cell, kCellNeedSoilage);
                OfferCellForNeed(actor, cellObject, kWorkCellList, cell, kCellNeedWork);
                break;
            }
        }
    }
}

void RefreshCellList(ListRangeController& controller, const GameObjectPtr& actor, const CellListKeys& keys)
{
    const Triple<std::int32_t> triple = candidate_lists::Checked(
        controller, *actor, keys.list, CellTriple(*actor, keys.list, keys.ratings, keys.cursor));
    if (!triple)
    {
        return;
    }
    CollisionSystemImpl* collision = COLLISIONSYSTEM();
    std::size_t index = 0;
    while (index < triple.Length())
    {
        const GameObjectPtr cellObject = collision->GetEnvironmentCellObject(keys.kind, (*triple.entries)[index]);
        if (cellObject && IsWithinMaxRange(controller, actor, cellObject))
        {
            ++index;
            continue;
        }
        // The later entries slide down by one, so the index stays and already names the next
        // entry.
        candidate_lists::Remove(triple, index);
        // Only a removal among the rated entries moves the cursor: with cursor 3, dropping entry 1
        // leaves two rated entries and cursor 2, while dropping entry 3 leaves the cursor at 3,
        // now on the entry that followed.
        if (index < *triple.cursor && *triple.cursor != 0)
        {
            --*triple.cursor;
        }
    }
}

// The amount and animation of a cell for the need (none: 1 and stand).
AnimCode CellAmountFor(const GameObjectPtr& actor, const GameObjectPtr& cellObject, NeedCode need, float& amount)
{
    if (need == 0)
    {
        // Need 0 comes from the way side list: with amount 1 the path length alone decides the
        // rating.
        amount = 1.0f;
        return kCellStandAnimation;
    }
    return RateCellForNeed(actor, cellObject, need, amount);
}

// One rating step; false when the list had nothing left to rate (missing, or the cursor at its
// end), so that the loops of an update stop early.
bool RateCellByPath(ListRangeController& controller, const GameObjectPtr& actor, const CellListKeys& keys,
                    NeedCode need, int budget)
{
    const Triple<std::int32_t> triple = candidate_lists::Checked(
        controller, *actor, keys.list, CellTriple(*actor, keys.list, keys.ratings, keys.cursor));
    if (!triple)
    {
        return false;
    }
    CollisionSystemImpl* collision = COLLISIONSYSTEM();
    // The rated entries are checked again first: a cell that is out of range, no longer serves the
    // need or cannot be reached gets rating 0 but keeps its place. This runs under the budget
    // found on entry, as the step's own budget is set only further down.
    for (std::size_t index = 0; index < *triple.cursor && index < triple.Length(); ++index)
    {
        const GameObjectPtr cellObject = collision->GetEnvironmentCellObject(keys.kind, (*triple.entries)[index]);
        bool keeps = cellObject && IsWithinMaxRange(controller, actor, cellObject);
        if (keeps)
        {
            float amount = 0.0f;
            float length = 0.0f;
            const AnimCode animation = CellAmountFor(actor, cellObject, need, amount);
            keeps = animation != 0 && amount != 0.0f && IsObjectInInfluence(actor, cellObject) &&
                    NavigationController::CanReachInteractor(actor, cellObject, animation, length, true);
        }
        if (!keeps)
        {
            (*triple.ratings)[index] = 0.0f;
        }
    }
    // The checks above may have run the actor's controller, which can change the actor's
    // variables, so the triple is looked up again before its cursor is used.
    const Triple<std::int32_t> current = CellTriple(*actor, keys.list, keys.ratings, keys.cursor);
    if (!current || *current.cursor >= current.Length())
    {
        return false;
    }
    const ListBudgetScope scope(*collision, budget);
    const std::size_t at = *current.cursor;
    const std::int32_t cell = (*current.entries)[at];
    const GameObjectPtr cellObject = collision->GetEnvironmentCellObject(keys.kind, cell);
    if (!cellObject || !IsWithinMaxRange(controller, actor, cellObject))
    {
        // The cell is dropped unrated and the next entry slides under the cursor, so the step
        // counts as done and the caller may go on.
        candidate_lists::Remove(current, at);
        return true;
    }
    float amount = 0.0f;
    const AnimCode animation = CellAmountFor(actor, cellObject, need, amount);
    // Outside the influence area the rating is 0 at once and no path is asked for.
    float rating = IsObjectInInfluence(actor, cellObject) ? amount : 0.0f;
    if (rating > 0.0f)
    {
        float length = 0.0f;
        // An unreachable cell is stored with 0 and counts as rated, so the cursor still moves on
        // past it.
        rating = NavigationController::CanReachInteractor(actor, cellObject, animation, length, false)
                     ? candidate_lists::RateByPathLength(rating, length)
                     : 0.0f;
    }
    const Triple<std::int32_t> after = CellTriple(*actor, keys.list, keys.ratings, keys.cursor);
    // If the lists changed meanwhile and the cursor or the entry under it is another, the rating
    // is thrown away rather than given to the wrong cell.
    if (after && *after.cursor == at && at < after.Length() && (*after.entries)[at] == cell)
    {
        candidate_lists::StoreAtCursor(after, rating);
    }
    return true;
}

// Rates the cell at the cursor by straight distance, without a path length and without checking
// the rated entries again. With a maximum of 50, a cell 30 away gets 1 - 900 / 2500 = 0.64. As in
// RateCellByPath, false means that nothing was left to rate.
bool RateCellByDistance(ListRangeController& controller, const GameObjectPtr& actor, const CellListKeys& keys,
                        float maximum)
{
    const Triple<std::int32_t> triple = candidate_lists::Checked(
        controller, *actor, keys.list, CellTriple(*actor, keys.list, keys.ratings, keys.cursor));
    if (!triple)
    {
        return false;
    }
    const std::size_t at = *triple.cursor;
    if (at >= triple.Length())
    {
        return false;
    }
    const std::int32_t cell = (*triple.entries)[at];
    const GameObjectPtr cellObject = COLLISIONSYSTEM()->GetEnvironmentCellObject(keys.kind, cell);
    if (!cellObject || !IsWithinMaxRange(controller, actor, cellObject))
    {
        candidate_lists::Remove(triple, at);
        return true;
    }
    float rating =
        candidate_lists::RateByDistance(candidate_lists::SquaredPositionDistance(*actor, *cellObject), maximum);
    // A cell without a free side to use it from is worth 0; for a cell already at 0 the question
    // is spared.
    if (rating > 0.0f && !NavigationController::FindFreeInteractionSide(actor, cellObject, 0))
    {
        rating = 0.0f;
    }
    const Triple<std::int32_t> after = CellTriple(*actor, keys.list, keys.ratings, keys.cursor);
    if (after && *after.cursor == at && at < after.Length() && (*after.entries)[at] == cell)
    {
        candidate_lists::StoreAtCursor(after, rating);
    }
    return true;
}

// Rating steps by path until one plans a path.
void RateCellsUntilQueried(ListRangeController& controller, const GameObjectPtr& actor, const CellListKeys& keys,
                           NeedCode need, int budget, int steps)
{
    CollisionSystemImpl* collision = COLLISIONSYSTEM();
    for (int step = 0; step < steps; ++step)
    {
        // The flag is shared by the whole process, so it is cleared before each step; a query made
        // earlier would otherwise end the loop too soon.
        collision->pathQueried = false;
        // Steps that plan no path, such as dropping a far cell, let the loop go on up to its
        // limit; the first one that does plan ends the call.
        if (!RateCellByPath(controller, actor, keys, need, budget) || collision->pathQueried)
        {
            return;
        }
    }
}

void RateCellNeed(ListRangeController& controller, const GameObjectPtr& actor, NeedCode need, int budget)
{
    // The radius only where a list is rated by distance: its lookup walks the actor's floats.
    switch (need)
    {
    case kCellNeedJump:
    {
        // Only the inner half of the influence area counts for rock edges: with a radius of 100
        // the rating falls to 0 at distance 50.
        const float radius = GetInfluenceRadius(actor);
        for (int step = 0; step < 5 && RateCellByDistance(controller, actor, kRocksideList, radius * 0.5f); ++step)
        {
        }
        break;
    }
    case kCellNeedSwim:
    case kCellNeedRelax:
        // Relaxing shares the swim list and is rated by the swim need, so both needs can advance
        // the same cursor in one update.
        RateCellsUntilQueried(controller, actor, kSwimWaterList, kCellNeedSwim, budget, 5);
        break;
    case kCellNeedWallow:
        RateCellsUntilQueried(controller, actor, kMudList, kCellNeedWallow, budget, 5);
        break;
    case kCellNeedWater:
        RateCellsUntilQueried(controller, actor, kWatersideList, kCellNeedWater, budget, 5);
        break;
    case kCellNeedSoilage:
    {
        const float radius = GetInfluenceRadius(actor);
        for (int step = 0; step < 15 && RateCellByDistance(controller, actor, kLawnList, radius); ++step)
        {
        }
        break;
    }
    case kCellNeedWork:
        RateCellsUntilQueried(controller, actor, kWorkCellList, kCellNeedWork, budget, 15);
        break;
    default:
        break;
    }
}
} // namespace

void CellListController::UpdateObject(const GameObjectPtr& object)
{
    if (!object)
    {
        return;
    }
    GameObject& actor = *object;
    CollisionSystemImpl* collision = COLLISIONSYSTEM();
    if (IsStuckWhereItStands(*collision, object))
    {
        return;
    }
    // New cells are filed first, so the rating steps below can already reach them in this update.
    DistributeNewCells(object);
    const ListSearchScope area(*collision, GetInfluenceRadius(object), object);
    // The lower bound of 1 keeps an interval of 0 from dividing by zero.
    const std::int64_t tick = AITIME()->m_Count / std::max(GetUpdateInterval(), 1);
    // Spreads the refresh over ten ticks by object id: an actor with id 37 refreshes on ticks 7,
    // 17 and 27, one with id 38 a tick later.
    if (tick % kCellRefreshSpread == static_cast<std::int64_t>(actor.GetId() % kCellRefreshSpread))
    {
        for (const CellListKeys& keys : kCellRefreshOrder)
        {
            RefreshCellList(*this, object, keys);
        }
    }
    if (const std::vector<NeedCode>* listed = FindValue<VariableMap::NeedCodeList>(actor, NEEDLIST))
    {
        const candidate_lists::NeedListCopy needs(*listed);
        const bool staff = actor.TestBool(STAFF);
        const bool gravity = NavigationController::GetGravityMode(object);
        for (std::size_t index = 0; index < needs.size(); ++index)
        {
            const NeedCode need = needs[index];
            if (need == 0 || !NeedCodes::HasListFlag(need))
            {
                continue;
            }
            // The place in the need list decides the effort. The first three needs get one round
            // with budget 5, or 10 for staff; without gravity they get two rounds with 10. From
            // the fourth need on (index 3) it is one round with budget 1 for any actor, which
            // keeps long need lists cheap.
            int budget = staff ? 10 : 5;
            int rounds = 1;
            if (!gravity)
            {
                budget = 10;
                rounds = 2;
            }
            if (index > 2)
            {
                budget = 1;
                rounds = 1;
            }
            for (int round = 0; round < rounds; ++round)
            {
                RateCellNeed(*this, object, need, budget);
            }
        }
    }
    if (actor.TestBool(VISITOR))
    {
        // The way side is rated whatever the visitor's need list holds, as need 0 and with the
        // smallest budget used here.
        RateCellsUntilQueried(*this, object, kWaysideList, 0, 1, 5);
    }
}

void AddToCellList(const GameObjectPtr& actor, const GameObjectPtr& cellObject, KeyId list, KeyId ratings, KeyId cursor,
                   std::int32_t cell, float rating)
{
    if (!actor || !cellObject)
    {
        return;
    }
    const Triple<std::int32_t> triple = CellTriple(*actor, list, ratings, cursor);
    if (triple)
    {
        // With four entries and the cursor at 4, a promising cell becomes entry 4 and is rated
        // next; any other moves the cursor on to 5 and counts as rated 0.
        candidate_lists::Add(triple, cell, rating > 0.0f && IsObjectInInfluence(actor, cellObject));
    }
}

void RemoveFromCellList(const GameObjectPtr& actor, KeyId list, KeyId ratings, std::size_t index)
{
    if (!actor)
    {
        return;
    }
    auto* cells = FindValue<VariableMap::IntList>(*actor, list);
    auto* values = FindValue<VariableMap::FloatList>(*actor, ratings);
    if (cells && values)
    {
        // Remove leaves the cursor alone, so none is given here. A caller that keeps one has to
        // step it back itself when the removed entry lay before it.
        candidate_lists::Remove(Triple<std::int32_t>{cells, values, nullptr}, index);
    }
}

AnimCode RateCellForNeed(const GameObjectPtr& actor, const GameObjectPtr& cellObject, NeedCode need, float& amount)
{
    if (need == 0)
    {
        amount = 1.0f;
        return kCellStandAnimation;
    }
    // Set before the lookup, so that a missing actor or controller leaves amount 0 along with
    // animation 0.
    amount = 0.0f;
    ActorController* controller = actor ? ActorControllerOf(*actor) : nullptr;
    return controller ? controller->CanSatisfyNeed(actor, cellObject, need, amount) : 0;
}
