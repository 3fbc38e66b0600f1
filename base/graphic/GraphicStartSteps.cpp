/*
 * Adds the ground surfaces to the application's start steps; the stored function initialises their
 * manager with the "ground" folder and returns false when that fails.
 */
#include "base/graphic/GraphicStartSteps.h"

#include "base/Application/ApplicationHooks.h"
#include "base/Application/ObjectFolders.h"
#include "base/graphic/GroundSurfaceManager.h"
#include "base/utils/LogFormat.h"

bool StartGroundSurfaces(Application&)
{
    if (!GROUNDSURFACEMANAGER()->Initialize(GetFolder("ground")))
    {
        LogDebugFormat(LOGSOURCE(), L"Could not initialize GROUNDSURFACEMANAGER");
        return false;
    }
    return true;
}

void AddGraphicSteps(SystemSteps& steps)
{
    steps.start.groundSurfaces = &StartGroundSurfaces;
}
