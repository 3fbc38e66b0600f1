#pragma once
// The scenes that show the vertex, texture-coordinate and texture controllers at work.
#include "tools/scenegen/GeneratedScene.h"

#include <vector>

// A textured ball that breathes: a relative morph of two targets, stretching up and bulging out
// in turn, normals recomputed after each morph (special/morph_blob).
GeneratedScene BuildMorphBlobScene();
// A pool of water whose ripple picture drifts across it: a UV controller scrolling both offsets
// (special/scroll_water).
GeneratedScene BuildScrollWaterScene();
// A sign that counts from one to four: a flip controller stepping through four pictures on its
// base map (special/flip_book).
GeneratedScene BuildFlipBookScene();
// A park clock on a post whose hour and minute hands turn with the dial's position, 0 at midnight
// and 1 at noon (decoration/parkclock).
GeneratedScene BuildParkClockScene();

// The four, in the order above.
inline void AddControllerScenes(std::vector<GeneratedScene>& scenes)
{
    scenes.push_back(BuildMorphBlobScene());
    scenes.push_back(BuildScrollWaterScene());
    scenes.push_back(BuildFlipBookScene());
    scenes.push_back(BuildParkClockScene());
}
