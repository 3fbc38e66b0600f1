#pragma once
// The scene's share of the render thread's frame: the water parameters of the frame, the depth map
// in a pass of its own, the scene and the post-processing.
#include "base/graphic/system/GraphicSystemImpl.h"

class NiCamera;
class NiRenderer;

// The frame's water area while the water is available, the mirror water active and the terrain
// made: centred on the terrain, at the mirror water's level, ten times the terrain wide when the
// exterior ground is shown (else as wide as the terrain), its textures repeating once per ground
// cell over ten terrain sides, showing the reflection (the graphic data's shared texture 2 while there is none
// or the program serves locations). Otherwise all zero and no texture.
void FillWaterParameters(GraphicSystemImpl::SceneTextureRecord& record);
// The render thread's scene, the frame open on entry and on return: water parameters, the depth
// map's own pass (post-processing needs it and it is not drawn beside the scene), the scene, then
// the post-processing with the camera's set-up loaded again.
void DrawSceneFrame(NiRenderer& renderer, NiCamera& camera, bool screenshotPending);
