#include "game/screens/GuiAvatarCreate.h"

#include "base/utils/Singleton.h"

GuiAvatarCreate::~GuiAvatarCreate()
{
    ReleaseSingleton(this);
}

GuiAvatarCreate* GUIAVATARCREATE()
{
    return AccessSingleton<GuiAvatarCreate>();
}
