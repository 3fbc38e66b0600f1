#pragma once
// A new game, "newgame": the avatar creation screen in front of the location "avatar". Leaving
// it for a state that carries the avatar names the avatar, notes its clothing and stores the
// user's objects.
#include "base/Application/LocationState.h"

#include <string>
#include <vector>

class StateNewGame : public LocationState
{
public:
    StateNewGame();
    ~StateNewGame() override;

    // Loads the location again on every entry, starts the creation screen on its first preset,
    // empties the park's deposit and plays the new game's music.
    void Enter(const std::string& previousStateName) override;
    void Leave(const std::string& nextStateName, bool unload) override;
    int GetEnterLoadSteps() const override { return 1; }

    // "musicnewgame" of the data object "." in "audio".
    const std::vector<std::wstring>& GetMusicList() const { return musicList; }

private:
    std::vector<std::wstring> musicList;
};

// The avatar's clothing slots whose children are noted in its DEFAULTBASEATTACHMENTLIST.
inline constexpr const char* kAvatarClothingSlots[] = {"hair", "shoes", "pants", "shirt"};

// The state singleton: made on first use and deleted by the shutdown registry.
StateNewGame* STATENEWGAME();
