#include "game/screens/DeselectGameObject.h"

#include "base/Application/Application.h"
#include "base/utils/Singleton.h"
#include "game/screens/GuiBuildoptions.h"
#include "game/screens/GuiCustomize.h"
#include "game/screens/GuiOperatorsGuide.h"
#include "game/screens/ScreensHooks.h"
#include "game/screens/SelectGameObject.h"

// The lists that "keep lists" spares (object lists, help, camera chase) are not there yet.
bool DeselectGameObject(bool keepLists)
{
    const Application* application = GetApplication();
    if (application && application->GetCurrentStateName() == "dressingroom")
    {
        return false;
    }
    // The customisation screen shows the selected object: it closes with it, or shows the
    // emptied list when the lists are kept.
    const bool customizing = SingletonExists<GuiCustomize>() && GUICUSTOMIZE()->IsScreenShown() &&
                             GUICUSTOMIZE()->GetMode() == kCustomizeModeObject;
    if (customizing && !keepLists)
    {
        GUICUSTOMIZE()->Hide();
    }
    SelectGameObject(0, false);
    if (SingletonExists<GuiBuildoptions>())
    {
        GUIBUILDOPTIONS()->ClearSelection();
    }
    ScreensHooks::Tell(&ScreensHooks::stopBuildTool);
    if (SingletonExists<GuiOperatorsGuide>())
    {
        GUIOPERATORSGUIDE()->SetBuildMessage(GuiOperatorsGuide::kToolHelp, 0, 0, false);
    }
    return false;
}
