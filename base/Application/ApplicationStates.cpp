// The application's hosting of the game's named states: the map, the tick, and the leave and
// enter halves of a change, which share one load-bar count.
#include "base/Application/Application.h"
#include "base/Application/ApplicationHooks.h"
#include "base/Application/StateLoadBar.h"
#include "base/utils/LogFormat.h"

namespace
{
} // namespace

bool Application::DoStateTickWithEventSys(const EventData&)
{
    StringStateMachine::Update();
    return false;
}

void Application::AddState(ApplicationState* state)
{
    if (state)
    {
        m_states[state->GetName()] = state;
    }
}

ApplicationState* Application::GetState(const std::string& name) const
{
    auto it = m_states.find(name);
    return it == m_states.end() ? nullptr : it->second;
}

void Application::UpdateState()
{
    if (ApplicationState* state = GetState(GetCurrentStateName()))
    {
        m_reportedUnknownState.clear();
        state->Update();
        return;
    }
    // Once per stay in an unknown state: fifty lines a second would bury the log.
    if (m_reportedUnknownState != GetCurrentStateName())
    {
        m_reportedUnknownState = GetCurrentStateName();
        LogConsoleString(LOGSOURCE(), L"Unknown State # ticked", m_reportedUnknownState);
    }
}

void Application::ExitState(const std::string& from, const std::string& to)
{
    ApplicationState* state = GetState(from);
    if (!state)
    {
        return;
    }
    const StateLoadBar::Access loadBar = StateLoadBar::Take();
    if (loadBar == StateLoadBar::Access::missing)
    {
        return;
    }
    // One count for the whole change: the enter half only begins one when none runs.
    int steps = state->GetLeaveLoadSteps();
    if (ApplicationState* next = GetState(to))
    {
        steps += next->GetEnterLoadSteps();
    }
    if (loadBar == StateLoadBar::Access::present && steps > 0)
    {
        StateLoadBar::Begin(steps);
    }
    state->Leave(to, true);
}

void Application::EnterState(const std::string& to, const std::string& from)
{
    ApplicationState* state = GetState(to);
    if (!state)
    {
        // The bar the leave half began would cover the screen until the next change.
        if (StateLoadBar::IsRunning())
        {
            StateLoadBar::Close();
        }
        return;
    }
    const StateLoadBar::Access loadBar = StateLoadBar::Take();
    if (loadBar == StateLoadBar::Access::missing)
    {
        return;
    }
    const bool withBar = loadBar == StateLoadBar::Access::present;
    if (withBar && !StateLoadBar::IsRunning() && state->GetEnterLoadSteps() > 0)
    {
        StateLoadBar::Begin(state->GetEnterLoadSteps());
    }
    state->Enter(from);
    if (withBar)
    {
        StateLoadBar::Close();
    }
    SetCursorShape(WindowProcHooks::kCursorNormal, false);
}

void Application::ShutdownStates()
{
    for (auto& entry : m_states)
    {
        entry.second->Shutdown();
    }
    m_states.clear();
}
