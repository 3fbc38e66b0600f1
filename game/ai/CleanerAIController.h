#pragma once
// The cleaner ("cleanerai"): the staff kind that picks up the litter lying in the park and empties
// the waste containers. The job search, the walk and the work cycle are the staff member's; this
// kind says which objects are its jobs, what one work step does and which tools it carries.
#include "base/GameObject/GameObjectPtr.h"
#include "base/GameObject/VariableTypes.h"
#include "game/ai/StaffAIController.h"

#include <cstdint>

class CleanerAIController : public StaffAIController
{
public:
    static constexpr AnimCode kAnimClean = 301;
    static constexpr AnimCode kAnimEmpty = 308;
    // Seconds of the clean animation before the litter is gone.
    static constexpr float kCleanTime = 3.0f;
    // What one work step takes out of a waste container.
    static constexpr float kEmptyStep = 0.2f;

    CleanerAIController() = default;
    ~CleanerAIController() override = default;

    // Litter (301) and waste containers (308); 0 for anything else or an inactive object. The
    // litter counts double for a cleaner of a building (PARENTID 0 against another id), else by
    // how fresh the cleaner is; a container only once it is at most a fifth emptied.
    AnimCode CanSatisfyNeed(const GameObjectPtr& object, const GameObjectPtr& interactor, NeedCode need,
                            float& amount) override;
    // The player's request: the job's value in the cleaner's work list.
    bool RateJobTarget(const GameObjectPtr& object, const GameObjectPtr& target, float value, float& score) override;
    // Up to three blocked jobs of the work list, then "happy" when the limit was not reached.
    void UpdateStatusMessages(const GameObjectPtr& object, std::int32_t maximum) override;
    // Litter goes after three seconds of cleaning; a container empties by a fifth per update.
    bool ApplyWork(const GameObjectPtr& object, const GameObjectPtr& job) override;
    // The garbage rucksack, with the vacuum for litter.
    void EquipItems(const GameObjectPtr& object, AnimCode animation) override;
};
