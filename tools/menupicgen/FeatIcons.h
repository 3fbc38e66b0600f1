#pragma once
// The icons of the eighteen feats an animal can be trained in, asked for by the feats tab of the
// animal status as "train<feat>" below "icon/item/train": a glyph on a paper disc, coloured by
// kind (dressage figures, tricks, training) so that the tiles read at a glance.
#include "tools/scenegen/RgbaImage.h"

#include <string>
#include <utility>
#include <vector>

// The icons' file names (without extension) with their pictures, in the feats' order.
std::vector<std::pair<std::string, RgbaImage>> BuildFeatIcons();
