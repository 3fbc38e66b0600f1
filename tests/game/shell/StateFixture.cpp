/*
 * Runs the game's states over private folders, with their outside services replaced by hooks.
 * SetUp builds the folders and a TestGame, adds its states and installs hooks that take their
 * answers from the static services and note there what was asked. A test fills services, registers
 * probe screens with AddScreen, moves the game with Be, and then reads services and Shown. The
 * hooks capture nothing and reach services only because it is static, so SetUp replaces it with a
 * fresh one before each test.
 */
#include "StateFixture.h"

#include "NoticeScreenSupport.h"
#include "base/Application/Application.h"
#include "base/Application/ApplicationHooks.h"
#include "base/gui/components/Manager.h"
#include "base/time/AITime.h"
#include "game/economy/EconomyHooks.h"
#include "game/screens/GuiAppContainer.h"
#include "game/screens/GuiScreenRegistry.h"
#include "game/screens/ScreensHooks.h"
#include "game/services/ServicesHooks.h"
#include "game/shell/StateMainMenu.h"

#include <algorithm>
#include <filesystem>

StateServices StateFixture::services;

StateFixture::Screen::Screen(const std::wstring& name) : GuiAppContainer(nullptr, name, gui::GuiTypeContainer)
{
    RegisterGuiScreen(this);
}

namespace
{
// Notes the request before answering, so failed loads are listed too. Only the exact pair of path
// and folder succeeds: a level loadable from levels_b still fails when asked for in levels_a.
bool Load(const std::wstring& path, const std::wstring& folder)
{
    StateServices& s = StateFixture::services;
    s.loads.emplace_back(path, folder);
    s.aiSpeedsAtLoad.push_back(AITIME()->m_Speed);
    return s.loadable.count({path, folder}) != 0;
}
} // namespace

void StateFixture::SetUp()
{
    QuestFixture::SetUp();
    services = StateServices();
    home = std::make_unique<testsupport::TemporaryHome>(folder.Path() / "home");
    ASSERT_TRUE(home->ready);
    game = std::make_unique<TestGame>();
    game->SetLevelFolders({LevelFolder('a'), LevelFolder('b')});
    std::filesystem::create_directories(folder.Path() / "levels_a");
    std::filesystem::create_directories(folder.Path() / "levels_b");
    game->AddApplicationStates();
    StateMainMenu* mainMenu = STATEMAINMENU();
    mainMenu->askUserName = [](std::wstring& name, std::int32_t)
    {
        if (services.quitWhileAsking)
        {
            GetApplication()->SetRunning(false);
            return 1;
        }
        if (services.nameAnswers.empty())
        {
            return gui::Manager::kTextEditDialogFailed;
        }
        // The answer is copied out before the erase, which would leave a reference to it dangling.
        const auto [typed, button] = services.nameAnswers.front();
        services.nameAnswers.erase(services.nameAnswers.begin());
        name = typed;
        return button;
    };
    mainMenu->showMessage = [](const std::wstring& caption, const std::wstring& text)
    { services.messages.push_back(caption + L"/" + text); };

    ApplicationHooks hooks;
    hooks.states.loadLocation = &Load;
    // Counting first makes the comparison true from the first call on, so the load is both counted
    // and successful.
    hooks.states.loadLastUser = [] { return ++services.userLoads > 0; };
    hooks.states.saveCurrentUser = []
    {
        ++services.userSaves;
        return services.userSaveResult;
    };
    hooks.states.enterLocation = [] { return true; };
    hooks.states.giveQuest = [](const std::wstring& quest) { services.questsGiven.push_back(quest); };
    hooks.states.setMasterCamera = [](const std::wstring& camera) { services.masterCameras.push_back(camera); };
    ApplicationHooks::Install(hooks);
    ServicesHooks servicesHooks;
    servicesHooks.resetGameSystems = [] { ++services.worldResets; };
    ServicesHooks::Install(servicesHooks);
    PrepareNoticeScreen();
}

void StateFixture::TearDown()
{
    // The screens go while the game still exists, and the base fixture, set up first, is taken
    // down last.
    screens.clear();
    ApplicationHooks::Reset();
    ServicesHooks::Reset();
    ScreensHooks::Reset();
    EconomyHooks::Reset();
    game.reset();
    home.reset();
    QuestFixture::TearDown();
}

void StateFixture::Be(const std::string& name)
{
    // The request is forced, and only the state machine's step runs, not a whole frame of the
    // game.
    game->RequestState(name, true);
    game->StringStateMachine::Update();
}

std::wstring StateFixture::LevelFolder(char which) const
{
    return folder.ProgramPath() + L"\\levels_" + static_cast<wchar_t>(which);
}

void StateFixture::WriteLevel(char which, const std::string& name) const
{
    folder.Write(std::string("levels_") + which + "/" + name, "level");
}

StateFixture::Screen& StateFixture::AddScreen(const std::wstring& name)
{
    // The screens are held by pointer, so the returned reference stays good when later screens
    // make the vector grow.
    screens.push_back(std::make_unique<Screen>(name));
    return *screens.back();
}

bool StateFixture::Shown(const std::wstring& name) const
{
    const auto found = std::find_if(screens.begin(), screens.end(),
                                    [&](const std::unique_ptr<Screen>& screen) { return screen->layerName == name; });
    // A name that was not added with AddScreen counts as not shown.
    return found != screens.end() && (*found)->shownNow;
}
