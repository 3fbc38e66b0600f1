/*
 * Runs the main menu state: entering it prepares the backdrop, sound and icons, then makes sure a
 * user exists and is loaded. Enter does its own loading and calls OnLocationEntered itself, which
 * relies on EnsureUser before it touches the user list. The living menu option decides whether a
 * real location or a picture lies behind the menu. The user dialogs are reached through the
 * function members askUserName and showMessage, which the constructor points at the GUI.
 */
#include "game/shell/StateMainMenu.h"

#include "base/Application/Application.h"
#include "base/Application/ApplicationHooks.h"
#include "base/Application/GraphicConfig.h"
#include "base/Application/OptionDescriptor.h"
#include "base/Application/Options.h"
#include "base/audio/AudioSystem.h"
#include "base/gui/components/Manager.h"
#include "base/gui/manager/LoadBar.h"
#include "base/utils/LogFormat.h"
#include "base/utils/Singleton.h"
#include "game/economy/UserManager.h"
#include "game/screens/GuiCredits.h"
#include "game/screens/GuiMainMenu.h"
#include "game/screens/GuiScreenRegistry.h"
#include "game/screens/GuiScreens.h"
#include "game/services/ServicesHooks.h"
#include "game/shell/Game.h"
#include "game/shell/StateSupport.h"

// Counts updates only while a stress test is active; both the constructor and each Enter set it
// back to 0.
std::uint32_t StateMainMenu::mainMenuUpdateCount = 0;

namespace
{
// An option that is not found reads as off.
bool OptionIsOn(const char* name)
{
    const OptionDescriptor* option = OPTIONS()->FindOption(name);
    return option && OptionFlag(option->value);
}

void SwitchIcons(bool on)
{
    GraphicConfig* config = GRAPHICCONFIG();
    if (config->IsSupported(GraphicFeatureBit::Icons))
    {
        config->SetEnabled(GraphicFeatureBit::Icons, on);
    }
}

int AskThroughGui(std::wstring& name, std::int32_t maxLength)
{
    return gui::GUIMANAGER()->ShowTextEditDialog(name, L"captiontextusername", L"textusername", 11, 0, 11, {}, {}, {},
                                                 L"texteditdialog", maxLength, false);
}

void ShowThroughGui(const std::wstring& caption, const std::wstring& text)
{
    gui::GUIMANAGER()->ShowMessageBox(caption, text, 11, 0, 11);
}
} // namespace

StateMainMenu* STATEMAINMENU()
{
    return AccessSingleton<StateMainMenu>();
}

StateMainMenu::StateMainMenu() : LocationState("mainmenu"), askUserName(&AskThroughGui), showMessage(&ShowThroughGui)
{
    SetLocation(L"mainmenu");
    musicList = game::ReadMusicList(L"audio", "musicmainmenu");
    mainMenuUpdateCount = 0;
}

StateMainMenu::~StateMainMenu()
{
    ReleaseSingleton(this);
}

void StateMainMenu::Update()
{
    const auto* game = dynamic_cast<const Game*>(GetApplication());
    if (!game || !game->stressTestActive)
    {
        return;
    }
    ++mainMenuUpdateCount;
    // First true on the 100th counted update after entering. The count is not reset here, so
    // OnContinue is called again on each further update until the state is left.
    if (mainMenuUpdateCount > 99)
    {
        GUIMAINMENU()->OnContinue();
    }
}

void StateMainMenu::Enter(const std::string& previousStateName)
{
    LogConsoleString(LOGSOURCE(), L"Main menu entered from state #", previousStateName);
    HideAllGuiScreens();
    const bool loadBar = game::TakeStateLoadBar();
    AudioSystem* audio = AUDIOSYSTEM();
    audio->StopMusic(false);
    game::AdvanceStateLoadBar(loadBar, L"LoadingLocation");

    bool living = OptionIsOn("LivingMenu");
    if (living)
    {
        // From here on, living means that the location is really loaded: a failed load gives the
        // menu and the credits the same picture background as the option switched off.
        living = game::LoadFromLevelFolders(m_locationPath);
        if (!living)
        {
            LogDebugFormat(LOGSOURCE(), L"Could not load location #", m_locationPath);
        }
    }
    else
    {
        ResetGameSystemsForLevel();
    }

    LogConsoleFormat(LOGSOURCE(), L"Opening Mainmenu GUI");
    ShowGuiScreenByName(L"mainmenu");
    GuiMainMenu* menu = GUIMAINMENU();
    menu->SetShowBackScreen(!living);
    menu->creditsBackgroundPicture = !living;
    GUICREDITS()->SetBackgroundVisible(!living);
    // The menu screen has just been shown, so a load bar that is still up is raised above it.
    if (gui::Manager* manager = gui::ExistingGuiManager())
    {
        if (gui::LoadBar* bar = manager->FindLoadBar())
        {
            manager->BringChildToFront(bar);
        }
    }
    HideAllGuiScreens();
    LogConsoleFormat(LOGSOURCE(), L"Opend all Mainmenu GUI");

    audio->SetEnvironmentSoundList({});
    audio->SetMusicList(musicList);
    SwitchIcons(false);
    mainMenuUpdateCount = 0;
    // Has to come after the screens were hidden above, or the gallery would vanish again at once.
    if (previousStateName == "replay")
    {
        ShowGuiScreenByName(L"gallery");
    }
    // Called whether or not a location was loaded, because the user is chosen and loaded there.
    OnLocationEntered(previousStateName, IsLocationChange(GetName(), previousStateName));
}

void StateMainMenu::Leave(const std::string& nextStateName, bool)
{
    LogConsoleString(LOGSOURCE(), L"Main menu left for state #", nextStateName);
    HideGuiScreenByName(L"mainmenu");
    // Enter switched the icons off without saving their setting, so it is taken from the option,
    // including a change made while in the menu.
    SwitchIcons(OptionIsOn("Icons"));
}

// Returns true only when the user list is not empty, which the caller relies on when it takes the
// first user. With no user it asks until one is created, the dialog fails or the program is
// closing.
bool StateMainMenu::EnsureUser()
{
    UserManager* users = USERMANAGER();
    if (!users->GetUsers().empty())
    {
        return true;
    }
    for (;;)
    {
        // A fresh name for each round, so a refused one is not offered again.
        std::wstring name;
        const int answer = askUserName(name, users->maxUserNameLength);
        const Application* application = GetApplication();
        if (application && !application->IsRunning())
        {
            // The program was closed while the dialog was up (the window, a termination signal):
            // asking again would hold it open for ever, and a box would only delay the end.
            return false;
        }
        // An answer of 0 with an empty name asks again, and so does a name that CreateUser
        // refuses. A failed dialog ends the loop without a user, which leads to the message and
        // the exit below.
        if (answer == gui::Manager::kTextEditDialogFailed || (answer == 0 && !name.empty() && users->CreateUser(name)))
        {
            break;
        }
    }
    if (!users->GetUsers().empty())
    {
        return true;
    }
    showMessage(L"error", L"nouserfoundcritical");
    if (Application* application = GetApplication())
    {
        // The exit is requested here, but the caller still gets false and must stop its own work.
        application->Exit(false, false, false);
    }
    return false;
}

void StateMainMenu::OnLocationEntered(const std::string&, bool)
{
    if (!EnsureUser())
    {
        return;
    }
    UserManager* users = USERMANAGER();
    const bool several = users->GetUsers().size() > 1;
    if (several)
    {
        users->SetCurrentUserId(users->GetLastUserId());
    }
    else
    {
        // With a single user the first entry is that user, whatever id was remembered as the last
        // one.
        users->SetCurrentUserId(users->GetUsers().begin()->first);
    }
    if (!users->LoadLastUser())
    {
        showMessage(L"error", L"loaduserfailed");
        // The user manager is offered only when there is another user to choose; either way the
        // menu goes on and refreshes its user display.
        if (several)
        {
            ShowGuiScreenByName(L"usermanager");
        }
    }
    GUIMAINMENU()->UpdateUserInfo();
    if (openCampaignMenu)
    {
        GUIMAINMENU()->ShowCampaignMenu();
        // Cleared once used, so that the next entry opens the plain menu unless a new request sets
        // it. When EnsureUser fails, this is not reached and the flag stays set.
        openCampaignMenu = false;
    }
}
