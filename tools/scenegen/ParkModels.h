#pragma once
// The park's small painted models: the wooden fence and its gate, the stone wall, the seats, bins,
// lamps and statues, the park's gate, the toilet block, the ice-cream stand and the meat feeders. Each
// stands on its origin at its type's size, faces +x, paints its parts from the park palette
// (ParkPalette.h) and carries a collision box over that size for the pick.
#include "tools/scenegen/GeneratedScene.h"

#include <string>
#include <vector>

class MeshBuilder;

// The palette picture every painted model names, written next to it.
inline constexpr const char* kParkPaintPicture = "park_paint.tga";

// A scene of one painted shape: the root named after the scene with the material, the shape with
// the palette, the picture beside it and a collision box of the given half sizes and height.
GeneratedScene PaintedScene(const char* folder, const char* name, MeshBuilder& mesh, float halfX, float halfY,
                            float height);
// The same with a palette picture of its own (a worn copy, say).
GeneratedScene PaintedScene(const char* folder, const char* name, MeshBuilder& mesh, float halfX, float halfY,
                            float height, const std::string& picture, RgbaImage image);
// The collision box the pick and the walkers test, over the type's size.
void AddModelCollisionBox(NiNode* root, float halfX, float halfY, float height);

// The wooden fence: its post (fence/woodfence_j, 20 x 20 x 220), the last post of a run
// (fence/woodfenceend_j, 24 x 24 x 240), the rail piece (fence/woodfence_f, rails whose vertices
// lie at x = -1 and x = +1, stretched by the game between two posts) and the gate
// (fence/woodfence_gate, 200 x 20 x 200: two leaves on the nodes "leftleaf" and "rightleaf" that
// swing open over the gate's time, 0 shut and 1 open).
void AddWoodFenceScenes(std::vector<GeneratedScene>& scenes);
// The stone wall: its post (fence/stonewall_j, 50 x 50 x 280) and its two pieces, drawn at their
// own lengths as the wall tool lays them (fence/stonewall_long 400 and fence/stonewall_short 200,
// both 40 x 250).
void AddStoneWallScenes(std::vector<GeneratedScene>& scenes);
// The seats and the park's furniture: the seat bench with the nodes "seatleft" and "seatright"
// its two seats hang on (decoration/seatbench), the waste bin, the street lamp and the lantern
// (decoration/lamps), the lion statue and the broken statue (decoration/statues).
void AddParkFurnitureScenes(std::vector<GeneratedScene>& scenes);
// The park's gate (special/entrance), the toilet block new, used and worn out
// (building/toiletblock_new, _used, _old), the ice-cream stand (service/food/icecreamstand) and
// the meat feeders with the hook the meat hangs from (special/meatfeeder, animaldevice/fleshfeeder;
// the meat itself, animaldevice/fleshfeeder_food, is not drawn).
void AddParkServiceScenes(std::vector<GeneratedScene>& scenes);
// The larger buildings: the diner (service/food/diner, which the restaurant type shows too), the
// stable, the fountain, the cooling unit and the heat radiator (building/...), and the rail laid
// without posts (fence/jamblessrail, vertices at x = -1 and +1, stretched by the game).
void AddParkBuildingScenes(std::vector<GeneratedScene>& scenes);
