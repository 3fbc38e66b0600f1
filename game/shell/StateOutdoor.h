#pragma once
// The open world, "outdoor": a location state (its location comes with the request) that puts
// up the inventory, command ring, deposit, front menu and radar map and follows the player's
// actor with the camera.
#include "base/Application/LocationState.h"

class StateOutdoor : public LocationState
{
public:
    StateOutdoor();
    ~StateOutdoor() override;

    void OnLocationEntered(const std::string& previousStateName, bool locationChanged) override;
    void OnLocationLeft(const std::string& nextStateName) override;
};

// The state singleton: made on first use and deleted by the shutdown registry.
StateOutdoor* STATEOUTDOOR();
