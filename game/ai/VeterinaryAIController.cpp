#include "game/ai/VeterinaryAIController.h"

#include "base/GameObject/AnimCodes.h"
#include "base/GameObject/FindValue.h"
#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/GameObject/NeedCodes.h"
#include "base/utils/Singleton.h"
#include "game/ai/AnimalAIController.h"
#include "game/ai/AppAI.h"
#include "game/ai/StaffSkills.h"
#include "game/objects/AppGameObject.h"
#include "game/objects/AppGameObjectNeeds.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace
{
constexpr NeedCode kVetNeedRest = 10;
constexpr float kVetTopUpLimit = 0.5f;
constexpr float kVetTopUpStep = 0.1f;

bool VetIsFoodOrDrinkNeed(NeedCode need)
{
    return (need >= 16 && need <= 32) || need == 36 || need == 37 || (need >= 54 && need <= 68);
}

AnimCode VetRunningAnimation(const GameObjectPtr& staff)
{
    const AnimCode* animation = FindValue<VariableMap::AnimCode>(*staff, ANIMATION);
    return animation ? *animation : 0;
}

float VetFloatOr(const GameObjectPtr& object, KeyId key, float fallback)
{
    const float* value = key != 0 ? FindValue<VariableMap::Float>(*object, key) : nullptr;
    return value ? *value : fallback;
}

const std::string* VetDiseaseOf(const GameObjectPtr& animal)
{
    const std::string* disease = FindValue<VariableMap::String>(*animal, DISEASE);
    return disease && !disease->empty() ? disease : nullptr;
}
} // namespace

bool VeterinaryAIController::IsTreatable(const GameObjectPtr& animal)
{
    return animal && animal->TestBool(ACTIVE) && animal->TestBool(ANIMAL) && !AppGameObject::GetAIState(animal) &&
           !animal->TestBool(INDOOR);
}

bool VeterinaryAIController::CanCure(const GameObjectPtr& vet, const GameObjectPtr& animal)
{
    const std::string* disease = VetDiseaseOf(animal);
    std::string cure;
    return disease && APPAI()->GetDiseaseCure(*disease, cure) && !cure.empty() && HasActiveSkill(vet, cure);
}

void VeterinaryAIController::TopUpNeeds(const GameObjectPtr& animal)
{
    const std::vector<NeedCode>* needs = FindValue<VariableMap::NeedCodeList>(*animal, NEEDLIST);
    if (!needs)
    {
        return;
    }
    const bool suckling = AnimalAIController::IsSuckling(animal);
    for (const NeedCode need : *needs)
    {
        const bool care = need == kVetNeedRest || (suckling ? need == kNeedMilk : VetIsFoodOrDrinkNeed(need));
        const KeyId key = care ? NeedCodes::GetKey(NeedKey::Sat, need) : 0;
        float* value = key != 0 ? FindValue<VariableMap::Float>(*animal, key) : nullptr;
        if (value && *value <= kVetTopUpLimit)
        {
            *value = std::min(*value + kVetTopUpStep, 1.0f);
            animal->SetChanged<VariableMap::Float>(key);
        }
    }
}

void VeterinaryAIController::ChooseIdleAnimation(const GameObjectPtr& object, std::int32_t& animation)
{
    if (animation == kAnimHeal || animation == kAnimWaterHeal)
    {
        return;
    }
    StaffAIController::ChooseIdleAnimation(object, animation);
}

AnimCode VeterinaryAIController::CanSatisfyNeed(const GameObjectPtr& object, const GameObjectPtr& interactor, NeedCode,
                                                float& amount)
{
    amount = 0.0f;
    if (!object || !IsTreatable(interactor))
    {
        return 0;
    }
    if (CanCure(object, interactor))
    {
        amount = 1.0f;
    }
    return kAnimHeal;
}

bool VeterinaryAIController::RateJobTarget(const GameObjectPtr& object, const GameObjectPtr& target, float value,
                                           float& score)
{
    score = 0.0f;
    if (!object || !target)
    {
        return false;
    }
    const AnimCode animation = std::isfinite(value) ? static_cast<AnimCode>(value) : 0;
    if (animation == kAnimHeal)
    {
        return CanSatisfyNeed(object, target, kNeedWork, score) != 0 && score > 0.0f;
    }
    if (animation == kAnimSterilize && IsTreatable(target) && target->HasBool(STERILE) && !target->TestBool(STERILE))
    {
        score = 1.0f;
        return true;
    }
    return false;
}

bool VeterinaryAIController::ApplyWork(const GameObjectPtr& object, const GameObjectPtr& job)
{
    if (!object)
    {
        return false;
    }
    switch (VetRunningAnimation(object))
    {
    case kAnimWait:
    case kAnimWaterWait:
        return VetFloatOr(object, MOVETIME, 0.0f) < kWaitTime;
    case kAnimHeal:
    case kAnimWaterHeal:
    {
        if (!job || !job->TestBool(ANIMAL) || AppGameObject::GetAIState(job))
        {
            return false;
        }
        TopUpNeeds(job);
        if (!VetDiseaseOf(job) || !CanCure(object, job))
        {
            return false;
        }
        const float healTime =
            VetFloatOr(object, AnimCodes::GetParameterKey(AnimParameterKey::Time, kAnimHeal), kDefaultHealTime);
        // A time that is no number ends the healing rather than keeping the veterinarian for ever.
        if (healTime > VetFloatOr(object, MOVETIME, 0.0f))
        {
            return true;
        }
        *FindValue<VariableMap::String>(*job, DISEASE) = std::string();
        job->SetChanged<VariableMap::String>(DISEASE);
        return false;
    }
    default:
        return false;
    }
}

void VeterinaryAIController::EquipItems(const GameObjectPtr& object, AnimCode animation)
{
    const bool heal = animation == kAnimHeal;
    EquipStaffTools(object, heal ? "rucksack_firstaid" : "", heal ? "syringe" : "", "VeterinaryAI");
}

void VeterinaryAIController::UpdateStatusMessages(const GameObjectPtr& object, std::int32_t maximum)
{
    if (!object)
    {
        return;
    }
    ClearStaffStatus(object, maximum);
    const std::vector<std::uint32_t>* ids = FindValue<VariableMap::ULongList>(*object, LISTWORKACTOR);
    const std::vector<float>* values = FindValue<VariableMap::FloatList>(*object, LISTWORKACTORVALUE);
    GameObjectManager* manager = GAMEOBJECTMANAGER();
    std::int32_t count = 0;
    for (std::size_t i = 0; ids && i < ids->size() && i < 3; ++i)
    {
        const GameObjectPtr animal = manager->ObjectOrNull((*ids)[i]);
        float amount = 0.0f;
        if (!animal || CanSatisfyNeed(object, animal, kNeedWork, amount) == 0 || !(amount > 0.0f) ||
            !IsObjectInInfluence(object, animal) || !values || i >= values->size() || (*values)[i] != 0.0f ||
            IsJobCoveredByColleague(object, animal->GetId(), StaffJobList::Animals))
        {
            continue;
        }
        if (ReportStaffProblem(object, "blockedanimal", animal, maximum, count))
        {
            return;
        }
    }
    PostStaffHappy(object, maximum);
}
