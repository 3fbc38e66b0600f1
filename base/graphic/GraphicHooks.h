#pragma once
// What the graphics need of the systems above them, in one struct the program installs in one
// call before its entry (game/main): the AI framework's animation-code table, which the actor
// graphics follow for missing sequences and for the codes that get foot-down events. An entry
// left empty answers as if the table had nothing to say (no fallback, no foot-down codes).
#include "base/GameObject/VariableTypes.h"

#include <cstdint>

struct GraphicHooks
{
    // The code an animation falls back to when the actor has no sequence for it.
    AnimCode (*animationFallback)(AnimCode code) = nullptr;
    // The code's movement class; class 2 (the walking kinds) gets the foot-down text keys.
    std::int32_t (*animationClass)(AnimCode code) = nullptr;
};

// Replaces every hook at once; GraphicHooks{} brings back the empty entries.
void InstallGraphicHooks(const GraphicHooks& hooks);
const GraphicHooks& GetGraphicHooks();
