/*
 * Gives access to the single GUI graphic system and records in one flag whether it is started;
 * starting cannot fail.
 */
#include "base/graphic/GuiGraphicSystem.h"

#include "base/utils/Singleton.h"

GuiGraphicSystem* GUIGRAPHICSYSTEM()
{
    return AccessSingleton<GuiGraphicSystem>();
}

GuiGraphicSystem::~GuiGraphicSystem()
{
    ReleaseSingleton(this);
}

bool GuiGraphicSystem::Initialize()
{
    m_initialized = true;
    return true;
}

void GuiGraphicSystem::Release()
{
    m_initialized = false;
}
