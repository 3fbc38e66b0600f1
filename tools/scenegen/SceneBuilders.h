#pragma once
// The generated scenes, one builder each. Sizes follow the bundled types' data (x forward,
// y left, z up, one unit a metre).
#include "tools/scenegen/GeneratedScene.h"

// A square ground tile of 4 x 4 quads with a grass picture (ground/groundtile).
GeneratedScene BuildGroundTileScene();
// The kiosk building: walls, a counter in front and a pyramid roof (building/kiosk).
GeneratedScene BuildKioskScene();
// The park bench: four legs, a seat and a backrest (decoration/parkbench).
GeneratedScene BuildParkBenchScene();
// The same building new, used and worn out (building/kiosk_new, kiosk_used, kiosk_old), for a
// facility whose look follows its wear.
void AddWornKioskScenes(std::vector<GeneratedScene>& scenes);
// The camp hut's barn (building/hayloft): red board walls with gables under a grey ridge roof.
GeneratedScene BuildHayloftScene();
// A portal: a door in a frame of two posts and a lintel (special/portal).
GeneratedScene BuildPortalScene();
// The oak: a square trunk and four crossed leaf cards with cut-out alpha (plant/oak).
GeneratedScene BuildOakScene();
// The same oak in metres (a hundredth of the type's size), for effects whose particles fly in metres.
GeneratedScene BuildOakSceneInMetres();
// The oak's winter form: the same trunk with bare twig cards (plant/oak_bare).
GeneratedScene BuildOakBareScene();
// The lion: a skinned figure of a torso, legs and head on two bones, "body" and "neck", below
// the "base" node (animal/lion).
GeneratedScene BuildLionScene();
// The cub (animal/lion_cub): the same figure with its own picture; the game scales it down.
GeneratedScene BuildLionCubScene();
// The stand-in scene of objects that show nothing: a node with a material and no geometry
// (special/dummy).
GeneratedScene BuildSpecialDummyScene();
// The focus system's arrow: a shaft above a four-sided head whose tip is the origin (./arrow).
GeneratedScene BuildFocusArrowScene();
// A stone block with normal and tangent sets whose picture has its normal map ("_n"), height
// map ("_h") and dynamic moss layer ("_dyn") beside it (special/boulder).
GeneratedScene BuildBoulderScene();
// An animal's dung pile: three stacked, narrowing brown layers, 20 wide and 5 high
// (special/dung).
GeneratedScene BuildDungScene();
// A block riding round a closed ring at constant speed, following and banking, and a block in
// the middle that turns to look at it (special/path_follow).
GeneratedScene BuildPathFollowScene();
// A small fountain: a particle spray from a nozzle, falling under gravity and fading to white
// (special/fountain).
GeneratedScene BuildFountainScene();
// The way tiles of a gravel path, one cell each in the four shapes the way system chooses from
// the ground under the cell: flat, slope, edgeinner and edgeouter (waytile/gravel_<shape>).
void AddWayTileScenes(std::vector<GeneratedScene>& scenes);
