#pragma once
// Loading a game, "loadgame": the avatar selection screen in front of the location "avatar".
// While it is current the quests do not run; leaving it takes the user's quests out of the quest
// system (the user's own list keeps them for the game that is loaded next).
#include "base/Application/LocationState.h"

#include <string>
#include <vector>

class StateLoadGame : public LocationState
{
public:
    StateLoadGame();
    ~StateLoadGame() override;

    // The location from the first level folder only, loaded on every entry.
    void Enter(const std::string& previousStateName) override;
    void Leave(const std::string& nextStateName, bool unload) override;
    int GetEnterLoadSteps() const override { return 1; }

    // "musicloadgame" of the data object "." in "audio".
    const std::vector<std::wstring>& GetMusicList() const { return musicList; }

private:
    std::vector<std::wstring> musicList;
};

// The state singleton: made on first use and deleted by the shutdown registry.
StateLoadGame* STATELOADGAME();
