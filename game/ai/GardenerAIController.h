#pragma once
// The gardener ("gardenerai"): the staff kind that waters the park. Its jobs are dry lawn cells
// (the lawn's environment object) and the ground under dry plants; one work update waters the
// job's cell and its up to eight neighbours by the gardener's watering speed.
#include "base/GameObject/GameObjectPtr.h"
#include "base/GameObject/VariableTypes.h"
#include "game/ai/StaffAIController.h"

#include <cstdint>

class GardenerAIController : public StaffAIController
{
public:
    static constexpr AnimCode kAnimIrrigate = 305;
    // The id of the environment object that stands for every lawn cell.
    static constexpr std::uint32_t kLawnObjectId = static_cast<std::uint32_t>(-7);

    GardenerAIController() = default;
    ~GardenerAIController() override = default;

    // Lawn below a quarter irrigated (1 - irrigation) and plants on ground below half irrigated
    // ((1 - irrigation) x 10 + DEHYDRATION x 100), each with its skill; 305 for either, else 0.
    AnimCode CanSatisfyNeed(const GameObjectPtr& object, const GameObjectPtr& interactor, NeedCode need,
                            float& amount) override;
    // The player's request: lawn that is not fully irrigated, or a plant on completely dry ground,
    // rated by the gardener's work list.
    bool RateJobTarget(const GameObjectPtr& object, const GameObjectPtr& target, float value, float& score) override;
    // Dry plants of the first three entries of the work list that cannot be reached.
    void UpdateStatusMessages(const GameObjectPtr& object, std::int32_t maximum) override;
    // Waters the 3 x 3 block around the job's cell; true until every cell of it is full.
    bool ApplyWork(const GameObjectPtr& object, const GameObjectPtr& job) override;
    // The jerrycan rucksack and the water gun for watering.
    void EquipItems(const GameObjectPtr& object, AnimCode animation) override;

    // The surface record's irrigation of a valid terrain cell; null for any other index.
    static float* CellIrrigation(std::int32_t cell);
};
