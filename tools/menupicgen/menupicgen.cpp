// menupicgen <run folder>: writes the pictures of the bundled GUI layers into
// <run folder>/cast/menu/<layer>/<name>.tga. Unchanged files are left as they are.
#include "tools/menupicgen/MenuPictures.h"
#include "tools/scenegen/SceneWriter.h"
#include "tools/scenegen/TgaFile.h"

#include <cstdio>
#include <filesystem>
#include <string>

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: menupicgen <run folder>\n");
        return 2;
    }
    const std::filesystem::path menuFolder = std::filesystem::path(argv[1]) / "cast" / "menu";
    std::size_t written = 0;
    for (const MenuPicture& picture : BuildMenuPictures())
    {
        bool changed = false;
        std::string error;
        if (!WriteFileIfChanged(menuFolder / picture.layer / (picture.name + ".tga"), EncodeTga(picture.image), changed,
                                error))
        {
            std::fprintf(stderr, "menupicgen: %s\n", error.c_str());
            return 1;
        }
        written += changed ? 1 : 0;
    }
    std::printf("menupicgen: %zu file(s) written\n", written);
    return 0;
}
