#include "base/graphic/data/GraphicStartSteps.h"

#include "base/Application/ApplicationHooks.h"
#include "base/Application/ObjectFolders.h"
#include "base/graphic/data/GroundSurfaceManager.h"
#include "base/utils/LogFormat.h"

bool StartGroundSurfaces(Application&)
{
    if (!GROUNDSURFACEMANAGER()->Initialize(GetFolder("ground")))
    {
        // The start goes on: the ground draws with the default surfaces.
        LogDebugFormat(LOGSOURCE(), L"Could not initialize GROUNDSURFACEMANAGER");
    }
    return true;
}
