#pragma once
// What the game-object layer needs of the systems above it: the least interfaces of the objects
// it holds for them (path-finding objects, the engine's path interpolator), and the calls it
// makes into them, in one struct the program installs in one call before its entry (game/main).
// An entry left empty does nothing: objects then carry only what they were given.
#include "base/GameObject/VariableTypes.h"
#include "platform/win32/HookTable.h"

#include <cstdint>
#include <string>
#include <vector>

class GameObject;
class InfluenceController;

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

struct GameObjectHooks : HookTable<GameObjectHooks>
{
    // The data store (base/data): loads the object's ini file when asked and registers its
    // data-store parameters as variables; false when that failed.
    bool (*readDataParameters)(GameObject& object, bool loadFile) = nullptr;
    // The data store: whether a key name is one of its parameters (those are not saved with the
    // object, their values come from the ini data).
    bool (*isDataParameter)(const char* keyName) = nullptr;
    // The game's variable schema: registers every game variable with its default; false when one
    // registration fails.
    bool (*registerVariables)(GameObject& object) = nullptr;
    // The graphic set-up: derives the graphic variables and visibility distances. Every object
    // runs it when it is built (the result is ignored there); a parent runs it again when a
    // child gives it a morph state, and true (the model or the size changed) then tells the
    // graphic system through graphicsChanged.
    bool (*setUpGraphics)(GameObject& object) = nullptr;
    // The graphic system: the world position and rotation angles of a node of the parent's
    // model; false when the model or the node is not known (the child then takes the parent's
    // position and heading).
    bool (*findNode)(const GameObject& parent, const std::string& node, Vec3f& position, Vec3f& rotation) = nullptr;
    // The collision system: puts an object at a position and heading and keeps its footprint.
    // Empty: TRANSLATION and the z of ROTATION are set directly.
    void (*place)(GameObject& object, const Vec3f& position, float heading) = nullptr;
    // The collision system: moves an object across the ground to (x, y) at its own height;
    // false when it refused. Empty: TRANSLATION.x and .y are set directly.
    bool (*placeXY)(GameObject& object, float x, float y) = nullptr;
    // The graphic system shows an object anew after its graphic set-up changed its model.
    void (*graphicsChanged)(GameObject& object) = nullptr;
    // Called with an object's id before it leaves the game-object manager.
    void (*objectRemoved)(std::uint32_t objectId) = nullptr;
    // The collision system's ground mesh turns an object's current path into bytes (false when
    // there is none to write) and makes bytes the object's current path again. Empty: no path
    // is written or read.
    bool (*savePath)(const GameObject& object, std::vector<std::uint8_t>& bytes) = nullptr;
    void (*loadPath)(GameObject& object, const std::vector<std::uint8_t>& bytes) = nullptr;
    // The AI system: its controller of that name, or null.
    InfluenceController* (*findInfluenceController)(const std::string& controllerName) = nullptr;
};

// The entries as the game-object layer calls them, each with its empty answer: nothing read and
// nothing registered (true), no data parameter, no graphic change, no node, placement directly
// on the object, no path written or read, no controller.
bool ReadDataParameters(GameObject& object, bool loadFile);
// The data store reads the name, so a null one is asked as the empty name.
bool IsDataParameter(const char* keyName);
bool RegisterGameVariables(GameObject& object);
bool SetUpObjectGraphics(GameObject& object);
bool FindParentNode(const GameObject& parent, const std::string& node, Vec3f& position, Vec3f& rotation);
void PlaceObject(GameObject& object, const Vec3f& position, float heading);
bool PlaceObjectXY(GameObject& object, float x, float y);
void TellGraphicsChanged(GameObject& object);
void TellObjectRemoved(std::uint32_t objectId);
bool SaveObjectPathBytes(const GameObject& object, std::vector<std::uint8_t>& bytes);
void LoadObjectPathBytes(GameObject& object, const std::vector<std::uint8_t>& bytes);
InfluenceController* FindInfluenceControllerByName(const std::string& controllerName);
