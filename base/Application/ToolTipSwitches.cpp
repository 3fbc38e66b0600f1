/*
 * Gives access to the gui::ToolTipSwitches singleton, whose destructor calls ReleaseSingleton.
 */
#include "base/Application/ToolTipSwitches.h"

#include "base/utils/Singleton.h"

gui::ToolTipSwitches::~ToolTipSwitches()
{
    ReleaseSingleton(this);
}

gui::ToolTipSwitches* TOOLTIPSWITCHES()
{
    return AccessSingleton<gui::ToolTipSwitches>();
}
