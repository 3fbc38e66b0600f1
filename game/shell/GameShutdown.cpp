#include "base/GameObject/GameObjectManager.h"
#include "base/Network/ClientConnectionManager.h"
#include "base/Network/LocationServiceConnectionManager.h"
#include "base/graphic/system/DirectCameraControllerImpl.h"
#include "base/utils/Singleton.h"
#include "game/ai/AppAI.h"
#include "game/build/CBuildToolsImpl.h"
#include "game/build/CSnapSystemImpl.h"
#include "game/economy/Achievement.h"
#include "game/location/CUndoSystemImpl.h"
#include "game/location/WayManager.h"
#include "game/screens/DialogSystem.h"
#include "game/services/LoadSaveImpl.h"
#include "game/services/UGCSystem.h"
#include "game/shell/Game.h"
#include "game/shell/TestImpl.h"

void Game::ShutdownGame()
{
    APPAI()->Shutdown();
    // No autosave may fire into a game that is being taken apart.
    LOADSAVE()->Shutdown();
    UNDOSYSTEM()->Clear();
    BUILDTOOLS()->Shutdown();
    SNAPSYSTEM()->ResetAttachments();
    GAMEOBJECTMANAGER()->Clear();
    if (SingletonExists<DirectCameraControllerImpl>())
    {
        DIRECTCAMERACONTROLLER()->UnregisterEventHandler();
    }
    WAYMANAGER()->Shutdown();
    TEST()->Shutdown();
    CLIENTCONNECTIONMANAGER()->Shutdown();
    LOCATIONSERVICECONNECTIONMANAGER()->Shutdown();
    DialogSystem* dialogs = DIALOGSYSTEM();
    for (std::size_t slot = 0; slot < DialogSystem::kSlotCount; ++slot)
    {
        dialogs->CloseDialog(slot);
    }
    // The achievements keep their tables (the shutdown registry ends them); their timed
    // listener and the leaderboards' bindings go now.
    if (SingletonExists<Achievement>())
    {
        ACHIEVEMENT()->Shutdown();
    }
    // The content back end goes last; its binding leaves first, so no late platform answer
    // reaches a deleted item.
    if (SingletonExists<UGCSystemImpl>())
    {
        UGCSYSTEM()->Shutdown();
    }
}
