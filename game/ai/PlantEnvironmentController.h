#pragma once
// The "plantenvironment" controller: how well a plant's surroundings suit it. Each update rates
// the ground, the temperature, the irrigation and the water depth at the plant against the
// plant's ranges, sets the flags that tell on which side a factor fails, and folds the factors
// into SATISFACTION, which the plant's decay reads. Every value lives in the plant's variables;
// a step runs only when the plant carries its output, and leaves a null handle alone.
#include "base/GameObject/GameObjectPtr.h"
#include "base/ai/AIController.h"

class PlantEnvironmentController : public AIController
{
public:
    // Reports, in the debug log, a water-depth range without SATWATERDEPTH and a minimum depth
    // without LOWWATERDEPTH; the plant stays attached either way.
    bool AttachObject(const GameObjectPtr& object) override;
    // The five steps below, in this order.
    void UpdateObject(const GameObjectPtr& object) override;

    // SATGROUND and SOFTGROUND from the hardness of the plant's terrain cell.
    static void UpdateGround(const GameObjectPtr& plant);
    // SATTEMPERATURE and LOWTEMPERATURE from the weather, eased by snow (too warm) and open
    // heaters or coolers reaching the plant's cell.
    static void UpdateTemperature(const GameObjectPtr& plant);
    // SATIRRIGATION: 1 - DEHYDRATION on a dry cell, else 1.
    static void UpdateIrrigation(const GameObjectPtr& plant);
    // SATWATERDEPTH, LOWWATERDEPTH and the water plant's stand animation.
    static void UpdateWaterDepth(const GameObjectPtr& plant);
    // SATISFACTION: each factor below one half halves it in proportion; a disease zeroes it.
    static void UpdateSatisfaction(const GameObjectPtr& plant);
};
