#pragma once
// The need status panel's own need icons, below "icon/need" and named by the need's word: the
// needs the avatar serves that no bundled item stands in for (the foods without a fallback
// folder, sympathy and the shaman's cure). A sign in the need's colour on a paper disc: a drop
// for what is drunk, a filled bowl for what is eaten, a heap for dung, a bolt for energy, a heart
// for sympathy and a cross for the cure.
#include "tools/scenegen/RgbaImage.h"

#include <string>
#include <utility>
#include <vector>

// The need words with their icons.
std::vector<std::pair<std::string, RgbaImage>> BuildNeedIcons();
