#pragma once
// The running park, "ingame": entering loads the location or saved game it was given, puts up
// the park's screens, aims the camera at the player's avatar, starts the park level's quest and
// the in-game music; leaving saves the user every time. The stress test and the level editor
// derive from it (hence the checks for "editor").
#include "base/Application/LocationState.h"

#include <string>
#include <vector>

class StateTest : public LocationState
{
public:
    StateTest();
    ~StateTest() override;

    // Without an extension the path is the name + ".loc"; with one (a saved game or a level
    // path) the path stays and the name is its lower-cased file title. A file that none of its
    // folders hold is only a debug line.
    void SetLocation(const std::wstring& location) override;
    void Enter(const std::string& previousStateName) override;
    void Leave(const std::string& nextStateName, bool unload) override;

    // "musicingame" of the data object "." in "audio", read once at construction.
    const std::vector<std::wstring>& GetMusicList() const { return musicList; }

protected:
    // For the states that derive from it.
    explicit StateTest(const std::string& name);

    std::vector<std::wstring> musicList;
};

// The state singleton: made on first use and deleted by the shutdown registry.
StateTest* STATETEST();

// Whether the path names a saved game: an extension other than ".loc" and ".dvk" (in any case).
bool IsSavedGamePath(const std::wstring& path);
// Gives the user the quest of the park's level ("parklevel" + N) unless the user holds it or
// its follow-up ("parklevel" + N + "_1"); the quest records the user as its owner.
void StartParkLevelQuest();
