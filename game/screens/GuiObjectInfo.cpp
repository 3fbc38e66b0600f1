#include "game/screens/GuiObjectInfo.h"

#include "game/screens/GuiOperatorsGuide.h"
#include "game/screens/GuiPieMenu.h"

GuiObjectInfo::~GuiObjectInfo()
{
    FreeOperatorsGuideLengthCallback();
}

void GuiObjectInfo::OnHide()
{
    GuiScreen::OnHide();
    if (keepPageOnHide)
    {
        keepPageOnHide = false;
    }
    else
    {
        selectedPage = 0;
    }
    // The pie menu belongs to the object the information shows.
    if (SingletonExists<GuiPieMenu>())
    {
        GuiPieMenu* menu = GUIPIEMENU();
        if (menu->IsShown() || menu->IsShowing())
        {
            menu->Hide();
        }
    }
}

GuiObjectInfo* GUIOBJECTINFO()
{
    return GuiObjectInfo::Access();
}
