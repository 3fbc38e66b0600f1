#include "game/build/BuildHooks.h"

#include "game/build/BuildSystemImpl.h"
#include "game/objects/AppGameObjectHooks.h"
#include "game/screens/ScreensHooks.h"

void AddBuildSystemObjectLayerHooks(AppGameObjectHooks& hooks)
{
    hooks.buildObjectId = [] { return BUILDSYSTEM()->GetPreviewObjectId(); };
}

void AddBuildSystemScreensHooks(ScreensHooks& hooks)
{
    hooks.stopBuildTool = [] { BUILDSYSTEM()->StopTool(); };
}
