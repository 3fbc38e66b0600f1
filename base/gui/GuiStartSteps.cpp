/*
 * Supplies two of the application's start steps and enters them in its step table; both return
 * true whatever their calls yield.
 */
#include "base/gui/GuiStartSteps.h"

#include "base/Application/ApplicationHooks.h"
#include "base/gui/GuiApplication.h"
#include "base/gui/StdValues.h"
#include "base/utils/LogFormat.h"

namespace gui
{
bool StartGuiBasicInterfaces(Application&)
{
    LogConsoleFormat(LOGSOURCE(), L"Init gui basic interfaces");
    GUIAPPLICATION();
    return true;
}

bool StartGuiStandardValues(Application&)
{
    if (!STDVALUES()->ReadConfig())
    {
        LogDebugFormat(LOGSOURCE(), L"Gui std values initialization failed!");
    }
    return true;
}

void AddGuiSteps(SystemSteps& steps)
{
    // Only the function addresses are stored here, so neither step runs yet, and the table's other
    // entries stay untouched.
    steps.start.guiBasicInterfaces = &StartGuiBasicInterfaces;
    steps.start.guiStandardValues = &StartGuiStandardValues;
}
} // namespace gui
