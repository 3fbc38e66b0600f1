#pragma once
// The ground's pictures: for every surface of the bundled ground surface table its colour
// texture and its "_n" normal map, and the border skirt's texture, in the cast folder "ground";
// the caustics flip-book's frames "caust00" ... "caust15" in the cast folder "environment".
#include "tools/scenegen/RgbaImage.h"
#include "tools/scenegen/TestPictures.h"

#include <cstdint>
#include <string>
#include <vector>

struct GroundSurfaceLook
{
    std::string m_kName;
    Rgba8 m_kColour; // the texture's mean colour, about
};

// The surfaces of data/init/groundsurfacemanager.ini, in table order.
const std::vector<GroundSurfaceLook>& GroundSurfaceLooks();
RgbaImage MakeGroundSurfacePicture(const GroundSurfaceLook& look, std::uint32_t seed);
std::vector<GeneratedPicture> BuildGroundPictures();
