#include "game/screens/GuiCommand.h"

GuiCommand* GUICOMMAND()
{
    return GuiCommand::Access();
}
