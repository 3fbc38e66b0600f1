#pragma once
// What the AI framework needs of the game above it: being told of every requested AI state
// change of an actor (the game forwards it to the online layer). The program installs it in one
// call at start-up (game/main); an empty entry does nothing. Below, what the collision system
// and the AI put into the tables of the layers below them.
#include "platform/win32/HookTable.h"

#include <cstdint>
#include <vector>

class GameObject;
class GameObjectPtr;
struct GameObjectHooks;
struct GraphicHooks;
struct MemoryReportSources;

struct AIHooks : HookTable<AIHooks>
{
    void (*aiStateChange)(const GameObjectPtr& object, std::int32_t newTarget) = nullptr;
};

// The entry as the state machine calls it; empty: nobody is told.
void TellAIStateChange(const GameObjectPtr& object, std::int32_t newTarget);

// The graphics' table: the collision record the developer view shows for an object (its agent),
// the outline of its shape and the stand and swim heights under the camera object
// (CollisionGraphicHooks.cpp); the snow cover shown on snowy cells
// (WeatherGraphicHooks.cpp).
void AddCollisionGraphicHooks(GraphicHooks& hooks);
void AddWeatherGraphicHooks(GraphicHooks& hooks);

// The game objects' table (ObjectPathHooks.cpp): savePath and loadPath (saved games carry an
// object's current path in the bytes the ground mesh writes; both wait for the ground mesh:
// without one no path is written or read), place (attached objects move through the collision
// system) and placeXY (camera objects move across the ground through it).
void AddCollisionSystemHooks(GameObjectHooks& hooks);
// The object's path as the mesh writes it; false (bytes untouched) without a path or a mesh.
bool SaveObjectPath(const GameObject& object, std::vector<std::uint8_t>& bytes);
// Makes the bytes the object's current path. Bytes the mesh refuses leave the object without a
// path, with a console line.
void LoadObjectPath(GameObject& object, const std::vector<std::uint8_t>& bytes);
// The controller lookup of the game objects' influence queries (AIStartSteps.cpp).
void AddAIGameObjectHooks(GameObjectHooks& hooks);

// The memory report's figures: the collision system's memory (CollisionStartSteps.cpp) and the AI
// system's update-time logs (AIStartSteps.cpp).
void AddCollisionReportSources(MemoryReportSources& sources);
void AddAIReportSources(MemoryReportSources& sources);
