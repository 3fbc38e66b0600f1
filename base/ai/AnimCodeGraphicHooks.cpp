/*
 * Fills two graphics hooks with lambdas that pass an animation code on to the AnimCodes table.
 */
#include "base/ai/AnimCodeGraphicHooks.h"

#include "base/ai/AnimCodes.h"
#include "base/graphic/objects/GraphicHooks.h"

void AddAnimCodeGraphicHooks(GraphicHooks& hooks)
{
    hooks.animationFallback = [](AnimCode code) { return AnimCodes::GetFallback(code); };
    hooks.animationClass = [](AnimCode code) { return AnimCodes::GetClass(code); };
}
