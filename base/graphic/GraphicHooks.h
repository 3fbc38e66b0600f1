#pragma once
// What the graphics need of the systems above them, in one struct the program installs in one
// call before its entry (game/main): the AI framework's animation-code table, which the actor
// graphics follow for missing sequences and for the codes that get foot-down events, and the
// game-object layer that makes, activates and destroys the indication objects. An entry left
// empty answers as if the table had nothing to say (no fallback, no foot-down codes) or, for the
// indication objects, makes none.
#include "base/GameObject/VariableTypes.h"

#include <cstdint>
#include <string>

class GameObjectPtr;

struct GraphicHooks
{
    // The code an animation falls back to when the actor has no sequence for it.
    AnimCode (*animationFallback)(AnimCode code) = nullptr;
    // The code's movement class; class 2 (the walking kinds) gets the foot-down text keys.
    std::int32_t (*animationClass)(AnimCode code) = nullptr;
    // The indication objects are game objects of the layer above: made (into `out`, which it
    // answers), activated and destroyed only through these.
    GameObjectPtr& (*createIndicationObject)(GameObjectPtr& out, const std::wstring& name, const std::wstring& folder,
                                             std::uint32_t id, std::uint32_t childId) = nullptr;
    void (*activateIndicationObject)(const GameObjectPtr& object, bool withChildren) = nullptr;
    void (*destroyIndicationObject)(std::uint32_t id) = nullptr;
};

// Replaces every hook at once; GraphicHooks{} brings back the empty entries.
void InstallGraphicHooks(const GraphicHooks& hooks);
const GraphicHooks& GetGraphicHooks();
