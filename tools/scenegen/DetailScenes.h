#pragma once
// Scenes that exercise what scene graphic objects do beyond showing a model: levels of detail
// chosen by distance, and segment meshes that stretch and bend between two ends.
#include "tools/scenegen/GeneratedScene.h"

#include <vector>

// A brick tower in three levels of detail under one LOD node "levels": "fine" (a stepped tower
// with battlements), "medium" (the stepped tower) and "coarse" (one block), for 0-50, 50-200 and
// 200-5000 units as the file gives them (special/lod_tower).
GeneratedScene BuildLodTowerScene();
// A plank segment "plank" whose vertices all lie at its two ends, x = -1 (back) and x = +1
// (front), so that slope deformation can move the ends apart and up (special/segment_plank).
GeneratedScene BuildSegmentPlankScene();

// The two, in the order above.
inline void AddDetailScenes(std::vector<GeneratedScene>& scenes)
{
    scenes.push_back(BuildLodTowerScene());
    scenes.push_back(BuildSegmentPlankScene());
}
