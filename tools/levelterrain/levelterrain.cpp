// levelterrain <run folder>: writes the bundled free-play park's level file
// (<run folder>/levels/freeplay.loc) with its terrain block, made over the staged data. An
// unchanged file is left as it is.
#include "platform/win32/PathResolver.h"
#include "platform/win32/SafeFileWriter.h"
#include "tools/levelterrain/FreePlayTerrain.h"

#include <cstdio>
#include <fstream>
#include <iterator>

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: levelterrain <run folder>\n");
        return 2;
    }
    const std::filesystem::path runFolder = argv[1];
    std::string text;
    std::string error;
    if (!BuildFreePlayLevelText(runFolder, FreePlayLayout{}, text, error))
    {
        std::fprintf(stderr, "levelterrain: %s", error.c_str());
        return 1;
    }
    const std::filesystem::path target = std::filesystem::absolute(runFolder / "levels" / "freeplay.loc");
    {
        std::ifstream in(target, std::ios::binary);
        const std::string old((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (in && old == text)
        {
            std::printf("levelterrain: %s unchanged\n", target.string().c_str());
            return 0;
        }
    }
    std::string failure;
    if (!win32::WriteWholeFile(win32::ToProgramPath(target.lexically_normal().string()), {{text.data(), text.size()}},
                               true, &failure))
    {
        std::fprintf(stderr, "levelterrain: %s: %s\n", target.string().c_str(), failure.c_str());
        return 1;
    }
    std::printf("levelterrain: %s written\n", target.string().c_str());
    return 0;
}
