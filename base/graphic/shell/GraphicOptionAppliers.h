#pragma once
// What the graphic system makes of the options that reach the renderer: the texture and
// anisotropic filters, the shadow detail, the terrain resolution (taken back when the ground
// cannot take it) and the post-processing effects (Blooming, DepthOfField,
// ScreenSpaceAmbientOcclusion, VolumeLight). The options' own share (the settings record) runs
// first; these appliers follow.
class Options;

// Registers the appliers with the options; the graphic system's start-up does it once.
void AddGraphicOptionAppliers(Options& options);
