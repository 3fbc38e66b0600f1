// spritegen <run folder>: writes the atlas sprites into <run folder>/cast/<folder>/<name>.png.
// Unchanged files are left as they are.
#include "tools/scenegen/ImageFiles.h"
#include "tools/scenegen/SceneWriter.h"
#include "tools/spritegen/SpritePictures.h"

#include <cstdio>
#include <filesystem>
#include <string>

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: spritegen <run folder>\n");
        return 2;
    }
    const std::filesystem::path cast = std::filesystem::path(argv[1]) / "cast";
    std::size_t written = 0;
    for (const SpritePicture& picture : BuildSpritePictures())
    {
        const std::filesystem::path path = cast / picture.folder / (picture.name + ".png");
        const std::vector<std::uint8_t> bytes = EncodePng(picture.image);
        bool changed = false;
        std::string error;
        // An empty encoding counts as a failure and is caught before the file is touched. The
        // first failure ends the run with code 1, and sprites handled earlier stay on disk.
        if (bytes.empty() || !WriteFileIfChanged(path, bytes, changed, error))
        {
            std::fprintf(stderr, "spritegen: %s %s\n", path.string().c_str(), error.c_str());
            return 1;
        }
        // Counts only files whose content was replaced or new, so a second run over the same
        // folder with unchanged sprites reports 0.
        written += changed ? 1 : 0;
    }
    std::printf("spritegen: %zu file(s) written\n", written);
    return 0;
}
