#pragma once
// The veterinarian ("veterinaryai"): the staff kind that treats sick animals and sterilises animals
// the player names. A treatment lays the animal down, tops up its low food, drink and rest and
// cures it once the healing time is over, when the veterinarian has the disease's cure skill.
#include "base/GameObject/GameObjectPtr.h"
#include "base/GameObject/VariableTypes.h"
#include "game/ai/StaffAIController.h"

#include <cstdint>
#include <string>

class VeterinaryAIController : public StaffAIController
{
public:
    static constexpr AnimCode kAnimSterilize = 337;
    // The healing time when the veterinarian has no "timeheal".
    static constexpr float kDefaultHealTime = 10.0f;
    static constexpr float kWaitTime = 20.0f;

    VeterinaryAIController() = default;
    ~VeterinaryAIController() override = default;

    // A healing animation at its end is kept: the veterinarian stays at the patient.
    void ChooseIdleAnimation(const GameObjectPtr& object, std::int32_t& animation) override;
    // 302 for every treatable animal (amount 1 when it is ill with a disease this veterinarian can
    // cure, else 0); 0 for anything else.
    AnimCode CanSatisfyNeed(const GameObjectPtr& object, const GameObjectPtr& interactor, NeedCode need,
                            float& amount) override;
    // The player's request: healing a curable animal (score 1), or sterilising a treatable animal
    // that has STERILE and is not sterile yet (score 1).
    bool RateJobTarget(const GameObjectPtr& object, const GameObjectPtr& target, float value, float& score) override;
    // Curable animals of the first three entries of the animal list that cannot be reached.
    void UpdateStatusMessages(const GameObjectPtr& object, std::int32_t maximum) override;
    // Waiting, and healing: the patient's low needs topped up, then the cure after the healing time.
    bool ApplyWork(const GameObjectPtr& object, const GameObjectPtr& job) override;
    // The first-aid rucksack and the syringe for healing on land.
    void EquipItems(const GameObjectPtr& object, AnimCode animation) override;

    // Not being removed, active, an animal and not indoors.
    static bool IsTreatable(const GameObjectPtr& animal);
    // The animal's disease has a cure and the veterinarian has its skill.
    static bool CanCure(const GameObjectPtr& vet, const GameObjectPtr& animal);
    // Raises rest and the food and drink needs at or below one half by 0.1 (milk only, for an
    // animal that still suckles).
    static void TopUpNeeds(const GameObjectPtr& animal);
};
