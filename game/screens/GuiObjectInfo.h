#pragma once
// The object information screen. So far the least of it: its place among the screens, which the
// operator's guide hides when it shows, and the end of the guide's length callback at shutdown.
#include "game/screens/GuiScreen.h"

class GuiObjectInfo : public GuiScreen<GuiObjectInfo>
{
public:
    GuiObjectInfo() : GuiScreen(L"objectinfo") {}
    // Frees the guide's length callback when one is still installed.
    ~GuiObjectInfo() override;
};

GuiObjectInfo* GUIOBJECTINFO();
