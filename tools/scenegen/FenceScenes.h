#pragma once
// The scenes of the magenta test fence: one plain, saturated colour that neither the ground nor
// the sky shows, so that a picture of the park tells where the fence stands.
#include "tools/scenegen/GeneratedScene.h"

#include <vector>

// The colour of every face of the test fence.
inline constexpr Rgba8 kTestFenceColour{255, 0, 255, 255};

// A post (separator/testfence_j): a square block 20 wide and 220 high (its type's size), standing
// on its origin.
GeneratedScene BuildTestFencePostScene();
// A rail piece (separator/testfence_f): a segment whose vertices all lie at its two ends,
// x = -1 (back) and x = +1 (front), so that the game stretches it between two posts; 20 thick,
// from 40 to 180 above the ground.
GeneratedScene BuildTestFencePartScene();

// The two, in the order above.
inline void AddTestFenceScenes(std::vector<GeneratedScene>& scenes)
{
    scenes.push_back(BuildTestFencePostScene());
    scenes.push_back(BuildTestFencePartScene());
}
