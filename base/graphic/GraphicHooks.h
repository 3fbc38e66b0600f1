#pragma once
// What the graphics need of the systems above them, in one struct the program installs in one
// call before its entry (game/main): the AI framework's animation-code table, which the actor
// graphics follow for missing sequences and for the codes that get foot-down events, and what the
// synchronisation with game objects reads of the weather and of the collision records. An entry
// left empty answers as if the system behind it had nothing to say (no fallback, no foot-down
// codes, no snow, no collision record).
#include "base/GameObject/VariableTypes.h"

#include <cstdint>

class GameObject;
class NiAVObject;

struct GraphicHooks
{
    // The code an animation falls back to when the actor has no sequence for it.
    AnimCode (*animationFallback)(AnimCode code) = nullptr;
    // The code's movement class; class 2 (the walking kinds) gets the foot-down text keys.
    std::int32_t (*animationClass)(AnimCode code) = nullptr;
    // The AI weather's current snow value, given to the graphics on snowy cells; empty: 0.
    float (*currentSnow)() = nullptr;
    // The collision record of the object the developer view shows; empty: none.
    const void* (*collisionRecord)(GameObject& object) = nullptr;
    // A new visual of that record (the caller holds it); empty or null: none.
    NiAVObject* (*collisionVisual)(GameObject& object) = nullptr;
};

// Replaces every hook at once; GraphicHooks{} brings back the empty entries.
void InstallGraphicHooks(const GraphicHooks& hooks);
const GraphicHooks& GetGraphicHooks();
