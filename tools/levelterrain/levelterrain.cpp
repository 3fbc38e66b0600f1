// levelterrain <run folder>: writes the bundled level files (<run folder>/levels/freeplay.loc,
// the free-play park, and yard.loc, a small location with a portal and an entrance), each the
// whole level as the game saves it, made over the staged data. An unchanged file is left as it is.
#include "tools/levelterrain/FreePlayTerrain.h"
#include "tools/scenegen/SceneWriter.h"

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: levelterrain <run folder>\n");
        return 2;
    }
    const std::filesystem::path runFolder = argv[1];
    struct Level
    {
        const char* fileName;
        bool (*build)(const std::filesystem::path&, std::string&, std::string&);
    };
    const Level levels[] = {
        {"freeplay.loc", [](const std::filesystem::path& data, std::string& text, std::string& error)
         { return BuildFreePlayLevelText(data, FreePlayLayout{}, text, error); }},
        {"yard.loc", &BuildYardLevelText},
    };
    for (const Level& level : levels)
    {
        std::string text;
        std::string error;
        if (!level.build(runFolder, text, error))
        {
            std::fprintf(stderr, "levelterrain: %s", error.c_str());
            return 1;
        }
        const std::filesystem::path target = runFolder / "levels" / level.fileName;
        bool changed = false;
        if (!WriteFileIfChanged(target, {text.begin(), text.end()}, changed, error))
        {
            std::fprintf(stderr, "levelterrain: %s: %s\n", target.string().c_str(), error.c_str());
            return 1;
        }
        std::printf("levelterrain: %s %s\n", target.string().c_str(), changed ? "written" : "unchanged");
    }
    return 0;
}
