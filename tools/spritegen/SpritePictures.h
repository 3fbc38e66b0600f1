#pragma once
// The sprites of the icon and indication atlases: a round badge per status icon, each in its own
// colour with a white sign (a smile, a frown, an exclamation mark, a cross, a plus, a bar, a
// ring, a square with a notch, a "z"), and a soft vertical light ray. All 128 x 128 with alpha.
#include "tools/scenegen/RgbaImage.h"

#include <string>
#include <vector>

struct SpritePicture
{
    std::string folder; // below cast/
    std::string name;
    RgbaImage image;
};

constexpr std::uint32_t kSpriteSide = 128;

std::vector<SpritePicture> BuildSpritePictures();
