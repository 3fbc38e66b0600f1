#pragma once
// What the graphics need of the systems above them, in one struct the program installs in one
// call before its entry (game/main): what the synchronisation with game objects reads of the
// weather and of the collision records, and the game-object layer that makes, activates and
// destroys the indication objects. An entry left empty answers as if the system behind it had
// nothing to say (no snow, no collision record) or, for the indication objects, makes none.
#include "base/GameObject/VariableTypes.h"

#include <cstdint>
#include <string>

class GameObjectPtr;

class GameObject;
class NiAVObject;

struct GraphicHooks
{
    // The indication objects are game objects of the layer above: made (into `out`, which it
    // answers), activated and destroyed only through these.
    GameObjectPtr& (*createIndicationObject)(GameObjectPtr& out, const std::wstring& name, const std::wstring& folder,
                                             std::uint32_t id, std::uint32_t childId) = nullptr;
    void (*activateIndicationObject)(const GameObjectPtr& object, bool withChildren) = nullptr;
    void (*destroyIndicationObject)(std::uint32_t id) = nullptr;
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
