#pragma once
// A room of a location, "room" (the location comes with the request): the inventory over the
// room, the avatar at the entrance "dressingroom", the "camphut" building selected, the camera
// "dressingroom", no ground, and a double click that takes the player through a portal.
#include "base/Application/LocationState.h"

#include <cstdint>
#include <functional>

struct EventData;

class StateRoom : public LocationState
{
public:
    StateRoom();
    ~StateRoom() override;

    void OnLocationEntered(const std::string& previousStateName, bool locationChanged) override;
    void OnLocationLeft(const std::string& nextStateName) override;
    // A double click on a portal takes the player through it, but not online (client or
    // service) nor during a replay. Never consumes the click.
    bool OnDoubleClicked(const EventData& event);

    // The object drawn front-most at a screen point (0: none), picked by colour with the scene
    // brought up to date; tests put in their own.
    static std::function<std::uint32_t(std::int32_t x, std::int32_t y)> pickFrontObject;
};

inline constexpr const char* kRoomDoubleClickListener = "StateRoom::OnDoubleClicked";

// The state singleton: made on first use and deleted by the shutdown registry.
StateRoom* STATEROOM();
