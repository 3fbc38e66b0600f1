#pragma once
// What the game-object layer needs of the systems above it, as the least interfaces and hooks
// they fill in: the path-finding objects an object owns (collision and navigation), the engine's
// reference-counted path interpolator, and the functions the data store, the game's variable
// schema and the graphic set-up install at start-up.
#include <cstdint>

class GameObject;

// A path-finding library object (agent, obstacle, path ...) owned by a game object and released
// only through its own destroy operation.
class PathFindingObject
{
public:
    virtual void Destroy() = 0;

protected:
    ~PathFindingObject() = default;
};

// An engine object held by counted reference (the path animation's interpolator).
class SharedEngineObject
{
public:
    virtual void IncRefCount() = 0;
    virtual void DecRefCount() = 0;

protected:
    ~SharedEngineObject() = default;
};

// Registers every game variable with its default; false when one registration fails.
using VariableRegistrationHook = bool (*)(GameObject& object);
// Loads the object's ini file when asked and registers its data-store parameters as variables.
using DataParameterHook = bool (*)(GameObject& object, bool loadFile);
// Derives the graphic variables and visibility distances; the result is ignored.
using GraphicVariablesHook = bool (*)(GameObject& object);
// Called with an object's id before it leaves the game-object manager.
using ObjectRemovalHook = void (*)(std::uint32_t objectId);
// Tells whether a key name is a data-store parameter (those are not saved with the object).
using DataParameterTest = bool (*)(const char* keyName);
