/*
 * Keeps an object's list of needs consistent and adjusts how fast their satisfactions fall and
 * rise. Attaching brings NEEDLIST, the satisfactions and the candidate ratings into agreement with
 * the NEED variables the object really has. CollectActiveNeeds fills a shared set with the needs
 * being served right now, and AdjustDecrease reads that set, so it must have been collected for
 * the same object before. UpdateObject empties the set when it is done. OnNeedIncreased and
 * OnNeedDecreased hand a change to the object's actor controller first and then send it to the
 * clients, which do not run the update themselves.
 */
#include "game/ai/NeedController.h"

#include "base/Application/Application.h"
#include "base/Application/BaseApplication.h"
#include "base/GameObject/AnimCodes.h"
#include "base/GameObject/FindValue.h"
#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/KeyRegistry.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/GameObject/LinkedObjects.h"
#include "base/GameObject/NeedCodes.h"
#include "base/GameObject/ObjectOperator.h"
#include "base/Network/LocationServiceLocationManager.h"
#include "base/Network/NetMessages/ClientObjectMessages.h"
#include "base/Network/RecordSystem.h"
#include "base/ai/AISystemImpl.h"
#include "base/ai/AIWeatherSystemImpl.h"
#include "base/ai/ActorController.h"
#include "base/quest/ObjectSatisfyNeed.h"
#include "base/quest/QuestSystem.h"
#include "base/utils/LogFormat.h"
#include "game/ai/ActorDiseases.h"
#include "game/ai/AnimalAIController.h"
#include "game/ai/AppAI.h"
#include "game/ai/NavigationController.h"
#include "game/objects/AppGameObject.h"
#include "game/objects/AppGameObjectNeeds.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

namespace
{
// The need codes the rules name beyond those of the game-object layer (AppGameObjectNeeds.h).
constexpr NeedCode kNeedRest = 10;
constexpr NeedCode kNeedDry = 15;
constexpr NeedCode kNeedEnergy = 31;
constexpr NeedCode kNeedRelax = 38;
constexpr NeedCode kNeedMoney = 43;
constexpr NeedCode kNeedGarbage = 51;
constexpr NeedCode kNeedWork = 53;
constexpr NeedCode kNeedCleanHooves = 200;
constexpr NeedCode kNeedCleanFur = 201;
constexpr NeedCode kNeedSympathy = 400;
constexpr NeedCode kNeedAdrenalin = 404;
constexpr NeedCode kNeedEntertainment = 405;
constexpr NeedCode kFirstNeed = 1;
constexpr NeedCode kLastNeed = kLastNeedCode;
constexpr NeedCode kNeedInfo = 52;

constexpr AnimCode kAnimSwim = 134;
constexpr AnimCode kAnimOperate = 410;

// The candidate lists that belong to a need besides LIST + need: each a list with its ratings
// (+ "value") and read cursor (+ "pos").
struct NeedList
{
    NeedCode need;
    const char* name;
    // Selects the table the list is erased from: IntList for cells, ULongList for object ids. A
    // wrong value here would leave the list itself behind and remove only its ratings and cursor.
    bool cells;
};
// A need may have several rows, as water and work do, so a search must go through the whole table
// and not stop at the first match.
constexpr std::array<NeedList, 15> kNeedLists{{
    {kNeedJump, "listrockside", true},
    {kNeedSwim, "listswimwater", true},
    {kNeedWallow, "listmud", true},
    {kNeedWater, "listwaterside", true},
    {kNeedWater, "listwateractor", false},
    {kNeedSoilage, "listlawn", true},
    {kNeedFlesh, "listfleshactor", false},
    {kNeedFish, "listfishactor", false},
    {kNeedInsect, "listinsectactor", false},
    {kNeedEat, "listeatactor", false},
    {kNeedRide, "listrideactor", false},
    {kNeedFeedSoilage, "listfeedsoilageactor", false},
    {kNeedWork, "listworkactor", false},
    {kNeedWork, "listworkcell", true},
    {kNeedMilk, "listmilkactor", false},
}};

// The lists whose ratings attach pads, in this order: id lists, then cell lists.
constexpr std::array<const char*, 20> kPaddedObjectLists{
    "listrideactor",  "listfeedsoilageactor", "listwatchactor",  "listworkactor",   "listwateractor",
    "listfleshactor", "listfishactor",        "listinsectactor", "listmilkactor",   "listeatactor",
    "listplayactor",  "listcleanotheractor",  "liststrokeactor", "listparentactor", "listcopulateactor",
    "listdoor",       "listroofing",          "listescape",      "listfence",       "listherd"};
constexpr std::array<const char*, 6> kPaddedCellLists{"listrockside", "listwaterside", "listswimwater",
                                                      "listmud",      "listlawn",      "listwayside"};

// The key of a name no object can hold yet is 0: nothing to find or remove.
KeyId KeyOf(const std::string& name)
{
    KeyId key = 0;
    // FindKeyId only looks a name up. The 0 for an unknown name is what Remove tests for.
    return KEYREGISTRY()->FindKeyId(name, key) ? key : 0;
}

template <VariableMap M> void Remove(GameObject& object, KeyId key)
{
    if (key != 0)
    {
        (object.Maps().*VariableTraits<M>::table).Erase(key);
    }
}

// A list of objects (or cells) with its ratings and read cursor.
void RemoveCandidateList(GameObject& object, const std::string& name, bool cells)
{
    if (cells)
    {
        Remove<VariableMap::IntList>(object, KeyOf(name));
    }
    else
    {
        Remove<VariableMap::ULongList>(object, KeyOf(name));
    }
    // Ratings and cursor go together with the list, since both only make sense for the entries it
    // had.
    Remove<VariableMap::FloatList>(object, KeyOf(name + "value"));
    Remove<VariableMap::ULong>(object, KeyOf(name + "pos"));
}

// Ratings shorter than their list get 0.0 ratings up to its length; longer ones stay.
template <class List> void PadRatings(const List* list, std::vector<float>* ratings)
{
    // Either pointer may be null when the object lacks the list or its ratings. Five candidates
    // with three ratings get two more of 0.0; the three existing ones keep their values.
    if (list && ratings && ratings->size() < list->size())
    {
        ratings->resize(list->size(), 0.0f);
    }
}

// Everything of a need the object no longer has.
void RemoveNeedVariables(GameObject& object, NeedCode need)
{
    Remove<VariableMap::Float>(object, NeedCodes::GetKey(NeedKey::Sat, need));
    if (IsNeedCodeFlagged(need))
    {
        Remove<VariableMap::ULongList>(object, NeedCodes::GetKey(NeedKey::List, need));
        Remove<VariableMap::FloatList>(object, NeedCodes::GetKey(NeedKey::ListValue, need));
        Remove<VariableMap::ULong>(object, NeedCodes::GetKey(NeedKey::ListPos, need));
    }
    else
    {
        Remove<VariableMap::Position>(object, NeedCodes::GetKey(NeedKey::Pos, need));
    }
    for (const NeedList& list : kNeedLists)
    {
        if (list.need == need)
        {
            RemoveCandidateList(object, list.name, list.cells);
        }
    }
}

// A code without a word shares the bare prefix's key with every other such code: none of them
// is a need an object can have.
bool HasNeed(GameObject& object, NeedCode need)
{
    return !NeedCodes::GetName(need).empty() &&
           FindValue<VariableMap::Float>(object, NeedCodes::GetKey(NeedKey::Need, need)) != nullptr;
}

// A satisfaction from a damaged save: not finite takes the need's initial value, outside 0..1 is
// clamped, each with an error line.
void RepairSatisfaction(GameObject& object, NeedCode need)
{
    float* satisfaction = FindValue<VariableMap::Float>(object, NeedCodes::GetKey(NeedKey::Sat, need));
    // NaN fails both comparisons, so it does not leave here and reaches the repair below along
    // with values out of range.
    if (!satisfaction || (*satisfaction >= 0.0f && *satisfaction <= 1.0f))
    {
        return;
    }
    // The finite test comes first because clamp cannot mend NaN. So 1.3 becomes 1.0 and -0.2
    // becomes 0.0, while NaN and both infinities take the initial value.
    const float repaired =
        std::isfinite(*satisfaction) ? std::clamp(*satisfaction, 0.0f, 1.0f) : NeedCodes::GetInitialValue(need);
    LogErrorFormat(LOGSOURCE(), false, L"Satisfaction of need # of object # out of range, set to #", need,
                   object.GetId(), repaired);
    *satisfaction = repaired;
}

// Standing means an animation of class other, except the operate animation: a vehicle playing that
// one counts as running. A vehicle without ANIMATION is judged by code 0.
bool IsStanding(GameObject& vehicle)
{
    const AnimCode* animation = FindValue<VariableMap::AnimCode>(vehicle, ANIMATION);
    const AnimCode code = animation ? *animation : 0;
    return AnimCodes::GetClass(code) == kAnimClassOther && code != kAnimOperate;
}

// The interactor when it is a vehicle, else null.
GameObjectPtr VehicleOf(const GameObjectPtr& object)
{
    GameObjectPtr interactor;
    NavigationController::GetInteractor(interactor, object);
    return interactor && interactor->TestBool(VEHICLE) ? interactor : GameObjectPtr();
}

// Accepts a null object and then gives the fallback, so that callers can pass an interactor that
// may not exist without testing it first.
float ReadOr(GameObject* object, KeyId key, float fallback)
{
    const float* value = object ? FindValue<VariableMap::Float>(*object, key) : nullptr;
    return value ? *value : fallback;
}

bool OffersRide(GameObject& object)
{
    return FindValue<VariableMap::Float>(object, NeedCodes::GetKey(NeedKey::Offer, kNeedRide)) != nullptr;
}

bool IsSucklingAnimal(const GameObjectPtr& object)
{
    return object->TestBool(ANIMAL) && AnimalAIController::IsSuckling(object);
}

// Sends the amount with its operation and not the resulting satisfaction, so a client applies the
// same step to its own value. Outside the location service nothing is sent.
void SendChange(const GameObjectPtr& object, NeedCode need, float amount, ObjectOperator operation)
{
    if (!HasAppModeFlag(kAppModeLocationService))
    {
        return;
    }
    ClientLocationObjectOperation message;
    message.objectId = object->GetId();
    message.SetOperation(amount, static_cast<std::uint8_t>(operation), NeedCodes::GetKey(NeedKey::Sat, need));
    LOCATIONSERVICELOCATIONMANAGER()->SendToClients(message, true, nullptr);
}
} // namespace

// Runs in a fixed order: add needs that are missing from the list, drop those without a NEED
// variable, then repair and pad what remains. It returns true in every case, even for a null
// object, so damaged data does not make attaching fail. An object without NEEDLIST skips all of
// this and only loses its victim list.
bool NeedController::AttachObject(const GameObjectPtr& object)
{
    if (!object)
    {
        return true;
    }
    GameObject& target = *object;
    if (std::vector<NeedCode>* needs = FindValue<VariableMap::NeedCodeList>(target, NEEDLIST))
    {
        for (NeedCode need = kFirstNeed; need <= kLastNeed; ++need)
        {
            // The NEED variables decide, not the list: a need the object has but does not list is
            // appended, and the find keeps it from being listed twice.
            if (HasNeed(target, need) && std::find(needs->begin(), needs->end(), need) == needs->end())
            {
                needs->push_back(need);
            }
        }
        // What the object has no NEED variable for goes, with its variables; codes outside the
        // tables (a damaged save) cannot have one and go as well.
        std::vector<NeedCode> kept;
        kept.reserve(needs->size());
        // The range is tested before HasNeed, so codes outside the tables are never used to form a
        // key. Code 0 is dropped silently, without log line or cleanup.
        for (const NeedCode need : *needs)
        {
            if (need != 0 && need >= kFirstNeed && need <= kLastNeed && HasNeed(target, need))
            {
                kept.push_back(need);
                continue;
            }
            if (need < 0 || need > kLastNeed)
            {
                LogErrorFormat(LOGSOURCE(), false, L"Need code # of object # out of range, removed", need,
                               target.GetId());
            }
            else if (need != 0)
            {
                // Erases from the tables of other types and not from the one that holds NEEDLIST,
                // so the list being walked here stays valid.
                RemoveNeedVariables(target, need);
            }
        }
        *needs = std::move(kept);

        // Works on the filtered list, so satisfactions and ratings of removed needs are neither
        // repaired nor reported.
        for (const NeedCode need : *needs)
        {
            RepairSatisfaction(target, need);
            if (IsNeedCodeFlagged(need))
            {
                PadRatings(FindValue<VariableMap::ULongList>(target, NeedCodes::GetKey(NeedKey::List, need)),
                           FindValue<VariableMap::FloatList>(target, NeedCodes::GetKey(NeedKey::ListValue, need)));
            }
        }
        // These lists have names of their own and are not reached through a need code, so the loop
        // above does not cover them. Lists of dropped needs are already gone at this point.
        for (const char* name : kPaddedObjectLists)
        {
            PadRatings(FindValue<VariableMap::ULongList>(target, KeyOf(name)),
                       FindValue<VariableMap::FloatList>(target, KeyOf(std::string(name) + "value")));
        }
        for (const char* name : kPaddedCellLists)
        {
            PadRatings(FindValue<VariableMap::IntList>(target, KeyOf(name)),
                       FindValue<VariableMap::FloatList>(target, KeyOf(std::string(name) + "value")));
        }
    }
    // Stands outside the NEEDLIST branch, so objects without needs lose this list too.
    if (FindValue<VariableMap::ULongList>(target, KeyOf("listvictim")))
    {
        RemoveCandidateList(target, "listvictim", false);
    }
    return true;
}

bool NeedController::DetachObject(const GameObjectPtr&)
{
    return true;
}

void NeedController::UpdateObject(const GameObjectPtr& object)
{
    // A client receives the changes as messages and a replay plays recorded ones; computing them
    // here as well would count them twice.
    if (HasAppModeFlag(kAppModeClient) || RECORDSYSTEM()->IsReplayActive())
    {
        return;
    }
    UpdateNeeds(object);
    // The set is this object's: calls from other controllers between updates must not see it.
    ClearActiveNeeds();
}

// Starts from an empty set, so nothing is carried over from another object, and a null object
// leaves it empty. The result tells whether any need is being served.
bool NeedController::CollectActiveNeeds(const GameObjectPtr& object)
{
    ClearActiveNeeds();
    if (!object)
    {
        return false;
    }
    GameObject& actor = *object;
    const AnimCode* animation = FindValue<VariableMap::AnimCode>(actor, ANIMATION);
    const AnimCode current = animation ? *animation : 0;
    // The animation gives at most one need, 0 meaning none. The rules below add the needs that are
    // served along with it.
    const NeedCode served = NeedCodes::GetNeedOfAnimation(current);
    if (served != 0)
    {
        AddActiveNeed(served);
    }
    // Swimming also serves water, but only for an object that has a water satisfaction to fill.
    if (current == kAnimSwim && FindValue<VariableMap::Float>(actor, NeedCodes::GetKey(NeedKey::Sat, kNeedWater)))
    {
        AddActiveNeed(kNeedWater);
    }
    // Dealing with another animal or person raises sympathy besides the need itself, and relaxing
    // also gives rest.
    if (served == kNeedCleanOther || served == kNeedCopulate || served == kNeedStroke || served == kNeedParent)
    {
        AddActiveNeed(kNeedSympathy);
    }
    else if (served == kNeedRelax)
    {
        AddActiveNeed(kNeedRest);
    }
    if (actor.TestBool(STAFF) && HasNeed(actor, kNeedWork))
    {
        // Staff count as working as soon as their target animation is a work animation, so the
        // need is already served on the way to the workplace.
        const AnimCode* target = FindValue<VariableMap::AnimCode>(actor, TARGETANIM);
        if (target && NeedCodes::GetNeedOfAnimation(*target) == kNeedWork)
        {
            AddActiveNeed(kNeedWork);
        }
    }
    const GameObjectPtr vehicle = VehicleOf(object);
    // Needs both an interactor that is a vehicle and a mounted animation. An actor who is only
    // walking towards a vehicle has it as interactor but gets nothing from it.
    if (vehicle && AnimCodes::IsMountedClass(current))
    {
        if (OffersRide(*vehicle))
        {
            AddActiveNeed(kNeedRide);
        }
        if (FindValue<VariableMap::Float>(*vehicle, NeedCodes::GetKey(NeedKey::Offer, kNeedEntertainment)))
        {
            AddActiveNeed(kNeedEntertainment);
        }
        if (HasNeed(actor, kNeedAdrenalin))
        {
            AddActiveNeed(kNeedAdrenalin);
        }
    }
    return !ActiveNeeds().empty();
}

// Changes the amount in place: 0 means the need does not fall this time, and a need without a rule
// keeps its rate. Amounts are positive here, so scaling one up makes the need fall faster.
void NeedController::AdjustDecrease(const GameObjectPtr& object, NeedCode need, float& amount)
{
    // A damaged rate must not carry NaN into the satisfaction.
    if (!object || !std::isfinite(amount))
    {
        amount = 0.0f;
        return;
    }
    const std::vector<NeedCode>& served = ActiveNeeds();
    // A need being served does not fall at the same time. Rest is exempt and goes on to its own
    // rule, where the exertion of the animation sets the rate. The binary search relies on the
    // active needs being in ascending order.
    if (need != kNeedRest && std::binary_search(served.begin(), served.end(), need))
    {
        amount = 0.0f;
        return;
    }
    GameObject& actor = *object;
    const AnimCode* animation = FindValue<VariableMap::AnimCode>(actor, ANIMATION);
    const AnimCode current = animation ? *animation : 0;
    switch (need)
    {
    case kNeedRest:
    {
        amount *= GetExertion(current);
        const std::string* disease = FindValue<VariableMap::String>(actor, DISEASE);
        float scale = 0.0f;
        // The scale is read only after the lookup has succeeded, and only values above 1 count: a
        // disease can make an actor tire faster but not slower. A scale of 1.5 turns 0.02 into
        // 0.03.
        if (disease && !disease->empty() && APPAI()->GetDiseaseScaleNeedRest(*disease, scale) && scale > 1.0f)
        {
            amount *= scale;
        }
        break;
    }
    case kNeedDry:
    {
        // Being in water counts indoors as well, rain only outdoors. When neither applies the
        // actor does not get wetter and the need rests.
        const bool wet =
            AnimCodes::IsInWaterClass(current) || (!actor.TestBool(INDOOR) && AIWEATHERSYSTEM()->m_Rain > 0.0f);
        if (!wet)
        {
            amount = 0.0f;
        }
        break;
    }
    case 17:
    case 18:
    case 19:
    case 20:
    case 21:
    case 22:
    case 23:
    case 24:
    case 25:
    case 26:
    case 27:
    case 28:
    case 30:
    case 55:
        // A suckling animal does not lose any of the needs listed above; for all other objects the
        // amount passes unchanged.
        if (IsSucklingAnimal(object))
        {
            amount = 0.0f;
        }
        break;
    case kNeedEnergy:
        if (AnimCodes::GetClass(current) == kAnimClassOther)
        {
            amount = 0.0f;
        }
        break;
    case kNeedCopulate:
        // The need falls only for an animal that is not pregnant and whose overall satisfaction is
        // full, so other needs come first.
        if (AnimalAIController::IsPregnant(object) || *actor.FloatAt(SATISFACTION) < 1.0f)
        {
            amount = 0.0f;
        }
        break;
    case kNeedToilet:
    case kNeedEat:
    case kNeedDrink:
    case kNeedShopping:
    case kNeedInfo:
    case kNeedSweetie:
        // While mounted an actor cannot go and see to these needs, so they are held until it gets
        // off.
        if (AnimCodes::IsMountedClass(current))
        {
            amount = 0.0f;
        }
        break;
    case kNeedRide:
    {
        GameObjectPtr interactor;
        NavigationController::GetInteractor(interactor, object);
        // Without an interactor the need falls at its normal rate.
        if (!interactor)
        {
            break;
        }
        if (OffersRide(*interactor))
        {
            amount = 0.0f;
            break;
        }
        if (interactor->TestBool(DOOR))
        {
            GameObjectPtr building;
            // A door offers no ride itself, so the building linked to it is asked: someone at the
            // door of a ride building is treated as being at the ride. An id of 0 means no linked
            // building.
            const std::uint32_t id = FindLinkedObjectWithFlag(interactor, BUILDING, 0);
            if (id != 0 && GAMEOBJECTMANAGER()->GetObject(id, building) && building && OffersRide(*building))
            {
                amount = 0.0f;
            }
        }
        break;
    }
    case kNeedWatch:
    {
        const float* diversity = FindValue<VariableMap::Float>(actor, SATANIMALDIVERSITY);
        // Negative animal diversity doubles the rate, so 0.01 becomes 0.02. A missing variable
        // changes nothing.
        if (diversity && *diversity < 0.0f)
        {
            amount *= 2.0f;
        }
        break;
    }
    case kNeedMoney:
        if (!actor.TestBool(MONEYRUNOUT))
        {
            amount = 0.0f;
        }
        break;
    case kNeedGarbage:
    {
        GameObjectPtr item;
        AppGameObject::FindHeldItem(item, object, "rightgrip", false);
        const float* decay = item ? FindValue<VariableMap::Float>(*item, DECAY) : nullptr;
        // The need falls only while the right hand holds an item that is fully decayed. Written as
        // a negated comparison so that a NaN decay counts as not decayed.
        if (!decay || !(*decay >= 1.0f))
        {
            amount = 0.0f;
        }
        break;
    }
    case kNeedMilk:
        // Only animals past suckling are held at 0. Objects that are not animals keep their rate.
        if (actor.TestBool(ANIMAL) && !AnimalAIController::IsSuckling(object))
        {
            amount = 0.0f;
        }
        break;
    case kNeedCleanHooves:
    case kNeedCleanFur:
    {
        Application* application = GetApplication();
        // In this application state the hooves and fur do not get dirty by themselves.
        if (application && application->GetCurrentStateName() == "stabling")
        {
            amount = 0.0f;
        }
        break;
    }
    default:
        break;
    }
}

// The counterpart of AdjustDecrease for rising satisfactions. It judges by the object and its
// interactor alone and does not read the active needs, so it can be called without collecting
// them.
void NeedController::AdjustIncrease(const GameObjectPtr& object, NeedCode need, float& amount)
{
    if (!object || !std::isfinite(amount))
    {
        amount = 0.0f;
        return;
    }
    GameObject& actor = *object;
    switch (need)
    {
    case kNeedRest:
        if (HasSevereDisease(object))
        {
            amount = 0.0f;
        }
        break;
    case kNeedRide:
    {
        const GameObjectPtr vehicle = VehicleOf(object);
        // A ride that stands still gives nothing. Without a vehicle the amount stays as it is.
        if (vehicle && IsStanding(*vehicle))
        {
            amount = 0.0f;
        }
        break;
    }
    case kNeedAdrenalin:
    {
        GameObjectPtr interactor;
        NavigationController::GetInteractor(interactor, object);
        GameObject* ride = interactor.Get();
        // Starts at 0, so an actor with neither velocity nor acceleration at its minimum gains no
        // adrenalin. With a velocity of 4, a velocity scale of 0.5 and too little acceleration the
        // factor is 2, and an amount of 0.1 becomes 0.2 before the ride's own scale.
        float factor = 0.0f;
        if (const float* velocity = FindValue<VariableMap::Float>(actor, MOUNTEDVELOCITY))
        {
            if (*velocity >= *actor.FloatAt(MINVELOCITY))
            {
                factor = *velocity * ReadOr(ride, SCALEMOUNTEDVELOCITY, 1.0f);
            }
        }
        if (const float* acceleration = FindValue<VariableMap::Float>(actor, MOUNTEDACCELERATION))
        {
            if (*acceleration >= *actor.FloatAt(MINACCELERATION))
            {
                // Added to the velocity part, so a fast ride that also accelerates counts for
                // both.
                factor += *acceleration * ReadOr(ride, SCALEMOUNTEDACCELERATION, 1.0f);
            }
        }
        amount *= factor;
        if (amount != 0.0f)
        {
            amount *= ReadOr(ride, SCALESPEEDADRENALIN, 1.0f);
        }
        break;
    }
    case kNeedEntertainment:
    {
        const GameObjectPtr vehicle = VehicleOf(object);
        if (!vehicle)
        {
            break;
        }
        if (IsStanding(*vehicle))
        {
            amount = 0.0f;
            break;
        }
        const KeyId offer = NeedCodes::GetKey(NeedKey::Offer, kNeedEntertainment);
        float offered = ReadOr(vehicle.Get(), offer, 0.0f);
        GameObjectPtr carrier;
        NavigationController::GetInteractor(carrier, vehicle);
        // The carrier is what the vehicle itself interacts with, and its offer is added to the
        // vehicle's. Offers of 0.5 and 0.25 turn an amount of 0.2 into 0.15; if neither offers
        // anything the amount becomes 0.
        offered += ReadOr(carrier.Get(), offer, 0.0f);
        amount *= offered;
        break;
    }
    default:
        break;
    }
    // The factors come from object variables and may be infinite or NaN, so the product is tested
    // again even though the amount was finite on entry.
    if (!std::isfinite(amount))
    {
        amount = 0.0f;
    }
}

// The quest system hears of the full need before the actor's controller reacts to it. The result
// is the controller's answer, false for an object without one, although the event has been
// dispatched by then.
bool NeedController::OnNeedFull(const GameObjectPtr& object, NeedCode need)
{
    if (!object)
    {
        return false;
    }
    GameObject& actor = *object;
    // The marker is optional; an object without one reports an empty text.
    const std::wstring* marker = FindValue<VariableMap::WString>(actor, OBJECTMARKER);
    ObjectSatisfyNeed event(actor.GetName(), actor.GetFolder(), marker ? *marker : std::wstring(), need);
    QUESTSYSTEM()->DispatchObjectiveEvent(&event);
    ActorController* controller = ActorControllerOf(actor);
    return controller && controller->OnNeedSatisfied(object, need);
}

void NeedController::OnNeedIncreased(const GameObjectPtr& object, NeedCode need, float amount)
{
    if (!object)
    {
        return;
    }
    if (ActorController* controller = ActorControllerOf(*object))
    {
        controller->UpdateSkillProgress(object, need, amount);
    }
    // Sent even when the object has no actor controller, since the clients need the change either
    // way.
    SendChange(object, need, amount, kOperatorAdd);
}

void NeedController::OnNeedDecreased(const GameObjectPtr& object, NeedCode need, float amount)
{
    if (!object)
    {
        return;
    }
    if (ActorController* controller = ActorControllerOf(*object))
    {
        controller->OnNeedDecreased(object, need, amount);
    }
    // The amount stays positive and the operator carries the direction, as in OnNeedIncreased.
    SendChange(object, need, amount, kOperatorSubtract);
}
