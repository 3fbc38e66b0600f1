// menupicgen <run folder>: writes the pictures of the bundled GUI layers into
// <run folder>/cast/menu/<layer>/<name>.tga (or .png). Unchanged files are left as they are.
#include "tools/menupicgen/MenuPictures.h"
#include "tools/scenegen/SceneWriter.h"

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

// Returns 2 for wrong usage and 1 at the first picture that cannot be encoded or written; files
// written before that stay in place.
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
        const std::filesystem::path path = menuFolder / picture.layer / MenuPictureFileName(picture);
        const std::vector<std::uint8_t> bytes = EncodeMenuPicture(picture);
        // Empty bytes are the encoder's sign of failure, so this test must come before the write,
        // or an empty file could replace a good picture.
        if (bytes.empty())
        {
            std::fprintf(stderr, "menupicgen: could not encode %s\n", path.string().c_str());
            return 1;
        }
        bool changed = false;
        std::string error;
        if (!WriteFileIfChanged(path, bytes, changed, error))
        {
            std::fprintf(stderr, "menupicgen: %s\n", error.c_str());
            return 1;
        }
        // Counts only files whose content changed, so the final number can be lower than the
        // number of pictures.
        written += changed ? 1 : 0;
    }
    std::printf("menupicgen: %zu file(s) written\n", written);
    return 0;
}
