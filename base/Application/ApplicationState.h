#pragma once
// A named application state hosted by the application's state machine (main menu, in game,
// ...). The game registers its states; the application ticks, leaves and enters them.
#include <string>

class ApplicationState
{
public:
    explicit ApplicationState(const std::string& name) : m_name(name) {}
    virtual ~ApplicationState() = default;

    virtual void Update() {}
    virtual void Enter(const std::string& previous) { (void)previous; }
    virtual void Leave(const std::string& next, bool unload)
    {
        (void)next;
        (void)unload;
    }
    virtual int GetEnterLoadSteps() const { return 0; }
    virtual int GetLeaveLoadSteps() const { return 0; }
    virtual void Shutdown() {}
    virtual void SetLocation(const std::wstring& location) { m_location = location; }

    const std::string& GetName() const { return m_name; }
    const std::wstring& GetLocation() const { return m_location; }

private:
    std::string m_name;
    std::wstring m_location;
};
