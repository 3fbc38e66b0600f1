/*
 * Ties gui::ToolTip to the singleton helpers, for access and on destruction.
 */
#include "base/Application/ToolTip.h"

#include "base/utils/Singleton.h"

gui::ToolTip::~ToolTip()
{
    ReleaseSingleton(this);
}

gui::ToolTip* TOOLTIP()
{
    return AccessSingleton<gui::ToolTip>();
}
