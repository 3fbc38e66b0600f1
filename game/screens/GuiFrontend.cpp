#include "game/screens/GuiFrontend.h"

#include "base/utils/Singleton.h"

GuiFrontend::~GuiFrontend()
{
    ReleaseSingleton(this);
}

GuiFrontend* GUIFRONTEND()
{
    return AccessSingleton<GuiFrontend>();
}
