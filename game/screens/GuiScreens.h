#pragma once
// The game's screens as a whole: each screen registers under its name with the way it hides, so
// that the state changes can hide some of them by name or all at once. So far the notice screen
// registers itself ("notice"); every later screen adds itself in InitGuiScreens.
#include <functional>
#include <string>
#include <utility>
#include <vector>

class GuiScreens
{
public:
    using HideScreen = std::function<void()>;

    GuiScreens() = default;
    virtual ~GuiScreens();
    GuiScreens(const GuiScreens&) = delete;
    GuiScreens& operator=(const GuiScreens&) = delete;

    // A screen registered again under its name replaces its entry.
    void Register(const std::string& name, HideScreen hide);
    // False when no screen of that name is registered.
    bool Hide(const std::string& name);
    void HideAll();
    bool IsRegistered(const std::string& name) const;

private:
    std::vector<std::pair<std::string, HideScreen>> m_screens;
};

GuiScreens* GUISCREENS();

// Creates and registers every game screen; false when one cannot be made.
bool InitGuiScreens();
void HideAllGuiScreens();
