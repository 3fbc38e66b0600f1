#pragma once
// The game objects' path entries (GameObjectHooks::savePath and loadPath): saved games carry an
// object's current path in the bytes the ground mesh writes. Both wait for the ground mesh:
// without one no path is written or read.
#include <cstdint>
#include <vector>

class GameObject;
struct GameObjectHooks;

// The object's path as the mesh writes it; false (bytes untouched) without a path or a mesh.
bool SaveObjectPath(const GameObject& object, std::vector<std::uint8_t>& bytes);
// Makes the bytes the object's current path. Bytes the mesh refuses leave the object without a
// path, with a console line.
void LoadObjectPath(GameObject& object, const std::vector<std::uint8_t>& bytes);

// Fills savePath and loadPath, place (attached objects move through the collision system) and
// placeXY (camera objects move across the ground through it).
void AddCollisionSystemHooks(GameObjectHooks& hooks);
