#include "game/screens/GuiObjectInfo.h"

#include "game/screens/GuiOperatorsGuide.h"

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
}

GuiObjectInfo* GUIOBJECTINFO()
{
    return GuiObjectInfo::Access();
}
