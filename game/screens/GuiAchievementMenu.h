#pragma once
// The achievement menu. So far the least of it: its place among the screens, so that the
// category bar can close it before it opens the build options.
#include "game/screens/GuiScreen.h"

class GuiAchievementMenu : public GuiScreen<GuiAchievementMenu>
{
public:
    GuiAchievementMenu() : GuiScreen(L"inventory") {}
};

GuiAchievementMenu* GUIACHIEVEMENTMENU();
