#include "game/build/BuildHooks.h"

#include "game/build/BuildSystemImpl.h"
#include "game/objects/AppGameObjectHooks.h"

void AddBuildSystemObjectLayerHooks(AppGameObjectHooks& hooks)
{
    hooks.buildObjectId = [] { return BUILDSYSTEM()->GetPreviewObjectId(); };
}
