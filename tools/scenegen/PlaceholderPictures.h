#pragma once
// The pictures the game shows in place of missing graphics: "warning" in the cast root (folder
// "."), which a graphic object draws when its own graphic-data entry does not exist.
#include "tools/scenegen/TestPictures.h"

#include <vector>

std::vector<GeneratedPicture> BuildPlaceholderPictures();
