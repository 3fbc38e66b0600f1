// The actor's search for the satisfaction of its needs: which need is due, which candidate of its
// lists (or which cell) serves it, and what an interactor or a cell offers.
#include "game/ai/GameActorController.h"

#include "base/GameObject/FindValue.h"
#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/KeyRegistry.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/GameObject/NeedCodes.h"
#include "base/ai/CollisionSystemImpl.h"
#include "game/ai/ActorNeedQueries.h"
#include "game/ai/NavigationController.h"
#include "game/objects/AppGameObjectNeeds.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

namespace
{
constexpr NeedCode kSeekRest = 10;
constexpr NeedCode kSeekRelax = 38;
constexpr AnimCode kAnimRelax = 215;
// Once the food needs of an animal fall below this, SeekNeedSatisfaction passes over every need
// that is not a consumption need.
constexpr float kStarvingThreshold = 0.25f;
// These limits bound how many entries of the generic list and the cell list are tried per
// decision; the typed lists are walked in full.
constexpr std::size_t kActorCandidates = 20;
constexpr std::size_t kStaffCandidates = 100;

// Served by objects (and cells turned into objects) from candidate lists rather than anywhere.
bool IsObjectServed(NeedCode need)
{
    return NeedCodes::HasListFlag(need);
}

// The movement needs that wait until their training is complete.
NeedCode TrainingNeedOf(NeedCode need)
{
    // A result of 0 means no training is asked for. Need 1, for instance, is passed over while the
    // actor's satisfaction of 271 is below 1.0; an actor without that value is not held back.
    switch (need)
    {
    case 1:
        return 271; // run: trainrun
    case 3:
        return 274; // fly: trainfly
    case 5:
        return 273; // climb: trainclimb
    case 6:
        return 272; // swim: trainswim
    default:
        return 0;
    }
}

// Gives the base name of the list, from which KeysOfName derives the other two names; null means
// the need has no typed list.
const char* TypedListOf(NeedCode need)
{
    switch (need)
    {
    case kNeedPlay:
        return "listplayactor";
    case kNeedWater:
        return "listwateractor";
    case kNeedFlesh:
        return "listfleshactor";
    case kNeedFish:
        return "listfishactor";
    case kNeedInsect:
        return "listinsectactor";
    case kNeedCleanOther:
        return "listcleanotheractor";
    case kNeedCopulate:
        return "listcopulateactor";
    case kNeedEat:
        return "listeatactor";
    case kNeedRide:
        return "listrideactor";
    case kNeedWatch:
        return "listwatchactor";
    case kNeedStroke:
        return "liststrokeactor";
    case kNeedFeedSoilage:
        return "listfeedsoilageactor";
    case 53:
        return "listworkactor";
    case kNeedMilk:
        return "listmilkactor";
    case kNeedParent:
        return "listparentactor";
    default:
        return nullptr;
    }
}

struct CellList
{
    // The kind is handed to GetEnvironmentCellObject together with each cell of the list. A null
    // name marks a need without a cell list.
    std::int32_t kind = 0;
    const char* name = nullptr;
};

CellList CellListOf(GameObject& actor, NeedCode need)
{
    switch (need)
    {
    case kNeedJump:
        return {2, "listrockside"};
    case kNeedWater:
        return {3, "listwaterside"};
    case kNeedSwim:
        return {5, "listswimwater"};
    case kSeekRelax:
    {
        // Relaxing uses cells only for the type "cellwater", and then shares the list of the swim
        // need. Any other type, or none, gives no cell list.
        const std::string* type = FindValue<VariableMap::String>(actor, RELAXTYPE);
        return type && *type == "cellwater" ? CellList{5, "listswimwater"} : CellList{};
    }
    case kNeedWallow:
        return {6, "listmud"};
    case kNeedSoilage:
        return {7, "listlawn"};
    case 53:
        return {7, "listworkcell"};
    default:
        return {};
    }
}

// A name no object was ever given has no key, and no object holds it.
KeyId KeyOfName(const std::string& name)
{
    KeyId key = 0;
    return KEYREGISTRY()->FindKeyId(name, key) ? key : 0;
}

float SeekHeading(GameObject& object)
{
    const Vec3f* rotation = FindValue<VariableMap::Vec3>(object, ROTATION);
    return rotation ? rotation->z : 0.0f;
}

PathPosition SeekPosition(GameObject& object)
{
    const PathPosition* position = FindValue<VariableMap::Position>(object, POSITION);
    return position ? *position : PathPosition{};
}

// The keys of a candidate list: its entries, their ratings and the read cursor.
struct ListKeys
{
    KeyId entries = 0;
    KeyId values = 0;
    KeyId cursor = 0;
};

ListKeys KeysOfName(const std::string& name)
{
    // For "listmud" the keys are those of "listmud", "listmudvalue" and "listmudpos". A name
    // without a key gives 0.
    return {KeyOfName(name), KeyOfName(name + "value"), KeyOfName(name + "pos")};
}

enum class SearchEnd
{
    Found,
    Exhausted,
    // A candidate needed a path search.
    PathQueried,
};

// One candidate list: at most `limit` entries from the start; an entry without a rating above 0
// or whose object is gone is passed over. After each entry the cursor is wrapped, and a path
// search the collision system had to run ends the list.
template <VariableMap M, class Resolve>
SearchEnd SearchCandidates(GameActorController& controller, const GameObjectPtr& object, NeedCode need,
                           const ListKeys& keys, std::size_t limit, Resolve resolve)
{
    GameObject& actor = *object;
    const auto* found = FindValue<M>(actor, keys.entries);
    if (!found || found->empty())
    {
        return SearchEnd::Exhausted;
    }
    // Copies of what is read: the navigation's requests write the actor's variables meanwhile.
    const std::size_t length = found->size();
    // With a limit of 20 and 35 entries, the first 20 are tried. If only 12 ratings exist, entries
    // 12 to 19 count as unrated and are passed over.
    const std::size_t count = std::min(limit, length);
    const std::remove_cvref_t<decltype(*found)> entries(found->begin(), found->begin() + count);
    const std::vector<float>* rated = FindValue<VariableMap::FloatList>(actor, keys.values);
    const std::vector<float> values =
        rated ? std::vector<float>(rated->begin(), rated->begin() + std::min(count, rated->size()))
              : std::vector<float>();
    CollisionSystemImpl* collision = COLLISIONSYSTEM();
    for (std::size_t index = 0; index < count; ++index)
    {
        // The flag lives on the shared collision system, so it is cleared before each candidate;
        // otherwise an earlier path search would end this list.
        collision->pathQueried = false;
        // The rating is tested before the entry is resolved, so unrated entries cost no object
        // lookup. A rating that is not a number fails the test too.
        const GameObjectPtr candidate =
            index < values.size() && values[index] > 0.0f ? resolve(entries[index]) : GameObjectPtr();
        if (candidate)
        {
            float amount = 0.0f;
            const AnimCode animation = controller.CanSatisfyNeed(object, candidate, need, amount);
            // The request to walk comes last because it acts on the actor, while the tests before
            // it only ask. If it is refused, the search goes on with the next candidate.
            if (animation != 0 && amount > 0.0f && controller.IsCellInInfluence(object, SeekPosition(*candidate)) &&
                NavigationController::GoToInteractor(object, candidate, animation))
            {
                return SearchEnd::Found;
            }
        }
        // The cursor is looked up anew each time because the requests may have changed the
        // variables. It is compared with the full length, not the limited count: for 35 entries a
        // cursor of 35 goes back to 0. The loop itself starts at index 0 whatever the cursor says.
        if (std::uint32_t* cursor = FindValue<VariableMap::ULong>(actor, keys.cursor); cursor && *cursor >= length)
        {
            *cursor = 0;
        }
        // Reached only by a candidate that failed; one that succeeded has already returned Found,
        // even if it needed a path search.
        if (collision->pathQueried)
        {
            return SearchEnd::PathQueried;
        }
    }
    return SearchEnd::Exhausted;
}

GameObjectPtr ObjectOfId(std::uint32_t id)
{
    GameObjectPtr object;
    return GAMEOBJECTMANAGER()->GetObject(id, object) ? object : GameObjectPtr();
}

// What the candidate lists of an object-served need decide.
enum class ListsEnd
{
    Found,
    // The decision ends without a request.
    Stop,
    // The next need may be tried.
    NextNeed,
};

// Tries the sources in a fixed order: the generic list, resting for an animal that relaxes, the
// typed list, the cell list. The first success ends it, and NextNeed is returned only when none of
// them settled the matter.
ListsEnd SeekInCandidateLists(GameActorController& controller, const GameObjectPtr& object, NeedCode need,
                              std::size_t maxCandidates)
{
    GameObject& actor = *object;
    // The generic list; a path search skips only the rest of it.
    const ListKeys generic{NeedCodes::GetKey(NeedKey::List, need), NeedCodes::GetKey(NeedKey::ListValue, need),
                           NeedCodes::GetKey(NeedKey::ListPos, need)};
    if (SearchCandidates<VariableMap::ULongList>(controller, object, need, generic, maxCandidates, ObjectOfId) ==
        SearchEnd::Found)
    {
        return ListsEnd::Found;
    }
    // An animal without a relax type relaxes by resting where it is, or at its resting place.
    if (need == kSeekRelax && actor.TestBool(ANIMAL) && !actor.HasString(RELAXTYPE))
    {
        float amount = 0.0f;
        const PathPosition here = SeekPosition(actor);
        const float heading = SeekHeading(actor);
        // The question is put for rest, not relax, because relax is object-served and
        // GetCellActionForNeed turns such needs down. The walk still ends with the relax
        // animation.
        if (controller.GetCellActionForNeed(object, here, heading, kSeekRest, amount) != 0 && amount > 0.0f)
        {
            // Once the cell is suitable the decision is made: a refused request gives Stop, and
            // neither the resting place nor another need is tried.
            return NavigationController::GoTo(object, here, heading, kAnimRelax, nullptr, 0, true) ? ListsEnd::Found
                                                                                                   : ListsEnd::Stop;
        }
        // The resting place is the position stored for the rest need. Here the request passes
        // -1.0f in place of the actor's current heading.
        const PathPosition* rest = FindValue<VariableMap::Position>(actor, NeedCodes::GetKey(NeedKey::Pos, kSeekRest));
        const PathPosition there = rest ? *rest : PathPosition{};
        if (controller.GetCellActionForNeed(object, there, heading, kSeekRest, amount) != 0 && amount > 0.0f)
        {
            return NavigationController::GoTo(object, there, -1.0f, kAnimRelax, nullptr, 0, true) ? ListsEnd::Found
                                                                                                  : ListsEnd::Stop;
        }
    }
    // The typed list and the cell list: a path search ends the decision.
    if (const char* typed = TypedListOf(need))
    {
        // SIZE_MAX means no limit, as SearchCandidates takes the smaller of it and the list
        // length.
        const SearchEnd end =
            SearchCandidates<VariableMap::ULongList>(controller, object, need, KeysOfName(typed), SIZE_MAX, ObjectOfId);
        if (end != SearchEnd::Exhausted)
        {
            return end == SearchEnd::Found ? ListsEnd::Found : ListsEnd::Stop;
        }
    }
    if (const CellList cells = CellListOf(actor, need); cells.name)
    {
        CollisionSystemImpl* collision = COLLISIONSYSTEM();
        // The entries are cell numbers. The resolver turns each into an object of this kind, so
        // cells pass through the same offer, influence and path checks as real interactors.
        const SearchEnd end =
            SearchCandidates<VariableMap::IntList>(controller, object, need, KeysOfName(cells.name), maxCandidates,
                                                   [collision, kind = cells.kind](std::int32_t cell)
                                                   { return collision->GetEnvironmentCellObject(kind, cell); });
        if (end != SearchEnd::Exhausted)
        {
            return end == SearchEnd::Found ? ListsEnd::Found : ListsEnd::Stop;
        }
    }
    return ListsEnd::NextNeed;
}
} // namespace

// Walks the need list in two passes and sends the actor off for the first due need that can be
// served. True means a request was accepted and need names what it serves. With cellsOnly just the
// cell under the actor is considered.
bool GameActorController::SeekNeedSatisfaction(const GameObjectPtr& object, NeedCode& need, bool cellsOnly)
{
    need = 0;
    if (!object)
    {
        return false;
    }
    GameObject& actor = *object;
    NeedCode food = 0;
    const bool starving = actor.TestBool(ANIMAL) && AreFoodNeedsBelow(object, food, kStarvingThreshold);
    const std::vector<NeedCode>* needs = FindValue<VariableMap::NeedCodeList>(actor, NEEDLIST);
    if (!needs)
    {
        return false;
    }
    const std::size_t maxCandidates = actor.TestBool(STAFF) ? kStaffCandidates : kActorCandidates;
    // A copy: the requests write the actor's variables while the list is walked.
    const std::vector<NeedCode> order = *needs;
    // The order is that of the list within each pass; urgency is not compared. If only B of the
    // list A, B, C is a first-pass need, they are tried as B, A, C.
    for (const bool firstPass : {true, false})
    {
        for (const NeedCode code : order)
        {
            // Written before the checks, so after a false result it may hold the last code looked
            // at. Callers must go by the return value.
            need = code;
            if (code == 0 || IsFirstPassNeed(code) != firstPass || (starving && !IsConsumptionNeed(code)))
            {
                continue;
            }
            const float* satisfaction = FindValue<VariableMap::Float>(actor, NeedCodes::GetKey(NeedKey::Sat, code));
            // A need is due at or below its threshold: with a threshold of 0.5, a satisfaction of
            // 0.5 is due and 0.6 is not. The negated comparison also passes over a value that is
            // not a number.
            if (!satisfaction || !(*satisfaction <= NeedCodes::GetThreshold(code)))
            {
                continue;
            }
            if (const NeedCode training = TrainingNeedOf(code); training != 0)
            {
                const float* trained = FindValue<VariableMap::Float>(actor, NeedCodes::GetKey(NeedKey::Sat, training));
                if (trained && *trained < 1.0f)
                {
                    continue;
                }
            }
            // With cellsOnly an object-served need skips its lists and falls through to the cell
            // test, where the GetCellActionForNeed of this file refuses it.
            if (IsObjectServed(code) && !cellsOnly)
            {
                const ListsEnd end = SeekInCandidateLists(*this, object, code, maxCandidates);
                if (end != ListsEnd::NextNeed)
                {
                    // Stop ends the whole decision with false although other needs may be due,
                    // which keeps a decision from going on after a path search.
                    return end == ListsEnd::Found;
                }
                continue;
            }
            float amount = 0.0f;
            const PathPosition here = SeekPosition(actor);
            // The cell the actor stands on is tried before the stored place. Once it is suitable,
            // the answer of GoTo is final and no other need is tried.
            if (const AnimCode animation = GetCellActionForNeed(object, here, SeekHeading(actor), code, amount);
                animation != 0 && amount > 0.0f)
            {
                return NavigationController::GoTo(object, here, -1.0f, animation, nullptr, 0, true);
            }
            if (cellsOnly)
            {
                continue;
            }
            // The stored place of this need is the second choice, and the same test decides
            // whether it will do.
            const PathPosition* place = FindValue<VariableMap::Position>(actor, NeedCodes::GetKey(NeedKey::Pos, code));
            const PathPosition there = place ? *place : PathPosition{};
            if (const AnimCode animation = GetCellActionForNeed(object, there, SeekHeading(actor), code, amount);
                animation != 0 && amount > 0.0f)
            {
                return NavigationController::GoTo(object, there, -1.0f, animation, nullptr, 0, true);
            }
        }
    }
    return false;
}

AnimCode GameActorController::GetBestNeedForInteractor(const GameObjectPtr& object, const GameObjectPtr& interactor,
                                                       float& urgency)
{
    // Starting at -1 lets even a fully satisfied need win, since its urgency is 0. Satisfactions
    // of 0.3 and 0.8 give 0.7 and about 0.2, so the first is chosen. Thresholds play no part here,
    // and -1 with result 0 means nothing was found.
    urgency = -1.0f;
    AnimCode best = 0;
    const std::vector<NeedCode>* needs = object ? FindValue<VariableMap::NeedCodeList>(*object, NEEDLIST) : nullptr;
    if (!needs)
    {
        return best;
    }
    const std::vector<NeedCode> order = *needs;
    for (const NeedCode code : order)
    {
        float amount = 0.0f;
        const AnimCode animation = CanSatisfyNeed(object, interactor, code, amount);
        const float* satisfaction = FindValue<VariableMap::Float>(*object, NeedCodes::GetKey(NeedKey::Sat, code));
        if (animation == 0 || !(amount > 0.0f) || !satisfaction)
        {
            continue;
        }
        // Strictly greater: the need listed first wins a tie (and a value that is not a number
        // never wins).
        if (const float candidate = 1.0f - *satisfaction; candidate > urgency)
        {
            urgency = candidate;
            best = animation;
        }
    }
    return best;
}

// Tells how much of the need the interactor offers and which animation takes it. The animation can
// be returned with an amount of 0, for instance from a closed interactor, so callers must test
// both.
AnimCode GameActorController::CanSatisfyNeed(const GameObjectPtr& object, const GameObjectPtr& interactor,
                                             NeedCode need, float& amount)
{
    amount = 0.0f;
    // The actor must have a value for the need itself. For FEE its mere presence counts, not its
    // value: an interactor that has one is refused here.
    if (!object || !interactor || need == 0 || !IsObjectServed(need) || !interactor->TestBool(ACTIVE) ||
        !FindValue<VariableMap::Float>(*object, NeedCodes::GetKey(NeedKey::Need, need)) || interactor->HasLong(FEE))
    {
        return 0;
    }
    const float* offer = FindValue<VariableMap::Float>(*interactor, NeedCodes::GetKey(NeedKey::Offer, need));
    if (!offer)
    {
        return 0;
    }
    amount = *offer;
    if (const float* decay = FindValue<VariableMap::Float>(*interactor, DECAY))
    {
        // Decay takes its share of the offer: an offer of 0.8 with a decay of 0.25 leaves 0.6, and
        // a decay of 1 leaves nothing.
        amount *= 1.0f - *decay;
    }
    // A damaged offer or decay offers nothing.
    if (!std::isfinite(amount))
    {
        amount = 0.0f;
    }
    // An interactor that is itself an actor offers nothing while indoors; other interactors are
    // not affected by INDOOR in this test.
    if (amount > 0.0f && interactor->TestBool(ACTOR) && interactor->TestBool(INDOOR))
    {
        amount = 0.0f;
    }
    else if (amount > 0.0f && interactor->HasBool(OPEN) && !interactor->TestBool(OPEN))
    {
        // Only an OPEN value that is present and false closes the interactor; one without the
        // value counts as open.
        amount = 0.0f;
    }
    return NeedCodes::GetAnimation(need);
}

// The counterpart of CanSatisfyNeed for needs that are not object-served. A cell serves such a
// need fully or not at all, so the amount is 1.0 or 0. Neither the object nor the heading is
// looked at here.
AnimCode GameActorController::GetCellActionForNeed(const GameObjectPtr&, const PathPosition& cell, float, NeedCode need,
                                                   float& amount)
{
    // A code without an animation (damaged lists) is served nowhere.
    const AnimCode animation = NeedCodes::GetAnimation(need);
    // Cell -1 is turned down before the collision system is asked.
    if (need != 0 && animation != 0 && cell.cell != -1 && !IsObjectServed(need) && COLLISIONSYSTEM()->AcceptsCell(cell))
    {
        amount = 1.0f;
        return animation;
    }
    amount = 0.0f;
    return 0;
}

// Takes the first need in list order that the cell can serve. Satisfaction is not read, so the
// result says what could be done there, not what is due.
AnimCode GameActorController::FindCellAction(const GameObjectPtr& object, const PathPosition& cell, float heading,
                                             float& amount)
{
    amount = 0.0f;
    const std::vector<NeedCode>* needs = object ? FindValue<VariableMap::NeedCodeList>(*object, NEEDLIST) : nullptr;
    if (!needs)
    {
        return 0;
    }
    const std::vector<NeedCode> order = *needs;
    for (const NeedCode code : order)
    {
        // The amount left by the successful call is the one the caller receives.
        if (const AnimCode animation = GetCellActionForNeed(object, cell, heading, code, amount); animation != 0)
        {
            return animation;
        }
    }
    amount = 0.0f;
    return 0;
}
