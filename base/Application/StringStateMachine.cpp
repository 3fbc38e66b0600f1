/*
 * Carries a requested state name through to a change in the next Update: the deriving class may
 * refuse, then leaves the old state and enters the new one. All three names start equal, so
 * without a request Update just runs the initial state and never enters it.
 */
#include "base/Application/StringStateMachine.h"

#include "base/utils/LogFormat.h"

#include <chrono>

namespace
{
ErrorImpl* StateLog()
{
    ErrorImpl* log = ERROR();
    log->SetSource("Source\\StringStateMachine", static_cast<std::uint32_t>(__LINE__));
    return log;
}
} // namespace

StringStateMachine::StringStateMachine(const std::string& initialState)
    : m_current(initialState), m_previous(initialState), m_requested(initialState)
{
}

bool StringStateMachine::OnStateChanging(const std::string&, const std::string&)
{
    return true;
}

bool StringStateMachine::OnStateChanged(const std::string&, const std::string&)
{
    return true;
}

void StringStateMachine::RequestState(const std::string& name, bool force)
{
    // Only the latest request before an Update counts.
    m_requested = name;
    m_force = force;
}

void StringStateMachine::Update()
{
    // Force lets a state be left and entered again under its own name.
    if (m_requested == m_current && !m_force)
    {
        UpdateState();
        return;
    }
    // Requests made during the change (from EnterState, say) must survive until the next update.
    const std::string target = m_requested;
    LogConsoleString(StateLog(), L"Perform state change to state #", target);
    const auto start = std::chrono::steady_clock::now();
    // A veto drops the request, and this Update ends without calling UpdateState.
    if (!OnStateChanging(target, m_current))
    {
        LogConsoleString(StateLog(), L"Perform state change to state # failed", target);
        m_requested = m_current;
        return;
    }
    // During ExitState the current name is still the old one; during EnterState it is already the
    // new one.
    m_previous = m_current;
    ExitState(m_previous, target);
    m_current = target;
    EnterState(target, m_previous);
    OnStateChanged(target, m_previous);
    m_force = false;
    LogConsoleString(StateLog(), L"Perform state change to state # succeed", target);
    const float seconds = std::chrono::duration<float>(std::chrono::steady_clock::now() - start).count();
    LogConsoleFloat(StateLog(), L"State - changed state/location in # s", seconds);
    UpdateState();
}

// Runs only the exit half of a change, with an empty target name; a veto restores the request.
void StringStateMachine::LeaveCurrentState()
{
    m_requested.clear();
    if (!OnStateChanging(m_requested, m_current))
    {
        LogConsoleString(StateLog(), L"Perform state change to state # failed", m_requested);
        m_requested = m_current;
        return;
    }
    m_previous = m_current;
    ExitState(m_previous, std::string());
}
