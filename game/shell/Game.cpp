#include "game/shell/Game.h"

#include "game/services/LoadSaveImpl.h"

#include "base/Application/AppError.h"
#include "base/Application/ApplicationHooks.h"
#include "base/Application/RenderThread.h"
#include "base/ai/AIHooks.h"
#include "base/graphic/cameras/CameraSystemImpl.h"
#include "base/graphic/data/GraphicData.h"
#include "base/gui/components/Manager.h"
#include "game/ai/AppAI.h"
#include "game/economy/UserManager.h"
#include "game/objects/AppGameObject.h"
#include "game/objects/AppGraphicData.h"
#include "game/screens/DialogSystem.h"

Application* CreateGame()
{
    return new Game();
}

Game::Game() : Application(L"Menagerie") {}

Game::~Game() = default;

namespace
{
void GiveQuest(const std::wstring& questName)
{
    USERMANAGER()->AddQuest(questName);
}

void SetMasterCamera(const std::wstring& cameraName)
{
    CAMERASYSTEM()->SetMasterByName(cameraName);
}
} // namespace

void Game::SetupGameCallbacks()
{
    // From here on the player sees error lines (and debug lines with "Debug").
    APPERROR()->Install();

    // Before any graphic data loads: the entry callbacks; then the subordinator's callbacks of
    // the game objects (their hooks are installed with the program's, game/main).
    APPGRAPHICDATA()->Install(*GRAPHICDATA());
    AppGameObject::InstallHooks();
}

void AddGameStateHooks(StateHooks& hooks)
{
    // What the location states need of the game (the exit's question is the GUI's).
    hooks.loadLocation = [](const std::wstring& path, const std::wstring& folder)
    { return LOADSAVE()->LoadLocation(folder, path); };
    hooks.loadLastUser = [] { return USERMANAGER()->LoadLastUser(); };
    hooks.saveCurrentUser = [] { return USERMANAGER()->SaveCurrentUser(); };
    hooks.enterLocation = [] { return USERMANAGER()->EnterLocation(); };
    hooks.giveQuest = &GiveQuest;
    hooks.setMasterCamera = &SetMasterCamera;
}

void Game::Update()
{
    // A stress test runs unattended: every window that waits for the player is put away.
    gui::Manager* manager = stressTestActive ? gui::ExistingGuiManager() : nullptr;
    while (manager && manager->HasForeground())
    {
        gui::Container* front = manager->foregroundList.front();
        front->Hide();
        // A window whose Hide keeps it in front would hold the loop for ever.
        manager->RemoveForeground(front);
    }
    UpdateGraphic();
}

// The AI steps the event system's update counted, on the main thread while the frame draws.
void Game::TickFrameAI()
{
    APPAI()->TickFromFrame();
}

std::wstring Game::GetVersion()
{
    return m_applicationVersion;
}

void Game::RenderFrame()
{
    RenderThreadProc(*this);
}

bool Game::IsEditorDialogOpen()
{
    return DIALOGSYSTEM()->IsAnyDialogOpen();
}
