#pragma once
// The airport, "airport" (location "airport_public" unless the request names another): the
// inventory buttons, command ring and deposit, and the camera on the player's actor.
#include "base/Application/LocationState.h"

class StateAirport : public LocationState
{
public:
    StateAirport();
    ~StateAirport() override;

    void OnLocationEntered(const std::string& previousStateName, bool locationChanged) override;
    void OnLocationLeft(const std::string& nextStateName) override;
};

// The state singleton: made on first use and deleted by the shutdown registry.
StateAirport* STATEAIRPORT();
