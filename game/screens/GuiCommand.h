#pragma once
// The command ring of the avatar's screens. So far only its place among the screens: it is
// never loaded, so it is never shown, and the notice screen's "stay above me" test finds it
// hidden.
#include "game/screens/GuiScreen.h"

class GuiCommand : public GuiScreen<GuiCommand>
{
public:
    GuiCommand() : GuiScreen(L"command") {}
};

GuiCommand* GUICOMMAND();
