#include "game/ai/KeeperAIController.h"

#include "base/GameObject/FindValue.h"
#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/GameObject/LinkedObjects.h"
#include "base/GameObject/NeedCodes.h"
#include "base/GameObject/ObjectLinks.h"
#include "base/GameObject/ObjectSubordinator.h"
#include "base/utils/Singleton.h"
#include "base/utils/StringConvert.h"
#include "game/ai/NavigationController.h"
#include "game/ai/StaffSkills.h"
#include "game/ai/VisitorActionLog.h"
#include "game/economy/Achievement.h"
#include "game/economy/Inventory.h"
#include "game/objects/AppGameObject.h"
#include "game/objects/AppGameObjectNeeds.h"

#include "engine/main/math/NiPoint3.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace
{
constexpr NeedCode kKeeperNeedSympathy = 400;
constexpr float kKeeperWaitTime = 20.0f;
constexpr float kKeeperCleanStep = 0.3f;
// A filling update gives the feeder at most this share of one load.
constexpr float kKeeperLoadShare = 0.2f;
constexpr float kKeeperFullTolerance = 1e-4f;
constexpr const char* kKeeperFeederAchievement = "feeder";

float KeeperFloatOr(const GameObjectPtr& object, KeyId key, float fallback)
{
    const float* value = object ? FindValue<VariableMap::Float>(*object, key) : nullptr;
    return value ? *value : fallback;
}

// The first food need (CollectNeeds) the object serves; 0 when none.
NeedCode KeeperFirstFoodNeed(const GameObjectPtr& object)
{
    std::vector<int> needs;
    AppGameObject::CollectNeeds(object, needs);
    return needs.empty() ? 0 : static_cast<NeedCode>(needs.front());
}

// "offer" + the need's word: how much of that food the object holds when full; null without it.
const float* KeeperOfferOf(const GameObjectPtr& object, NeedCode need)
{
    const KeyId key = NeedCodes::GetKey(NeedKey::Offer, need);
    return object && key != 0 ? FindValue<VariableMap::Float>(*object, key) : nullptr;
}

// The animal's value of the need ("sat" + word); null when it has none.
const float* KeeperNeedValue(const GameObjectPtr& animal, NeedCode need)
{
    const KeyId key = NeedCodes::GetKey(NeedKey::Sat, need);
    return key != 0 ? FindValue<VariableMap::Float>(*animal, key) : nullptr;
}

bool KeeperIsFreeFood(NeedCode need)
{
    return need == kNeedWater || need == kNeedMilk;
}

// An animal the keeper may serve: not being removed and not indoors.
bool KeeperCanServeAnimal(const GameObjectPtr& animal)
{
    return animal->TestBool(ANIMAL) && !AppGameObject::GetAIState(animal) && !animal->TestBool(INDOOR);
}

AnimCode KeeperRunningAnimation(const GameObjectPtr& staff)
{
    const AnimCode* animation = FindValue<VariableMap::AnimCode>(*staff, ANIMATION);
    return animation ? *animation : 0;
}

// The feeder's food object: its first linked object whose ACTOR is set (ids of objects that are
// gone are skipped, so a destroyed food object counts as none).
GameObjectPtr KeeperFoodObjectOf(const GameObjectPtr& feeder)
{
    return GAMEOBJECTMANAGER()->ObjectOrNull(FindLinkedObjectWithFlag(feeder, ACTOR, 0));
}

// Makes the feeder's food object of the type its EMITTERTARGET names, in the folder "animaldevice",
// empty, linked with the feeder and standing on it; null when it cannot be made.
GameObjectPtr KeeperCreateFoodObject(const GameObjectPtr& staff, const GameObjectPtr& feeder)
{
    const std::vector<std::string>* types = FindValue<VariableMap::StringList>(*feeder, EMITTERTARGET);
    if (!types || types->empty() || types->front().empty())
    {
        return GameObjectPtr();
    }
    const Vec3f* place = FindValue<VariableMap::Vec3>(*feeder, TRANSLATION);
    const Vec3f* own = FindValue<VariableMap::Vec3>(*staff, TRANSLATION);
    const Vec3f* turn = FindValue<VariableMap::Vec3>(*feeder, ROTATION);
    const NiPoint3 position(place ? place->x : 0.0f, place ? place->y : 0.0f, own ? own->z : 0.0f);
    GameObjectPtr food;
    AppGameObject::CreateObject(food, ToWide(types->front()), L"animaldevice", position, turn ? turn->z : 0.0f, true, 0,
                                0, 0);
    if (!food)
    {
        return food;
    }
    NavigationController::SetInteractorId(food, feeder->GetId());
    LinkObjectPtrs(feeder, food);
    if (float* decay = FindValue<VariableMap::Float>(*food, DECAY))
    {
        *decay = 1.0f;
        food->SetChanged<VariableMap::Float>(DECAY);
    }
    NavigationController::SetGravityMode(food, true);
    return food;
}

// Puts away what the keeper holds in its right hand (the food it filled with).
void KeeperEmptyRightHand(const GameObjectPtr& staff)
{
    const std::uint32_t item = OBJECTSUBORDINATOR()->FindChildInSlot(staff->GetId(), "rightgrip");
    if (item != 0)
    {
        Inventory::UnequipItem(staff->GetId(), item, 0, true, 0, true);
    }
}

// The food goes into the keeper's hand: the inventory item named like the need.
void KeeperHoldFood(const GameObjectPtr& staff, NeedCode need)
{
    const std::uint32_t item = Inventory::FindItem(staff->GetId(), ToWide(NeedCodes::GetName(need)), L"item");
    if (item != 0 && !Inventory::IsItemEquipped(staff->GetId(), item, 0))
    {
        Inventory::EquipItem(staff->GetId(), item, 0, true, true, true);
    }
}

void KeeperUnlockFeederAchievement()
{
    Achievement* achievements = ACHIEVEMENT();
    if (!achievements->IsUserAchievementUnlocked(kKeeperFeederAchievement))
    {
        achievements->Unlock(kKeeperFeederAchievement);
    }
}
} // namespace

AnimCode KeeperAIController::CanSatisfyNeed(const GameObjectPtr& object, const GameObjectPtr& interactor, NeedCode,
                                            float& amount)
{
    amount = 0.0f;
    if (!object || !interactor || !interactor->TestBool(ACTIVE))
    {
        return 0;
    }
    if (interactor->TestBool(FEEDER))
    {
        if (!HasActiveSkill(object, "fodder"))
        {
            return kAnimFill;
        }
        GameObjectPtr food = interactor;
        if (interactor->HasStringList(EMITTERTARGET))
        {
            food = KeeperFoodObjectOf(interactor);
            if (!food)
            {
                // The food object has to be made first.
                amount = 1.0f;
                return kAnimFill;
            }
        }
        const float decay = KeeperFloatOr(food, DECAY, 0.0f);
        if (decay > 0.5f)
        {
            amount = decay;
        }
        amount *= 5.0f;
        if (amount > 0.0f)
        {
            const NeedCode need = KeeperFirstFoodNeed(food);
            GameObjectPtr producer;
            if (need != 0 && !KeeperIsFreeFood(need) && FindBestFoodOffer(need, producer) == 0.0f)
            {
                amount = 0.0f;
            }
        }
        return kAnimFill;
    }
    if (interactor->TestBool(SHIT))
    {
        if (HasActiveSkill(object, "cleanshit"))
        {
            amount = (1.0f - KeeperFloatOr(interactor, DECAY, 0.0f)) * kKeeperCleanStep;
        }
        return kAnimClean;
    }
    if (KeeperCanServeAnimal(interactor))
    {
        const float* milk = KeeperNeedValue(interactor, kNeedMilk);
        const float* sympathy = KeeperNeedValue(interactor, kKeeperNeedSympathy);
        if (milk && *milk <= NeedCodes::GetThreshold(kNeedMilk) && HasActiveSkill(object, "feedmilk"))
        {
            amount = 1.0f - *milk;
        }
        else if (sympathy && *sympathy < 0.5f && HasActiveSkill(object, "sympathy"))
        {
            amount = 1.0f - *sympathy;
            return kAnimStroke;
        }
        return kAnimFeedMilk;
    }
    return 0;
}

bool KeeperAIController::RateJobTarget(const GameObjectPtr& object, const GameObjectPtr& target, float value,
                                       float& score)
{
    score = 0.0f;
    if (!object || !target)
    {
        return false;
    }
    const AnimCode animation = std::isfinite(value) ? static_cast<AnimCode>(value) : 0;
    switch (animation)
    {
    case kAnimFill:
        if (HasActiveSkill(object, "fodder") && target->TestBool(FEEDER) && KeeperFloatOr(target, DECAY, 0.0f) > 0.0f)
        {
            score = JobListValue(object, target->GetId(), StaffJobList::Objects);
            return true;
        }
        return false;
    case kAnimClean:
        if (HasActiveSkill(object, "cleanshit") && target->TestBool(SHIT))
        {
            score = JobListValue(object, target->GetId(), StaffJobList::Objects);
            return true;
        }
        return false;
    case kAnimStroke:
    case kAnimFeedMilk:
    {
        const bool stroke = animation == kAnimStroke;
        const float* need =
            KeeperCanServeAnimal(target) ? KeeperNeedValue(target, stroke ? kKeeperNeedSympathy : kNeedMilk) : nullptr;
        if (HasActiveSkill(object, stroke ? "sympathy" : "feedmilk") && need && *need < 1.0f)
        {
            score = JobListValue(object, target->GetId(), StaffJobList::Animals);
            return true;
        }
        return false;
    }
    default:
        return false;
    }
}

bool KeeperAIController::ApplyWork(const GameObjectPtr& object, const GameObjectPtr& job)
{
    if (!object)
    {
        return false;
    }
    switch (KeeperRunningAnimation(object))
    {
    case kAnimWait:
    case kAnimWaterWait:
        return KeeperFloatOr(object, MOVETIME, 0.0f) < kKeeperWaitTime;
    case kAnimFill:
    case kAnimWaterFill:
    {
        if (!job || !HasActiveSkill(object, "fodder"))
        {
            return false;
        }
        GameObjectPtr food = job;
        if (job->HasStringList(EMITTERTARGET))
        {
            food = KeeperFoodObjectOf(job);
            if (!food)
            {
                // Made empty now, filled on the following updates. A type that cannot be made
                // ends the work rather than keeping the keeper at the feeder for ever.
                return static_cast<bool>(KeeperCreateFoodObject(object, job));
            }
        }
        if (FillFeederStep(object, food))
        {
            return true;
        }
        KeeperEmptyRightHand(object);
        return false;
    }
    case kAnimClean:
    {
        if (!job || !HasActiveSkill(object, "cleanshit"))
        {
            return false;
        }
        float* decay = FindValue<VariableMap::Float>(*job, DECAY);
        if (!decay)
        {
            AppGameObject::DestroyObject(job->GetId(), false, false, true);
            return false;
        }
        // A value that is not a number counts as cleaned away.
        *decay = std::isnan(*decay) ? 1.0f : *decay + kKeeperCleanStep;
        const bool more = *decay < 1.0f;
        if (!more)
        {
            *decay = 1.0f;
        }
        job->SetChanged<VariableMap::Float>(DECAY);
        return more;
    }
    case kAnimWaterFeedMilk:
    case kAnimFeedMilk:
    {
        if (!job || !HasActiveSkill(object, "feedmilk"))
        {
            return false;
        }
        const AnimCode drinking = NavigationController::GetTargetAnim(job);
        return drinking == kAnimWaterEatMilk || drinking == kAnimEatMilk || drinking == kAnimHighEatMilk;
    }
    case kAnimStroke:
    {
        if (!job)
        {
            return false;
        }
        const float* sympathy = KeeperNeedValue(job, kKeeperNeedSympathy);
        return NavigationController::GetTargetAnim(job) == kAnimAmused && sympathy && *sympathy < 1.0f;
    }
    default:
        return false;
    }
}

bool KeeperAIController::FillFeederStep(const GameObjectPtr& staff, const GameObjectPtr& food)
{
    if (!staff || !food)
    {
        return false;
    }
    float* decayValue = FindValue<VariableMap::Float>(*food, DECAY);
    // Full, or an emptiness that is not a number: nothing to fill.
    if (!decayValue || !(*decayValue > 0.0f))
    {
        return false;
    }
    const float decay = std::min(*decayValue, 1.0f);
    const NeedCode need = KeeperFirstFoodNeed(food);
    if (need == 0)
    {
        return false;
    }
    const float* load = KeeperOfferOf(food, need);
    if (!load || !(*load > 0.0f) || !std::isfinite(*load))
    {
        return false;
    }
    const float want = decay * *load;
    // The fifth of a load is applied before the producer is charged, so that the producer gives
    // up only what reaches the feeder.
    float get = std::min(want, kKeeperLoadShare * *load);
    if (!KeeperIsFreeFood(need))
    {
        GameObjectPtr producer;
        if (FindBestFoodOffer(need, producer) == 0.0f)
        {
            return false;
        }
        const float stock = *KeeperOfferOf(producer, need);
        float& used = *FindValue<VariableMap::Float>(*producer, DECAY);
        get = std::min(get, (1.0f - std::clamp(used, 0.0f, 1.0f)) * stock);
        used = std::min(std::clamp(used, 0.0f, 1.0f) + get / stock, 1.0f);
        producer->SetChanged<VariableMap::Float>(DECAY);
    }
    if (!(get > 0.0f))
    {
        return false;
    }
    // What is left below a ten-thousandth of a load is float rounding of the earlier steps, not
    // food missing: the feeder is full, as five fifths of a load make it.
    *decayValue = want - get > kKeeperFullTolerance * *load ? decay - get / *load : 0.0f;
    food->SetChanged<VariableMap::Float>(DECAY);
    visitor_log::ActorLine("keeper", staff,
                           "fills " + visitor_log::Named(food) + (*decayValue == 0.0f ? " full" : " in part"));
    if (*decayValue == 0.0f)
    {
        KeeperUnlockFeederAchievement();
    }
    KeeperHoldFood(staff, need);
    return true;
}

float KeeperAIController::FindBestFoodOffer(NeedCode need, GameObjectPtr& producer)
{
    producer = GameObjectPtr();
    float best = 0.0f;
    for (const auto& [id, candidate] : GAMEOBJECTMANAGER()->GetFlaggedObjects(FOODPRODUCTION))
    {
        const float* offer = KeeperOfferOf(candidate, need);
        // Only a producer whose stock can be charged (it has DECAY) counts.
        const float* decay = candidate ? FindValue<VariableMap::Float>(*candidate, DECAY) : nullptr;
        if (!offer || !decay || !candidate->TestBool(FOODPRODUCTION))
        {
            continue;
        }
        const float amount = (1.0f - std::clamp(*decay, 0.0f, 1.0f)) * *offer;
        // The index keeps no order: of equal offers the lowest id wins, so that the choice does
        // not change from run to run.
        const bool better = amount > best || (amount == best && producer && id < producer->GetId());
        if (better && std::isfinite(amount))
        {
            best = amount;
            producer = candidate;
        }
    }
    return best;
}

void KeeperAIController::EquipItems(const GameObjectPtr& object, AnimCode animation)
{
    if (!object)
    {
        return;
    }
    std::string left;
    std::string right;
    if (animation == kAnimFill)
    {
        GameObjectPtr feeder;
        NavigationController::GetInteractor(feeder, object);
        const NeedCode need = feeder && feeder->TestBool(FEEDER) ? KeeperFirstFoodNeed(feeder) : 0;
        if (need != 0)
        {
            left = "rucksack_" + NeedCodes::GetName(need);
        }
    }
    else if (animation == kAnimClean)
    {
        left = "rucksack_shit";
        right = "vacuum";
    }
    else if (animation == kAnimFeedMilk)
    {
        left = "rucksack_milk";
        right = "milkbottle";
    }
    EquipStaffTools(object, left, right, "KeeperAI");
}

void KeeperAIController::UpdateStatusMessages(const GameObjectPtr& object, std::int32_t maximum)
{
    if (!object)
    {
        return;
    }
    ClearStaffStatus(object, maximum);
    GameObjectManager* manager = GAMEOBJECTMANAGER();
    const KeyId jobs = NeedCodes::GetKey(NeedKey::List, kNeedWork);
    const KeyId jobValues = NeedCodes::GetKey(NeedKey::ListValue, kNeedWork);
    std::int32_t count = 0;
    const auto entryOf = [&object](KeyId list, KeyId values, std::size_t i, std::uint32_t& id, const float*& value)
    {
        const std::vector<std::uint32_t>* ids = FindValue<VariableMap::ULongList>(*object, list);
        const std::vector<float>* ratings = FindValue<VariableMap::FloatList>(*object, values);
        id = ids && i < ids->size() ? (*ids)[i] : 0;
        value = ratings && i < ratings->size() ? &(*ratings)[i] : nullptr;
    };

    // Animals whose most urgent need the keeper could serve but whose place it cannot reach.
    for (std::size_t i = 0; i < 3; ++i)
    {
        std::uint32_t id = 0;
        const float* value = nullptr;
        entryOf(LISTWORKACTOR, LISTWORKACTORVALUE, i, id, value);
        const GameObjectPtr animal = manager->ObjectOrNull(id);
        if (!animal)
        {
            continue;
        }
        float amount = 0.0f;
        const AnimCode animation = CanSatisfyNeed(object, animal, kNeedWork, amount);
        if (animation == 0 || !(amount > 0.5f) || !IsObjectInInfluence(object, animal) || !value || *value != 0.0f ||
            !animal->TestBool(ANIMAL))
        {
            continue;
        }
        NeedCode served = NeedCodes::GetNeedOfAnimation(animation);
        if (served == kNeedStroke)
        {
            served = kKeeperNeedSympathy;
        }
        const std::vector<NeedCode>* urgent = FindValue<VariableMap::NeedCodeList>(*animal, NEEDLIST);
        if (served == 0 || !urgent || urgent->empty() || urgent->front() != served ||
            IsJobCoveredByColleague(object, id, StaffJobList::Animals))
        {
            continue;
        }
        if (ReportStaffProblem(object, "blockedanimal", animal, maximum, count))
        {
            return;
        }
    }

    // The feeder of entry i of the object list when it is a job of the keeper, empty and in its area.
    const auto emptyFeederAt = [&](std::size_t i, float& amount, const float*& value, std::uint32_t& id)
    {
        entryOf(jobs, jobValues, i, id, value);
        GameObjectPtr feeder = manager->ObjectOrNull(id);
        amount = 0.0f;
        if (!feeder || !feeder->TestBool(FEEDER) || CanSatisfyNeed(object, feeder, kNeedWork, amount) == 0 ||
            !(KeeperFloatOr(feeder, DECAY, 0.0f) >= 1.0f) || !IsObjectInInfluence(object, feeder))
        {
            return GameObjectPtr();
        }
        return feeder;
    };

    // Empty feeders whose food no building produces.
    bool lacksFood = false;
    for (std::size_t i = 0; i < 3; ++i)
    {
        float amount = 0.0f;
        const float* value = nullptr;
        std::uint32_t id = 0;
        const GameObjectPtr feeder = emptyFeederAt(i, amount, value, id);
        const NeedCode need = feeder ? KeeperFirstFoodNeed(feeder) : 0;
        GameObjectPtr producer;
        if (need == 0 || KeeperIsFreeFood(need) || FindBestFoodOffer(need, producer) != 0.0f)
        {
            continue;
        }
        lacksFood = true;
        if (ReportStaffProblem(object, "empty" + NeedCodes::GetName(need), feeder, maximum, count))
        {
            return;
        }
    }

    // Empty feeders the keeper could fill but cannot reach, and no colleague can.
    for (std::size_t i = 0; i < 3; ++i)
    {
        float amount = 0.0f;
        const float* value = nullptr;
        std::uint32_t id = 0;
        const GameObjectPtr feeder = emptyFeederAt(i, amount, value, id);
        if (!feeder || !(amount > 0.5f) || !value || *value != 0.0f ||
            IsJobCoveredByColleague(object, id, StaffJobList::Objects))
        {
            continue;
        }
        if (ReportStaffProblem(object, "blockedfeeder", feeder, maximum, count))
        {
            return;
        }
    }

    if (!lacksFood)
    {
        PostStaffHappy(object, maximum);
    }
}
