#include "game/screens/GuiObjectInfo.h"

#include "game/screens/GuiOperatorsGuide.h"

GuiObjectInfo::~GuiObjectInfo()
{
    FreeOperatorsGuideLengthCallback();
}

GuiObjectInfo* GUIOBJECTINFO()
{
    return GuiObjectInfo::Access();
}
