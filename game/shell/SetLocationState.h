#pragma once
// The one way game code sends the player to a state that hosts a location: notes the avatar's
// last state and location, sets the location on the state (forcing a re-entry when only the
// location differs), tells the quest system where play goes on, and requests the state; the
// change happens at the next tick of the state machine.
#include <string>

class Application;

void SetLocationState(const std::wstring& location, const std::wstring& arrivalQuest, Application& application,
                      const std::string& stateName, bool openCampaignMenu);

// The same for the modules below the shell (screens and services reach it through their hooks):
// false when no application runs, so there is no state to go to.
bool SetLocationStateIfRunning(const std::wstring& location, const std::wstring& arrivalQuest,
                               const std::string& stateName);
