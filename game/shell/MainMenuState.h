#pragma once
#include "base/Application/ApplicationState.h"

// The front end the program starts in.
class MainMenuState : public ApplicationState
{
public:
    MainMenuState();

    void Enter(const std::string& previous) override;
    void Leave(const std::string& next, bool unload) override;
    void Update() override;

    std::uint32_t GetTickCount() const { return m_ticks; }

private:
    std::uint32_t m_ticks = 0;
};
