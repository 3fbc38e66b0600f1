/*
 * Logs each entering and leaving of the "mainmenu" state and counts its updates in between. Enter
 * sets the count back to zero, so GetTickCount gives the updates since the latest entry.
 */
#include "game/shell/MainMenuState.h"

#include "base/utils/LogFormat.h"
#include "base/utils/Singleton.h"

MainMenuState* STATEMAINMENU()
{
    return AccessSingleton<MainMenuState>();
}

MainMenuState::MainMenuState() : LocationState("mainmenu") {}

MainMenuState::~MainMenuState()
{
    ReleaseSingleton(this);
}

void MainMenuState::Enter(const std::string& previous)
{
    m_ticks = 0;
    LogConsoleString(LOGSOURCE(), L"Main menu entered from state #", previous);
}

void MainMenuState::Leave(const std::string& next, bool)
{
    LogConsoleString(LOGSOURCE(), L"Main menu left for state #", next);
}

void MainMenuState::Update()
{
    ++m_ticks;
}
