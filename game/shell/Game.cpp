#include "game/shell/Game.h"

#include "base/Application/AppError.h"
#include "base/Application/RenderThread.h"
#include "base/quest/MonthChange.h"
#include "base/utils/LogFormat.h"
#include "game/ai/AppAI.h"
#include "game/build/CBuildToolsImpl.h"
#include "game/location/AppTerrain.h"
#include "game/location/CUndoSystemImpl.h"
#include "game/location/TerraformSystem.h"
#include "game/screens/DialogSystem.h"
#include "game/services/LoadSaveImpl.h"
#include "game/shell/MainMenuState.h"

Application* CreateGame()
{
    return new Game();
}

Game::Game() : Application(L"Menagerie") {}

Game::~Game() = default;

void Game::SetupGameCallbacks()
{
    // From here on the player sees error lines (and debug lines with "Debug").
    APPERROR()->Install();
}

bool Game::InitializeGame()
{
    // The online modes start in their own states whatever the version file names.
    if (m_appModeFlags & kAppModeClient)
    {
        m_startState = "login";
    }
    else if (m_appModeFlags & kAppModeLocationService)
    {
        m_startState = "locationservice";
    }
    else if (m_startState.empty())
    {
        m_startState = "mainmenu";
    }
    // The quest factory's registries are emptied with the singletons: the game's objective
    // classes register with each start.
    RegisterCalendarObjectives();

    LogConsoleFormat(LOGSOURCE(), L"Init AppAI.");
    if (!APPAI()->Initialize())
    {
        LogErrorFormat(LOGSOURCE(), false, L"AppAI().Initialize() failed!");
        return false;
    }
    // The terrain layer's traversal listener runs from here on; its cells wait for a location.
    APPTERRAIN();
    LogConsoleFormat(LOGSOURCE(), L"Init TERRAFORMSYSTEM.");
    if (!TERRAFORMSYSTEM()->Initialize())
    {
        LogErrorFormat(LOGSOURCE(), false, L"TERRAFORMSYSTEM().Initialize() failed!");
        return false;
    }
    // The terrain tools of the data and one painting tool per ground surface (their prices).
    LogConsoleFormat(LOGSOURCE(), L"Init BUILDTOOLS.");
    if (!BUILDTOOLS()->Initialize())
    {
        LogErrorFormat(LOGSOURCE(), false, L"BUILDTOOLS().Initialize() failed!");
        return false;
    }
    return true;
}

void Game::ShutdownGame()
{
    APPAI()->Shutdown();
    UNDOSYSTEM()->Clear();
    BUILDTOOLS()->Shutdown();
}

void Game::Update() {}

// The AI steps the event system's update counted, on the main thread while the frame draws.
void Game::TickFrameAI()
{
    APPAI()->TickFromFrame();
}

std::wstring Game::GetVersion()
{
    return m_applicationVersion;
}

bool Game::IsEditorDialogOpen()
{
    return DIALOGSYSTEM()->IsAnyDialogOpen();
}

bool IsEditorState(Application* application)
{
    return application && application->GetCurrentStateName() == "editor";
}

void Game::RenderFrame()
{
    RenderThreadProc(*this);
}

bool Game::GetCurrentLocationPath(std::wstring& out)
{
    out.clear();
    return false;
}

void Game::AddApplicationStates()
{
    auto mainMenu = std::make_unique<MainMenuState>();
    AddState(mainMenu.get());
    m_ownedStates.push_back(std::move(mainMenu));
}

bool Game::OnStateChanging(const std::string&, const std::string&)
{
    return true;
}

bool Game::OnStateChanged(const std::string&, const std::string&)
{
    return true;
}
