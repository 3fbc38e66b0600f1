#pragma once
// What the main menu holds for the main-menu state: whether it and the credits show their
// background pictures (not while a park lives behind them), the user line, the campaign menu's
// request and the start of a game. Its layer ("mainmenu") is shown and hidden by name.
#include <string>

class GuiMainMenu
{
public:
    GuiMainMenu() = default;
    virtual ~GuiMainMenu();
    GuiMainMenu(const GuiMainMenu&) = delete;
    GuiMainMenu& operator=(const GuiMainMenu&) = delete;

    // The start: "stresstest" while the stress test runs, else "ingame", asked through
    // ScreensHooks::requestLocationState. Counts the starts.
    void StartGame(bool stressTest);
    // The user line shows the current user's name.
    void UpdateUserInfo(const std::wstring& userName) { userInfo = userName; }
    // Switches to the campaign menu, only while the menu's layer is loaded.
    void ShowCampaignMenu();

    bool backgroundPicture = true;
    bool creditsBackgroundPicture = true;
    std::wstring userInfo;
    bool campaignMenuShown = false;
    int startCount = 0;
};

GuiMainMenu* GUIMAINMENU();
