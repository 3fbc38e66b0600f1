#pragma once
// The main menu, "mainmenu": the state the ordinary game starts in. With the option
// "LivingMenu" a park ("mainmenu.loc") lives behind the menu, else the world is emptied and the
// menu shows its background pictures. Entering also makes sure there is a user: the first start
// asks for a name until one is made.
#include "base/Application/LocationState.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class StateMainMenu : public LocationState
{
public:
    StateMainMenu();
    ~StateMainMenu() override;

    void Enter(const std::string& previousStateName) override;
    void Leave(const std::string& nextStateName, bool unload) override;
    // While the stress test runs, from the 100th update after entering on, the next pass starts.
    void Update() override;
    // The user: the first start asks for a name, one user is loaded, of several the newest.
    void OnLocationEntered(const std::string& previousStateName, bool locationChanged) override;

    const std::vector<std::wstring>& GetMusicList() const { return musicList; }

    // Set when a location request returns to the main menu asking for the campaign menu (a
    // restart or the way home from a park); the next entry reads it.
    bool openCampaignMenu = false;
    // Updates since the last entry (and construction).
    static std::uint32_t mainMenuUpdateCount;

    // The first start's question (the GUI's text-edit dialog): the name typed and the button's
    // kind, kTextEditDialogFailed when it could not ask; and the message box. Tests answer here.
    std::function<int(std::wstring& name, std::int32_t maxLength)> askUserName;
    std::function<void(const std::wstring& caption, const std::wstring& text)> showMessage;

private:
    // The first start: asks until a user is made or the dialog gives up; false (the exit asked)
    // when there is still no user.
    bool EnsureUser();

    std::vector<std::wstring> musicList;
};

// The state singleton: made on first use and deleted by the shutdown registry.
StateMainMenu* STATEMAINMENU();
