#pragma once
// A named application state hosted by the application's state machine (main menu, in game,
// ...). The game registers its states; the application ticks, leaves and enters them. The
// virtual operations keep their order: states of other modules derive from this base.
#include <string>

class ApplicationState
{
public:
    explicit ApplicationState(const std::string& name) : m_name(name) {}

    // Once per tick while the state is current.
    virtual void Update() {}
    virtual void Enter(const std::string& previousStateName) = 0;
    // The flag asks the state to unload what it loaded (the application always passes true).
    virtual void Leave(const std::string& nextStateName, bool unload) = 0;
    // The load-bar steps that entering and leaving add to a change; the defaults match the
    // three steps of a location state's change that reloads (two entering, one leaving).
    virtual int GetEnterLoadSteps() const { return 2; }
    virtual int GetLeaveLoadSteps() const { return 1; }
    // When the application shuts its states down.
    virtual void Shutdown() {}
    // A state without a location ignores it.
    virtual void SetLocation(const std::wstring& location) { (void)location; }
    virtual ~ApplicationState() = default;

    const std::string& GetName() const { return m_name; }

private:
    std::string m_name;
};
