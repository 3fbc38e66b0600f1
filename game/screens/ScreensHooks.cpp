#include "game/screens/ScreensHooks.h"

bool FindNoticeStyle(const std::string& name, GuiNoticeStyle& style)
{
    return ScreensHooks::Ask(&ScreensHooks::findNotice, false, name, style);
}
