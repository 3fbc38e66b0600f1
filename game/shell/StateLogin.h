#pragma once
// The online player's login, "login": the login screen over whatever park there is (it loads no
// location), with the camera's input off while the player types.
#include "base/Application/LocationState.h"

#include <string>
#include <vector>

class StateLogin : public LocationState
{
public:
    StateLogin();
    ~StateLogin() override;

    void Enter(const std::string& previousStateName) override;
    // Leaving for anything but the main menu drops the level's sounds.
    void Leave(const std::string& nextStateName, bool unload) override;
    int GetEnterLoadSteps() const override { return 1; }

    // "statemusiclist" of the data object "." in "login".
    const std::vector<std::wstring>& GetMusicList() const { return musicList; }

private:
    std::vector<std::wstring> musicList;
};

// The state singleton: made on first use and deleted by the shutdown registry.
StateLogin* STATELOGIN();
