/*
 * Answers what the pointer handlers ask before they act: whether the game is ready, whether a tool
 * or the editor dialog is active, and which object lies under the mouse. Each answer is read
 * afresh from the application and its singletons, so the one thing held here is the replaceable
 * picker.
 */
#include "game/shell/TestImplPointerShared.h"

#include "base/Application/Application.h"
#include "base/Application/BaseApplication.h"
#include "base/Application/EventSystem.h"
#include "base/graphic/system/GraphicSystemImpl.h"
#include "base/utils/Singleton.h"
#include "game/build/BuildSystemImpl.h"
#include "game/shell/Game.h"

std::function<std::uint32_t(std::int32_t, std::int32_t)> TestImplPicking::frontObject =
    [](std::int32_t x, std::int32_t y)
{
    NiPoint3 point;
    return GRAPHICSYSTEM()->GetFrontObject(point, x, y, true);
};

namespace testimplpointer
{
Game* RunningGame()
{
    return dynamic_cast<Game*>(GetApplication());
}

bool IsGameReady()
{
    const Game* game = RunningGame();
    return game && game->gameInitialized;
}

bool IsEditorDialogShown()
{
    Application* app = GetApplication();
    return app && app->IsEditorDialogOpen();
}

bool IsToolSelected()
{
    // Without a build system the answer is false, and the singleton is not asked for.
    return SingletonExists<BuildSystemImpl>() && !BUILDSYSTEM()->buildFolder.empty();
}

std::uint32_t PickUnderMouse()
{
    if (Application* app = GetApplication())
    {
        app->WaitForRenderThread();
    }
    const EventSystem* events = EVENTSYSTEM();
    // An emptied picker gives 0, the same answer as no object.
    return TestImplPicking::frontObject ? TestImplPicking::frontObject(events->GetMouseX(), events->GetMouseY()) : 0;
}

bool IsClientMode()
{
    const BaseApplication* app = GetBaseApplication();
    return app && (app->GetAppModeFlags() & kAppModeClient) != 0;
}
} // namespace testimplpointer
