#pragma once
// The collision system's share of the program: its start-up step ("Init Collision System": the
// obstacle ladder, the pass-under and step-over heights of the walking shapes, the path search
// callback's frequency and budget), its shutdown share and the placement of attached objects
// through it. Its figure in the memory report is declared in AIHooks.h.
#include "base/GameObject/VariableTypes.h"

class Application;
class GameObject;

bool StartCollisionSystem(Application& application);
void ShutdownCollisionSystem(Application& application);
// Moves and turns an object through the collision system, keeping its agent and cells.
void PlaceThroughCollisionSystem(GameObject& object, const Vec3f& position, float heading);
// Moves an object across the ground at its own height through the collision system
// (SetObjectXY); false when that refused.
bool PlaceXYThroughCollisionSystem(GameObject& object, float x, float y);
