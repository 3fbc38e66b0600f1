/*
 * Sorts the objects an actor has newly met into candidate lists and rates the entries a few per
 * update. A list is three variables of the actor: ids, ratings and a cursor, with the entries
 * before the cursor counting as rated. UpdateObject first empties NEWINTERACTORLIST into the
 * lists, then drops entries out of range now and then, and lets path or distance steps rate the
 * entry at the cursor. Controllers asked on the way may change the actor's variables, so lists are
 * passed around as keys and the steps look a list up again before storing a rating.
 */
#include "game/ai/InteractorListController.h"

#include "base/GameObject/FindValue.h"
#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/GameObject/NeedCodes.h"
#include "base/GameObject/ObjectInfluence.h"
#include "base/GameObject/ObjectSubordinator.h"
#include "base/ai/ActorController.h"
#include "base/ai/CollisionSystemImpl.h"
#include "base/time/AITime.h"
#include "game/ai/AnimalAIController.h"
#include "game/ai/NavigationController.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace
{
using candidate_lists::IdTriple;
using candidate_lists::Triple;

// One rating step each; false when the list had nothing left to rate (missing, or the cursor at
// its end), so that the loops of an update stop early.
bool InteractorPathStep(ListRangeController& controller, const GameObjectPtr& actor, KeyId list, KeyId ratings,
                        KeyId cursor, NeedCode need, int budget);
bool InteractorDistanceStep(ListRangeController& controller, const GameObjectPtr& actor, KeyId list, KeyId ratings,
                            KeyId cursor, AnimCode animation, float radius);

constexpr NeedCode kInteractorNeedJump = 2;
constexpr NeedCode kInteractorNeedPerform = 9;
constexpr NeedCode kInteractorNeedWatch = 40;
constexpr NeedCode kInteractorNeedWork = 53;
constexpr float kPerformTrainLevel = 5.0f;
// Rating steps of one list that may each plan a path before a planned path ends the loop.
constexpr int kInteractorPathSteps = 10;
constexpr std::int64_t kRefreshSpread = 20;

struct ListKeyTriple
{
    KeyId list;
    KeyId ratings;
    KeyId cursor;
};

struct TypedActorList
{
    ListKeyTriple keys;
    // 0: the list is not filled by a need (escape, herd).
    NeedCode need;
};

constexpr ListKeyTriple kEscapeKeys{LISTESCAPE, LISTESCAPEVALUE, LISTESCAPEPOS};
constexpr ListKeyTriple kHerdKeys{LISTHERD, LISTHERDVALUE, LISTHERDPOS};
constexpr ListKeyTriple kDoorKeys{LISTDOOR, LISTDOORVALUE, LISTDOORPOS};
constexpr ListKeyTriple kRoofingKeys{LISTROOFING, LISTROOFINGVALUE, LISTROOFINGPOS};
constexpr ListKeyTriple kFenceKeys{LISTFENCE, LISTFENCEVALUE, LISTFENCEPOS};
constexpr ListKeyTriple kWatchKeys{LISTWATCHACTOR, LISTWATCHACTORVALUE, LISTWATCHACTORPOS};
constexpr ListKeyTriple kWorkActorKeys{LISTWORKACTOR, LISTWORKACTORVALUE, LISTWORKACTORPOS};

// The lists other actors are offered to, in the order they are offered.
constexpr std::array<TypedActorList, 17> kActorLists{{
    {kWorkActorKeys, kInteractorNeedWork},
    {{LISTRIDEACTOR, LISTRIDEACTORVALUE, LISTRIDEACTORPOS}, 39},
    {{LISTFEEDSOILAGEACTOR, LISTFEEDSOILAGEACTORVALUE, LISTFEEDSOILAGEACTORPOS}, 44},
    {kWatchKeys, kInteractorNeedWatch},
    {{LISTWATERACTOR, LISTWATERACTORVALUE, LISTWATERACTORPOS}, 16},
    {{LISTFLESHACTOR, LISTFLESHACTORVALUE, LISTFLESHACTORPOS}, 21},
    {{LISTFISHACTOR, LISTFISHACTORVALUE, LISTFISHACTORPOS}, 22},
    {{LISTINSECTACTOR, LISTINSECTACTORVALUE, LISTINSECTACTORPOS}, 25},
    {{LISTMILKACTOR, LISTMILKACTORVALUE, LISTMILKACTORPOS}, 54},
    {{LISTEATACTOR, LISTEATACTORVALUE, LISTEATACTORPOS}, 36},
    {kEscapeKeys, 0},
    {{LISTPLAYACTOR, LISTPLAYACTORVALUE, LISTPLAYACTORPOS}, 8},
    {{LISTCLEANOTHERACTOR, LISTCLEANOTHERACTORVALUE, LISTCLEANOTHERACTORPOS}, 33},
    {{LISTSTROKEACTOR, LISTSTROKEACTORVALUE, LISTSTROKEACTORPOS}, 41},
    {{LISTPARENTACTOR, LISTPARENTACTORVALUE, LISTPARENTACTORPOS}, 403},
    {{LISTCOPULATEACTOR, LISTCOPULATEACTORVALUE, LISTCOPULATEACTORPOS}, 34},
    {kHerdKeys, 0},
}};

// The special lists in the order the refresh visits them.
constexpr std::array<ListKeyTriple, 20> kRefreshedLists{{
    {LISTRIDEACTOR, LISTRIDEACTORVALUE, LISTRIDEACTORPOS},
    {LISTFEEDSOILAGEACTOR, LISTFEEDSOILAGEACTORVALUE, LISTFEEDSOILAGEACTORPOS},
    kWatchKeys,
    kWorkActorKeys,
    {LISTWATERACTOR, LISTWATERACTORVALUE, LISTWATERACTORPOS},
    {LISTFLESHACTOR, LISTFLESHACTORVALUE, LISTFLESHACTORPOS},
    {LISTFISHACTOR, LISTFISHACTORVALUE, LISTFISHACTORPOS},
    {LISTINSECTACTOR, LISTINSECTACTORVALUE, LISTINSECTACTORPOS},
    {LISTMILKACTOR, LISTMILKACTORVALUE, LISTMILKACTORPOS},
    {LISTEATACTOR, LISTEATACTORVALUE, LISTEATACTORPOS},
    {LISTPLAYACTOR, LISTPLAYACTORVALUE, LISTPLAYACTORPOS},
    {LISTCLEANOTHERACTOR, LISTCLEANOTHERACTORVALUE, LISTCLEANOTHERACTORPOS},
    {LISTSTROKEACTOR, LISTSTROKEACTORVALUE, LISTSTROKEACTORPOS},
    {LISTPARENTACTOR, LISTPARENTACTORVALUE, LISTPARENTACTORPOS},
    {LISTCOPULATEACTOR, LISTCOPULATEACTORVALUE, LISTCOPULATEACTORPOS},
    kHerdKeys,
    kDoorKeys,
    kRoofingKeys,
    kEscapeKeys,
    kFenceKeys,
}};

// The typed list rated once after the generic list of its need; null for other needs.
const ListKeyTriple* TypedListAfterGeneric(NeedCode need)
{
    for (const TypedActorList& typed : kActorLists)
    {
        // Watch is left out because UpdateObject rates that list by distance, and work because
        // RateNeedLists rates its actor list by itself. Need 39 gives the LISTRIDEACTOR keys. Need
        // 0 would match the escape list, so the caller passes over it beforehand.
        if (typed.need == need && need != kInteractorNeedWatch && need != kInteractorNeedWork)
        {
            return &typed.keys;
        }
    }
    return nullptr;
}

ListKeyTriple GenericListOf(NeedCode need)
{
    return {NeedCodes::GetKey(NeedKey::List, need), NeedCodes::GetKey(NeedKey::ListValue, need),
            NeedCodes::GetKey(NeedKey::ListPos, need)};
}

GameObjectPtr InteractorOfId(std::uint32_t id)
{
    return id == 0 ? GameObjectPtr() : GAMEOBJECTMANAGER()->ObjectOrNull(id);
}

void AddTo(const GameObjectPtr& actor, const GameObjectPtr& object, const ListKeyTriple& keys, float rating)
{
    AddToInteractorList(actor, object, keys.list, keys.ratings, keys.cursor, rating);
}

bool IsListedKind(GameObject& actor, const GameObjectPtr& other)
{
    const std::vector<std::string>* watched = FindValue<VariableMap::StringList>(actor, WATCHEDSPECIESLIST);
    const std::string* kind = FindValue<VariableMap::String>(*other, KIND);
    return watched && kind && std::find(watched->begin(), watched->end(), *kind) != watched->end();
}

// Axis 0 reads x and any other value y. A missing DIMENSION counts as size 0.
float DimensionOf(GameObject& object, int axis)
{
    const Vec3f* dimension = FindValue<VariableMap::Vec3>(object, DIMENSION);
    if (!dimension)
    {
        return 0.0f;
    }
    return axis == 0 ? dimension->x : dimension->y;
}

bool IsBuildingPart(const GameObject& object)
{
    const std::uint32_t parent = OBJECTSUBORDINATOR()->GetParentId(object.GetId());
    const GameObjectPtr owner = InteractorOfId(parent);
    return owner && owner->TestBool(BUILDING);
}

void OfferToActorLists(const GameObjectPtr& actor, const GameObjectPtr& other)
{
    GameObject& self = *actor;
    for (const TypedActorList& typed : kActorLists)
    {
        if (!FindValue<VariableMap::ULongList>(self, typed.keys.list))
        {
            continue;
        }
        // Escape and herd carry need 0, so they are decided by threat and by kind instead of by a
        // need, and enter with a plain 1.
        if (typed.keys.list == LISTESCAPE)
        {
            if (ControllerIsThreatenedBy(actor, other))
            {
                AddTo(actor, other, typed.keys, 1.0f);
            }
        }
        else if (typed.keys.list == LISTHERD)
        {
            if (AnimalAIController::IsSameKind(actor, other))
            {
                AddTo(actor, other, typed.keys, 1.0f);
            }
        }
        else
        {
            float amount = 0.0f;
            // The returned animation decides, not the amount: an object that could serve the need
            // but offers 0 now is still listed. For the watch list, a KIND already in
            // WATCHEDSPECIESLIST is refused.
            if (ControllerCanSatisfyNeed(actor, other, typed.need, amount) != 0 &&
                (typed.keys.list != LISTWATCHACTOR || !IsListedKind(self, other)))
            {
                AddTo(actor, other, typed.keys, amount);
            }
        }
    }
}

void OfferThing(const GameObjectPtr& actor, const GameObjectPtr& thing)
{
    GameObject& self = *actor;
    GameObject& object = *thing;
    const bool animal = self.TestBool(ANIMAL);
    const bool building = object.TestBool(BUILDING);
    // A thing takes the first branch that matches, so a door that fails the door conditions is not
    // tried as roofing or fence. The checks after these branches run for it all the same.
    if (object.TestBool(DOOR))
    {
        PathPosition place;
        float heading = 0.0f;
        // The place and heading are thrown away; what counts is whether the call finds a place. It
        // stands last, so it runs just for animals that keep a door list.
        if (animal && !object.TestBool(VENDOR) && FindValue<VariableMap::ULongList>(self, LISTDOOR) &&
            NavigationController::ComputeInteractionPlace(actor, thing, true, place, heading))
        {
            // Entered as rated 0: the door is rated by path only when a shelter search (heat, cold
            // or bad weather) wraps the list's cursor, so a mild day costs no path searches.
            AddTo(actor, thing, kDoorKeys, 0.0f);
        }
    }
    else if (object.TestBool(ROOFING) && !building)
    {
        if (animal && FindValue<VariableMap::ULongList>(self, LISTROOFING))
        {
            AddTo(actor, thing, kRoofingKeys, 0.0f);
        }
    }
    else if (object.TestBool(FENCE) && object.HasFloat(STABILITY) &&
             FindValue<VariableMap::ULongList>(self, LISTFENCE) && DimensionOf(object, 0) > DimensionOf(self, 1))
    {
        // Reached when the fence's x size exceeds the actor's y size: 2.0 against 1.5 is listed,
        // 1.5 against 1.5 is not.
        AddTo(actor, thing, kFenceKeys, 0.0f);
    }
    // These may have entered the door, roofing or fence list above but stay out of the generic
    // need lists.
    if (building || IsBuildingPart(object) || object.TestBool(RAILVEHICLE) || object.TestBool(BOAT))
    {
        return;
    }
    const std::vector<NeedCode>* needs = FindValue<VariableMap::NeedCodeList>(self, NEEDLIST);
    if (!needs)
    {
        return;
    }
    // A copy: the actor controller's answers may write the actor's variables.
    const candidate_lists::NeedListCopy order(*needs);
    for (const NeedCode need : order)
    {
        float amount = 0.0f;
        if (ControllerCanSatisfyNeed(actor, thing, need, amount) != 0)
        {
            AddTo(actor, thing, GenericListOf(need), amount);
        }
    }
}

bool RateByPath(ListRangeController& controller, const GameObjectPtr& actor, const ListKeyTriple& keys, NeedCode need,
                int budget)
{
    return InteractorPathStep(controller, actor, keys.list, keys.ratings, keys.cursor, need, budget);
}

// Rating steps until one plans a path (at most ten).
void RateByPathUntilQueried(ListRangeController& controller, const GameObjectPtr& actor, const ListKeyTriple& keys,
                            NeedCode need, int budget)
{
    CollisionSystemImpl* collision = COLLISIONSYSTEM();
    // Cleared first, as a flag left set by an earlier list would end this loop after a single
    // step.
    collision->pathQueried = false;
    for (int step = 0; step < kInteractorPathSteps; ++step)
    {
        // Steps that plan no path, such as removing a lost object or storing 0 for one out of
        // influence, let the loop go on to the next entry.
        if (!RateByPath(controller, actor, keys, need, budget) || collision->pathQueried)
        {
            return;
        }
    }
}

void RateNeedLists(ListRangeController& controller, const GameObjectPtr& actor,
                   const candidate_lists::NeedListCopy& needs)
{
    GameObject& self = *actor;
    // Staff get one pass with budget 10, visitors one pass with 2, actors in gravity mode one pass
    // with 4, and the rest two passes with 10. The first matching test counts, so staff that are
    // also visitors keep 10.
    int budget = 10;
    int passes = 2;
    if (self.TestBool(STAFF))
    {
        passes = 1;
    }
    else if (self.TestBool(VISITOR))
    {
        budget = 2;
        passes = 1;
    }
    else if (NavigationController::GetGravityMode(actor))
    {
        budget = 4;
        passes = 1;
    }
    for (std::size_t index = 0; index < needs.size(); ++index)
    {
        const NeedCode need = needs[index];
        if (need == 0 || !NeedCodes::HasListFlag(need))
        {
            continue;
        }
        // The order of NEEDLIST matters: from the fourth position on, a need gets one pass with
        // budget 1. Positions count skipped entries too, so with needs A, 0, B, C, the need C is
        // at index 3 and gets the small share.
        const int needBudget = index >= 3 ? 1 : budget;
        const int needPasses = index >= 3 ? 1 : passes;
        for (int pass = 0; pass < needPasses; ++pass)
        {
            RateByPathUntilQueried(controller, actor, GenericListOf(need), need, needBudget);
            if (need == kInteractorNeedJump)
            {
                const float* level = FindValue<VariableMap::Float>(self, TRAINLEVEL);
                // From TRAINLEVEL 5 on, a jump need also moves the perform list on by one step,
                // whether or not perform is in NEEDLIST.
                if (level && *level >= kPerformTrainLevel)
                {
                    RateByPath(controller, actor, GenericListOf(kInteractorNeedPerform), kInteractorNeedPerform,
                               needBudget);
                }
            }
            else if (need == kInteractorNeedWork)
            {
                RateByPathUntilQueried(controller, actor, kWorkActorKeys, need, needBudget);
            }
            else if (const ListKeyTriple* typed = TypedListAfterGeneric(need))
            {
                RateByPath(controller, actor, *typed, need, needBudget);
            }
        }
    }
}

void RateByDistanceSteps(ListRangeController& controller, const GameObjectPtr& actor, const ListKeyTriple& keys,
                         AnimCode animation, float radius, int steps)
{
    for (int step = 0; step < steps; ++step)
    {
        if (!InteractorDistanceStep(controller, actor, keys.list, keys.ratings, keys.cursor, animation, radius))
        {
            return;
        }
    }
}

// The amount and animation a rating step works with: the actor's controller's for a need, a
// plain 1 for lists without one.
AnimCode AmountFor(const GameObjectPtr& actor, const GameObjectPtr& object, NeedCode need, float& amount)
{
    if (need == 0)
    {
        // Amount 1 lets entries of need 0 pass the zero-amount tests in the path step; animation 0
        // is their normal answer, not a refusal.
        amount = 1.0f;
        return 0;
    }
    return ControllerCanSatisfyNeed(actor, object, need, amount);
}
} // namespace

void InteractorListController::UpdateObject(const GameObjectPtr& object)
{
    if (!object)
    {
        return;
    }
    GameObject& actor = *object;
    // Runs before the rating, so objects met since the last update can be rated in this one, and
    // also for an actor that is stuck.
    DistributeNewInteractors(object);
    CollisionSystemImpl* collision = COLLISIONSYSTEM();
    const ListSearchScope area(*collision, GetInfluenceRadius(object), object);
    // A stuck actor skips the refresh and the rating of every list but the watch list, which is
    // rated after this block.
    if (!IsStuckWhereItStands(*collision, object))
    {
        if (const std::vector<NeedCode>* listed = FindValue<VariableMap::NeedCodeList>(actor, NEEDLIST))
        {
            const candidate_lists::NeedListCopy needs(*listed);
            // Counts updates rather than time units: with interval 5, the counts 100 to 104 all
            // give tick 20. An interval below 1 is taken as 1, which prevents a division by zero.
            const std::int64_t tick = AITIME()->m_Count / std::max(GetUpdateInterval(), 1);
            // Each actor refreshes in one tick out of 20, chosen by its id, so that the range
            // checks do not fall on all actors at once: id 47 refreshes at ticks 7, 27 and 47.
            if (tick % kRefreshSpread == static_cast<std::int64_t>(actor.GetId() % kRefreshSpread))
            {
                for (const NeedCode need : needs)
                {
                    if (need != 0 && NeedCodes::HasListFlag(need))
                    {
                        const ListKeyTriple keys = GenericListOf(need);
                        RefreshInteractorList(*this, object, keys.list, keys.ratings, keys.cursor);
                    }
                }
                for (const ListKeyTriple& keys : kRefreshedLists)
                {
                    RefreshInteractorList(*this, object, keys.list, keys.ratings, keys.cursor);
                }
            }
            // Staff rate at each tick, others at even ticks; the herd list below moves on at every
            // fourth tick, by one step.
            if (tick % 2 == 0 || actor.TestBool(STAFF))
            {
                RateNeedLists(*this, object, needs);
            }
            if (tick % 4 == 0)
            {
                RateByPath(*this, object, kHerdKeys, 0, 1);
            }
        }
        if (actor.TestBool(ANIMAL) || actor.TestBool(VISITOR))
        {
            RateByPath(*this, object, kDoorKeys, 0, 1);
        }
        // Roofing moves on here only while HEAT is above 0; a missing HEAT counts as none.
        if (const float* heat = FindValue<VariableMap::Float>(actor, HEAT); heat && *heat > 0.0f)
        {
            RateByPath(*this, object, kRoofingKeys, 0, 1);
        }
        const float* escape = FindValue<VariableMap::Float>(actor, ESCAPEDISTANCE);
        const float escapeRadius = escape ? *escape : 0.0f;
        RateByDistanceSteps(*this, object, kEscapeKeys, 0, escapeRadius, 1);
        RateByDistanceSteps(*this, object, kFenceKeys, 0, escapeRadius, 3);
    }
    // Stands outside the stuck test and needs no NEEDLIST. Its radius is the actor's influence
    // radius, not the escape distance.
    RateByDistanceSteps(*this, object, kWatchKeys, NeedCodes::GetAnimation(kInteractorNeedWatch),
                        GetInfluenceRadius(object), 3);
}

// Takes ids from the back, so the latest entry is handed out first. Each round removes its id
// before asking any controller, so an entry is spent whatever becomes of it: the actor's own id
// and ids without an object are simply dropped.
void InteractorListController::DistributeNewInteractors(const GameObjectPtr& actor)
{
    if (!actor)
    {
        return;
    }
    GameObject& self = *actor;
    for (;;)
    {
        // Looked up again each round: the controllers asked below may change the actor's maps.
        std::vector<std::uint32_t>* fresh = FindValue<VariableMap::ULongList>(self, NEWINTERACTORLIST);
        if (!fresh || fresh->empty())
        {
            return;
        }
        const std::uint32_t id = fresh->back();
        fresh->pop_back();
        if (id == self.GetId())
        {
            continue;
        }
        const GameObjectPtr other = InteractorOfId(id);
        if (!other)
        {
            continue;
        }
        if (other->TestBool(ACTOR))
        {
            OfferToActorLists(actor, other);
        }
        else
        {
            OfferThing(actor, other);
        }
    }
}

void AddToInteractorList(const GameObjectPtr& actor, const GameObjectPtr& object, KeyId list, KeyId ratings,
                         KeyId cursor, float rating)
{
    if (!actor || !object)
    {
        return;
    }
    const Triple<std::uint32_t> triple = IdTriple(*actor, list, ratings, cursor);
    if (triple)
    {
        // The rating's size is not passed on: it shrinks to a yes or no, true for a positive
        // rating on an object within influence. A rating of 0, as for doors, skips the influence
        // test.
        candidate_lists::Add(triple, object->GetId(), rating > 0.0f && IsObjectInInfluence(actor, object));
    }
}

// Does nothing unless both ids and ratings exist, and hands over no cursor, so the list's cursor
// keeps its value.
void RemoveFromInteractorList(const GameObjectPtr& actor, KeyId list, KeyId ratings, std::size_t index)
{
    if (!actor)
    {
        return;
    }
    auto* ids = FindValue<VariableMap::ULongList>(*actor, list);
    auto* values = FindValue<VariableMap::FloatList>(*actor, ratings);
    if (ids && values)
    {
        candidate_lists::Remove(Triple<std::uint32_t>{ids, values, nullptr}, index);
    }
}

void RefreshInteractorList(ListRangeController& controller, const GameObjectPtr& actor, KeyId list, KeyId ratings,
                           KeyId cursor)
{
    if (!actor)
    {
        return;
    }
    const Triple<std::uint32_t> triple =
        candidate_lists::Checked(controller, *actor, list, IdTriple(*actor, list, ratings, cursor));
    if (!triple)
    {
        return;
    }
    std::size_t index = 0;
    // The length is read anew each round because removal shortens the list. After a removal the
    // index stays, since another entry has moved into its slot.
    while (index < triple.Length())
    {
        const GameObjectPtr object = InteractorOfId((*triple.entries)[index]);
        if (object && IsWithinMaxRange(controller, actor, object))
        {
            ++index;
            continue;
        }
        candidate_lists::Remove(triple, index);
        // Removing a rated entry shrinks the rated part: with cursor 5, removing index 2 makes it
        // 4, while removing index 5 or later leaves it, so no unrated entry is passed over.
        if (index < *triple.cursor && *triple.cursor != 0)
        {
            --*triple.cursor;
        }
    }
}

namespace
{
// The actor's list, its ratings and cursor, checked for equal lengths; empty without an actor.
Triple<std::uint32_t> CheckedIdTriple(ListRangeController& controller, const GameObjectPtr& actor, KeyId list,
                                      KeyId ratings, KeyId cursor)
{
    return actor ? candidate_lists::Checked(controller, *actor, list, IdTriple(*actor, list, ratings, cursor))
                 : Triple<std::uint32_t>{};
}

bool InteractorPathStep(ListRangeController& controller, const GameObjectPtr& actor, KeyId list, KeyId ratings,
                        KeyId cursor, NeedCode need, int budget)
{
    const Triple<std::uint32_t> triple = CheckedIdTriple(controller, actor, list, ratings, cursor);
    if (!triple)
    {
        return false;
    }
    // A cursor at the end means all is rated; the step does not wrap it back to the start and
    // reports that nothing is left.
    if (*triple.cursor >= triple.Length())
    {
        return false;
    }
    // The rated part is tested again with the quick test, which plans no path.
    for (std::size_t index = 0; index < *triple.cursor && index < triple.Length(); ++index)
    {
        const GameObjectPtr object = InteractorOfId((*triple.entries)[index]);
        bool keeps = object && IsWithinMaxRange(controller, actor, object);
        if (keeps)
        {
            float amount = 0.0f;
            float length = 0.0f;
            const AnimCode animation = AmountFor(actor, object, need, amount);
            keeps = amount != 0.0f && IsObjectInInfluence(actor, object) &&
                    NavigationController::CanReachInteractor(actor, object, animation, length, true);
        }
        // A rated entry that fails is set to 0 but kept, so the indices and the cursor stay valid;
        // the loop lowers ratings and never raises them.
        if (!keeps)
        {
            (*triple.ratings)[index] = 0.0f;
        }
    }

    const ListBudgetScope scope(*COLLISIONSYSTEM(), budget);
    // The answers above may have changed the actor's variables: the triple is looked up again.
    const Triple<std::uint32_t> current = IdTriple(*actor, list, ratings, cursor);
    if (!current || *current.cursor >= current.Length())
    {
        return false;
    }
    const std::size_t at = *current.cursor;
    const GameObjectPtr object = InteractorOfId((*current.entries)[at]);
    if (!object || !IsWithinMaxRange(controller, actor, object))
    {
        // The next entry moves into the slot, so the cursor stays and the true result lets the
        // caller go on there.
        candidate_lists::Remove(current, at);
        return true;
    }
    if (budget == 0)
    {
        ++*current.cursor;
        return true;
    }
    float amount = 0.0f;
    const AnimCode animation = AmountFor(actor, object, need, amount);
    // For a real need, animation 0 says that the object no longer serves it. Need 0 has to be
    // exempt, because AmountFor gives animation 0 for it each time and the herd, door and roofing
    // lists would lose their entries here.
    if (need != 0 && animation == 0)
    {
        candidate_lists::Remove(current, at);
        return true;
    }
    // Out of influence means rating 0 without a path search, but the entry stays, since it passed
    // the range test above.
    float rating = IsObjectInInfluence(actor, object) ? amount : 0.0f;
    if (rating > 0.0f)
    {
        float length = 0.0f;
        rating = NavigationController::CanReachInteractor(actor, object, animation, length, false)
                     ? candidate_lists::RateByPathLength(rating, length)
                     : 0.0f;
    }
    const Triple<std::uint32_t> after = IdTriple(*actor, list, ratings, cursor);
    // The reach test may have changed the lists. The rating is stored only if the cursor and the
    // id at it are as before; with cursor 3 moved to 2 meanwhile, it is dropped rather than given
    // to a different object. The result is true either way.
    if (after && *after.cursor == at && at < after.Length() && (*after.entries)[at] == object->GetId())
    {
        candidate_lists::StoreAtCursor(after, rating);
    }
    return true;
}

// Rates one entry like the path step, but by the distance between positions, with no budget and no
// second look at the entries already rated.
bool InteractorDistanceStep(ListRangeController& controller, const GameObjectPtr& actor, KeyId list, KeyId ratings,
                            KeyId cursor, AnimCode animation, float radius)
{
    const Triple<std::uint32_t> triple = CheckedIdTriple(controller, actor, list, ratings, cursor);
    if (!triple)
    {
        return false;
    }
    const std::size_t at = *triple.cursor;
    if (at >= triple.Length())
    {
        return false;
    }
    const GameObjectPtr object = InteractorOfId((*triple.entries)[at]);
    if (!object || !IsWithinMaxRange(controller, actor, object))
    {
        candidate_lists::Remove(triple, at);
        return true;
    }
    float rating = candidate_lists::RateByDistance(candidate_lists::SquaredPositionDistance(*actor, *object), radius);
    // The search for a free side runs only for a positive rating; without such a side the entry
    // stays with rating 0.
    if (rating > 0.0f && !NavigationController::FindFreeInteractionSide(actor, object, animation))
    {
        rating = 0.0f;
    }
    const Triple<std::uint32_t> after = IdTriple(*actor, list, ratings, cursor);
    if (after && *after.cursor == at && at < after.Length() && (*after.entries)[at] == object->GetId())
    {
        candidate_lists::StoreAtCursor(after, rating);
    }
    return true;
}
} // namespace

void RateInteractorByPath(ListRangeController& controller, const GameObjectPtr& actor, KeyId list, KeyId ratings,
                          KeyId cursor, NeedCode need, int budget)
{
    InteractorPathStep(controller, actor, list, ratings, cursor, need, budget);
}

void RateInteractorByDistance(ListRangeController& controller, const GameObjectPtr& actor, KeyId list, KeyId ratings,
                              KeyId cursor, AnimCode animation, float radius)
{
    InteractorDistanceStep(controller, actor, list, ratings, cursor, animation, radius);
}

// Sets amount to 0 before anything else, so callers read a defined value even for a null actor or
// one without an actor controller; the answer is then 0, which callers take as a need that can't
// be met.
AnimCode ControllerCanSatisfyNeed(const GameObjectPtr& actor, const GameObjectPtr& object, NeedCode need, float& amount)
{
    amount = 0.0f;
    ActorController* controller = actor ? ActorControllerOf(*actor) : nullptr;
    return controller ? controller->CanSatisfyNeed(actor, object, need, amount) : 0;
}

// No actor or no actor controller counts as not threatened, so such an actor gets no escape
// entries.
bool ControllerIsThreatenedBy(const GameObjectPtr& actor, const GameObjectPtr& other)
{
    ActorController* controller = actor ? ActorControllerOf(*actor) : nullptr;
    return controller && controller->IsThreatenedBy(actor, other);
}
