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
    // Set when a location request returns to the main menu with its flag (a restart or the way
    // home from a park); the next entry reads it.
    void SetEnteredWithFlag(bool flag) { m_enteredWithFlag = flag; }
    bool IsEnteredWithFlag() const { return m_enteredWithFlag; }

private:
    std::uint32_t m_ticks = 0;
    bool m_enteredWithFlag = false;
};
