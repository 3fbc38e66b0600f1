#pragma once
// Switches between states known only by name. A change is requested at any time and carried
// out at the next Update, so a state never changes in the middle of a frame's work; what the
// states are is left to the deriving class.
#include <string>

class StringStateMachine
{
public:
    explicit StringStateMachine(const std::string& initialState);
    virtual ~StringStateMachine() = default;

    virtual void UpdateState() = 0;
    virtual void ExitState(const std::string& from, const std::string& to) = 0;
    virtual void EnterState(const std::string& to, const std::string& from) = 0;
    // Veto hook asked before a change; false keeps the current state.
    virtual bool OnStateChanging(const std::string& to, const std::string& from);
    virtual bool OnStateChanged(const std::string& to, const std::string& from);

    void RequestState(const std::string& name, bool force);
    void Update();
    void LeaveCurrentState();

    const std::string& GetCurrentStateName() const { return m_current; }
    const std::string& GetPreviousStateName() const { return m_previous; }
    const std::string& GetRequestedStateName() const { return m_requested; }
    bool IsForced() const { return m_force; }

private:
    std::string m_current;
    std::string m_previous;
    std::string m_requested;
    bool m_force = false;
};
