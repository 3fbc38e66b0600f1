#include "game/screens/GuiAchievementMenu.h"

GuiAchievementMenu* GUIACHIEVEMENTMENU()
{
    return GuiAchievementMenu::Access();
}
