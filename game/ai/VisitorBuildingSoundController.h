#pragma once
// A building's sound that follows its crowd ("visitorbuildingsound"): nearly empty it stands
// (110), fuller it switches through idle1 to idle3 (440-442), each with the building's own sound.
// Serves the building itself or an object that belongs to one.
#include "base/GameObject/GameObjectPtr.h"
#include "base/GameObject/VariableTypes.h"
#include "base/ai/AIController.h"

#include <cstdint>

class VisitorBuildingSoundController : public AIController
{
public:
    ~VisitorBuildingSoundController() override = default;

    // Starts the sound of the current animation; true.
    bool AttachObject(const GameObjectPtr& object) override;
    void UpdateObject(const GameObjectPtr& object) override;

    // The animation for n visitors in a building of that capacity.
    static AnimCode CrowdAnimation(std::int32_t visitors, std::int32_t capacity);
};

// Visitors in or on the building: its INTERACTORCOUNT, the taken seats of its linked vehicles and
// of the vehicles below it that stand in the station (198 or 109).
std::int32_t BuildingOccupancy(const GameObjectPtr& building);
// Stops the old animation's looping sound and plays the new one's; nothing when they are equal.
void SwitchBuildingSound(AnimCode oldAnimation, const GameObjectPtr& object, AnimCode newAnimation);
