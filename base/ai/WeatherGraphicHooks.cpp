/*
 * Lets the graphics read the snow cover by asking the weather system afresh at each call.
 */
#include "base/ai/AIHooks.h"

#include "base/ai/AIWeatherSystemImpl.h"
#include "base/graphic/objects/GraphicHooks.h"

void AddWeatherGraphicHooks(GraphicHooks& hooks)
{
    hooks.currentSnow = [] { return AIWEATHERSYSTEM()->GetSnowFactor(); };
}
