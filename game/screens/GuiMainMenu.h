#pragma once
// The start screen: continue the current user's last game, load a saved game, free play, the
// campaign menu, the level editor's map selection, settings, the user manager and the way out.
// It shows the current avatar's name and the program's version. The main-menu state shows it and
// sets its background picture; user changes refresh it.
#include "game/screens/GuiScreen.h"

#include <string>

namespace gui
{
class Button;
class Picture;
class Text;
} // namespace gui

class GuiMainMenu : public GuiScreen<GuiMainMenu>
{
public:
    GuiMainMenu();
    ~GuiMainMenu() override;

    // False when the layout lacks the texts "continue" or "freeplay"; other missing parts are
    // made empty (with the toolkit's warning).
    bool OnInit() override;
    // The caption texts grey out with their disabled buttons.
    bool PostInit() override;
    void OnShow() override;

    // The user line and whether continue and load have anything to open.
    void UpdateUserInfo();
    // Shows the campaign menu in place of the main menu (only while loaded).
    void ShowCampaignMenu();
    // The main-menu state's background flag; applied to the picture while loaded.
    void SetShowBackScreen(bool show);

    // The button handlers; each does nothing while the layer is not loaded.
    // Continues the current user's last saved game ("stresstest" while the stress test runs).
    void OnContinue();
    void OnLoad();
    void OnFreePlay();
    // The editor's map selection does not exist yet: the button stays disabled.
    void OnEditor();
    void OnSettings();
    // The credits end the program; without a credits screen the program ends at once.
    void OnExitGame();
    void OnUserManager();

    // The current user's save folder: the version file's first "savepath", replaced by the
    // user's own folder, "save" when still empty.
    static std::wstring GetSaveFolder();
    // The player's load dialog: a saved game of the save folder, loaded into the park when one
    // is picked. Reached from the menu's load button and, in the park, from the quick-load key.
    static void OpenLoadGameDialog();
    // The folder and file name of the current user's last game and the state it was left in;
    // false when the user keeps no place.
    static bool GetContinueGame(std::wstring& folder, std::wstring& fileName, std::string& state);
    // Whether continue has a game to open: the file exists, the state is named and the location
    // is not ".".
    static bool CanContinue();

    bool showBackScreen = false;
    // The credits screen's background flag, kept here for the credits until they show it.
    bool creditsBackgroundPicture = true;
    // The line the menu shows as the user's name (kept while the layer is not loaded).
    std::wstring userName;

    gui::Button* continueButton = nullptr;
    gui::Button* exitButton = nullptr;
    gui::Button* settingsButton = nullptr;
    gui::Button* freePlayButton = nullptr;
    gui::Button* editorButton = nullptr;
    gui::Button* loadButton = nullptr;
    gui::Button* userManagerButton = nullptr;
    gui::Text* continueText = nullptr;
    gui::Text* freePlayText = nullptr;
    gui::Text* editorText = nullptr;
    gui::Text* exitText = nullptr;
    gui::Text* settingsText = nullptr;
    gui::Text* loadText = nullptr;
    gui::Text* userNameText = nullptr;
    gui::Text* versionText = nullptr;
    gui::Picture* backScreen = nullptr;

private:
    // A main button with its caption; the caption is required (false when missing).
    bool BindMainButton(const wchar_t* buttonName, const wchar_t* textName, bool textRequired, gui::Button*& button,
                        gui::Text*& text, void (GuiMainMenu::*handler)());
};

GuiMainMenu* GUIMAINMENU();
