#pragma once
// The pictures the focus system lays on the ground: the focus textures of the folder "cursor"
// ("mselected" round, "mselected_q", "mfree_q" and "mlocked_q" square) and the mask every
// area-layer vertex samples in its middle ("special/layer_mask").
#include "tools/scenegen/TestPictures.h"

#include <vector>

std::vector<GeneratedPicture> BuildFocusPictures();
