#pragma once
// A ride whose vehicles hang below their home ("mountedvehiclehome"): carts, boats or animals that
// carry seated visitors round a fixed course. The home's ANIMATION is the ride's state (109 stop,
// 110 stand, 198 waiting in the station, 411 laps, 413 drive out and back); its clock TIME runs
// over MAXTIME per course. The controller switches the states, hands them to the vehicles (one
// after another when SEQUENCED), keeps their sounds in step and derives the riders' motion.
#include "base/GameObject/GameObjectPtr.h"
#include "base/GameObject/VariableTypes.h"
#include "base/ai/AIController.h"

#include <cstdint>
#include <set>

class MountedVehicleHomeController : public AIController
{
public:
    ~MountedVehicleHomeController() override = default;

    void UpdateObject(const GameObjectPtr& home) override;

    // The clock advance of this update, ramped up over the starting time and down over the
    // braking time (both shortened alike when they do not fit into the state).
    float ComputeRideAdvance(const GameObjectPtr& home, float braking, float starting, float speed) const;
    // Switches the home and its vehicles to the state (413 only for a sequenced ride of several).
    static void SetHomeState(const GameObjectPtr& home, AnimCode state, const std::set<std::uint32_t>& vehicles);
    static bool AnyVehicleOccupied(const std::set<std::uint32_t>& vehicles);
    static void UpdateVehicleMotion(const std::set<std::uint32_t>& vehicles, const GameObjectPtr& home);
    // The home's descendants with a VEHICLE variable, by id.
    static void CollectVehicles(const GameObjectPtr& home, std::set<std::uint32_t>& vehicles);

private:
    void StateStep(const GameObjectPtr& home, const std::set<std::uint32_t>& vehicles);
};
