#include "base/ai/AITimeGraphicHooks.h"

#include "base/Application/EventSystem.h"
#include "base/ai/AITime.h"
#include "base/graphic/objects/GraphicHooks.h"

void AddAITimeGraphicHooks(GraphicHooks& hooks)
{
    // Counted in double: a long game's tick count loses whole ticks as a float.
    hooks.gameTime = []
    { return static_cast<float>(static_cast<double>(AITIME()->m_Count) * EVENTSYSTEM()->GetTickInterval()); };
}
