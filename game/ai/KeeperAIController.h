#pragma once
// The keeper ("keeperai"): the staff kind that looks after animals and their installations. It
// fills feeders from the park's food production, cleans away dung, feeds young animals with milk
// and strokes animals that lack sympathy; everything else is the staff member's work cycle.
#include "base/GameObject/GameObjectPtr.h"
#include "base/GameObject/VariableTypes.h"
#include "game/ai/StaffAIController.h"

#include <cstdint>

class KeeperAIController : public StaffAIController
{
public:
    // The keeper's work animations.
    static constexpr AnimCode kAnimFill = 300;
    static constexpr AnimCode kAnimWaterFill = 324;
    static constexpr AnimCode kAnimClean = 301;

    KeeperAIController() = default;
    ~KeeperAIController() override = default;

    // Feeders (300; more than half empty ones count), dung (301), animals for milk (424) or
    // stroking (412); 0 for anything else.
    AnimCode CanSatisfyNeed(const GameObjectPtr& object, const GameObjectPtr& interactor, NeedCode need,
                            float& amount) override;
    // The player's request: the job's value in the keeper's need-53 lists, when the keeper has the
    // skill and the object is such a job.
    bool RateJobTarget(const GameObjectPtr& object, const GameObjectPtr& target, float value, float& score) override;
    // Blocked animals, empty feeders without a producer, blocked feeders; "happy" unless a feeder
    // lacked its food.
    void UpdateStatusMessages(const GameObjectPtr& object, std::int32_t maximum) override;
    // Waiting, filling (with the food object created on the first update), cleaning in steps of
    // 0.3, milk feeding and stroking.
    bool ApplyWork(const GameObjectPtr& object, const GameObjectPtr& job) override;
    // The rucksack of the feeder's food, the dung rucksack and vacuum, the milk rucksack and bottle.
    void EquipItems(const GameObjectPtr& object, AnimCode animation) override;

    // One update of filling a feeder's food object: at most a fifth of a load, charged to the
    // best producer (water and milk are free); true while the filling goes on.
    bool FillFeederStep(const GameObjectPtr& staff, const GameObjectPtr& food);
    // The largest amount of the food need that a food production building can give now, and that
    // building (none and 0 when none offers it; ties keep the first found).
    static float FindBestFoodOffer(NeedCode need, GameObjectPtr& producer);
};
