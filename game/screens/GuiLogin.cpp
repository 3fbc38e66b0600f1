/*
 * Ends the login object by handing it to ReleaseSingleton, and reaches it through AccessSingleton.
 */
#include "game/screens/GuiLogin.h"

#include "base/utils/Singleton.h"

GuiLogin::~GuiLogin()
{
    ReleaseSingleton(this);
}

GuiLogin* GUILOGIN()
{
    return AccessSingleton<GuiLogin>();
}
