#pragma once
// The pictures of the indications the screens show (the build options' detail panel, the object
// information's bars), below "icon/indication": per indication a normal picture, its sign in paper
// white on a disc of its kind's colour, and an alternative "<name>_alt", the same sign in that
// colour on a paper disc. The indication data names both as its graphic entry's pictures.
#include "tools/scenegen/RgbaImage.h"

#include <string>
#include <utility>
#include <vector>

// The indications' names with their pictures: each name, then "<name>_alt".
std::vector<std::pair<std::string, RgbaImage>> BuildIndicationIcons();
// The names of the indications that have pictures, in the order of BuildIndicationIcons.
std::vector<std::string> IndicationIconNames();
