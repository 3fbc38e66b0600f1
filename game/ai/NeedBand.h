#pragma once
// The band rating of the environment and need controllers: how well a value sits in the band
// [low, high], with linear shoulders of width ramp centred on its two edges.

// 1 well inside the band, 0 beyond low - ramp/2 and high + ramp/2, linear on the shoulders, always
// within [0, 1]. A low above high narrows the band to low; the ramp is kept within [0, high - low].
// A value that is no number rates 0 (it lies in no band), and so does a band whose edges are none.
float NeedBand(float x, float low, float high, float ramp);
