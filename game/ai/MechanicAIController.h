#pragma once
// The mechanic ("mechanicai"): the staff kind that repairs rides, entertainments, decorations and
// services (waste containers excepted), also when it meets a building through one of its doors.
// Wear below a fifth is not worth the walk; a broken-down object counts ten times. No skill needed.
#include "base/GameObject/GameObjectPtr.h"
#include "base/GameObject/VariableTypes.h"
#include "game/ai/StaffAIController.h"

#include <cstdint>

class MechanicAIController : public StaffAIController
{
public:
    static constexpr AnimCode kAnimRepair = 307;
    // Wear below this is no job.
    static constexpr float kWearThreshold = 0.2f;
    // What one work update takes off the wear.
    static constexpr float kRepairStep = 0.1f;

    MechanicAIController() = default;
    ~MechanicAIController() override = default;

    // 307 for an active repairable object with DECAY (a door stands for its building), with the
    // wear as amount from 0.2 on and ten times that from 1.0 on; 0 for anything else.
    AnimCode CanSatisfyNeed(const GameObjectPtr& object, const GameObjectPtr& interactor, NeedCode need,
                            float& amount) override;
    // The player's request: the job's amount when it is worth a repair.
    bool RateJobTarget(const GameObjectPtr& object, const GameObjectPtr& target, float value, float& score) override;
    // At most one problem per call: a broken-down ride, else a broken-down service, of the first
    // three entries of the work list that cannot be reached; "happy" when there was none.
    void UpdateStatusMessages(const GameObjectPtr& object, std::int32_t maximum) override;
    // Takes 0.1 off the wear; true until it reaches 0.
    bool ApplyWork(const GameObjectPtr& object, const GameObjectPtr& job) override;
    // The toolbox rucksack and the tool, on the way through a door and while repairing.
    void EquipItems(const GameObjectPtr& object, AnimCode animation) override;

    // A ride or entertainment, a decoration, or a service that is no waste container.
    static bool IsRepairableKind(const GameObjectPtr& object);
};
