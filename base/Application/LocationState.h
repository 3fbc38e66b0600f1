#pragma once
// A state that hosts a location file: entering loads the location (unless the previous state
// hosts the same one, when the user and the avatar are carried over instead), gives the arrival
// quest and takes the "master" camera; leaving saves the user when the location changes. It
// also remembers, per location, the portals through which the player left, so that the way back
// places the player at the right one. The game's services are reached through the application's
// hooks (StateHooks).
#include "base/Application/ApplicationState.h"

#include <cstdint>
#include <string>
#include <unordered_map>

class Application;

class LocationState : public ApplicationState
{
public:
    explicit LocationState(const std::string& name);

    void Enter(const std::string& previousStateName) override;
    void Leave(const std::string& nextStateName, bool unload) override;
    // A text holding ".loc" is the file path (the name becomes its lower-cased file title);
    // any other text is the name, and the path is the text + ".loc". An empty text empties the
    // name and keeps the path.
    void SetLocation(const std::wstring& location) override;

    // The quest given to the user when entering next ends.
    virtual void SetTargetLocation(const std::wstring& name);
    ~LocationState() override;
    // At the end of entering (locationChanged: the location was loaded) and at the start of
    // leaving; a derived state shows its screens and aims its camera here.
    virtual void OnLocationEntered(const std::string& previousStateName, bool locationChanged);
    virtual void OnLocationLeft(const std::string& nextStateName);

    // Whether a change between the two states changes the location: false only when both are
    // registered location states, two different objects, with equal location names.
    static bool IsLocationChange(const std::string& stateName, const std::string& otherStateName);
    // Remembers the portal through which the player left the state's location for the target
    // (state, location); an empty location name or target state stores nothing (console line).
    static void RememberPortal(const std::wstring& targetLocation, const std::string& targetState, LocationState* state,
                               std::uint32_t portalId);
    // The portal remembered in the state's location for (state name, location); 0 when none.
    static std::uint32_t FindPortal(LocationState* state, const std::wstring& location, const std::string& stateName);

    const std::wstring& GetLocationName() const { return m_locationName; }
    const std::wstring& GetLocationPath() const { return m_locationPath; }
    const std::wstring& GetArrivalQuest() const { return arrivalQuest; }

protected:
    std::wstring m_locationName;
    std::wstring m_locationPath;
    std::wstring arrivalQuest;
    // Location name -> (target state name widened + target location) -> portal object id.
    std::unordered_map<std::wstring, std::unordered_map<std::wstring, std::uint32_t>> returnPortalMap;
};

// Whether the name is one of the 17 states that carry the avatar's last location and state
// (exact, case-sensitive).
bool IsLocationStateName(const std::string& name);

// Whether the application runs the level editor (its current state is "editor").
bool IsEditorState(Application* application);
