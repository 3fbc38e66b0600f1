// objectpark <run folder> <level file>: the bundled free-play park with its lions' enclosure and a
// kiosk in the start camera's view, written through the game's own saver over the staged data.
// See ObjectParkLayout.h for the places.
#include "ObjectParkLayout.h"

#include "tools/levelterrain/FreePlayTerrain.h"

#include <cstdio>
#include <fstream>
#include <string>

int main(int argc, char** argv)
{
    if (argc != 3)
    {
        std::fprintf(stderr, "usage: objectpark <run folder> <level file>\n");
        return 2;
    }
    using namespace objectpark;
    FreePlayLayout layout;
    layout.enclosureOffsetX = kEnclosureOffsetX;
    layout.enclosureOffsetY = kEnclosureOffsetY;
    layout.enclosureHalfSide = kEnclosureHalfSide;
    layout.enclosureTerrace = false;
    const auto furnish = [](std::string& problems) { return PlaceLevelKiosk(kKioskX, kKioskY, problems); };
    std::string text;
    std::string error;
    if (!BuildFurnishedParkLevelText(argv[1], layout, L"freeplay.loc", furnish, text, error))
    {
        std::fprintf(stderr, "objectpark: %s", error.c_str());
        return 1;
    }
    std::ofstream file(argv[2], std::ios::binary);
    file << text;
    if (!file.flush())
    {
        std::fprintf(stderr, "objectpark: %s cannot be written\n", argv[2]);
        return 1;
    }
    return 0;
}
