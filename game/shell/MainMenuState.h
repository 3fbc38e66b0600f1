#pragma once
#include "base/Application/LocationState.h"

#include <cstdint>

// The front end the program starts in. It does its own entering and leaving (no location file).
class MainMenuState : public LocationState
{
public:
    MainMenuState();
    ~MainMenuState() override;

    void Enter(const std::string& previous) override;
    void Leave(const std::string& next, bool unload) override;
    void Update() override;

    std::uint32_t GetTickCount() const { return m_ticks; }
    // Set when a location request returns to the main menu asking for the campaign menu (a
    // restart or the way home from a park); the next entry reads it.
    bool openCampaignMenu = false;

private:
    std::uint32_t m_ticks = 0;
};

// The state singleton: made on first use and deleted by the shutdown registry.
MainMenuState* STATEMAINMENU();
