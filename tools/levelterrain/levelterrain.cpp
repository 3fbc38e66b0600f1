// levelterrain <run folder>: writes the bundled level files (<run folder>/levels/freeplay.loc,
// the free-play park, meadow.loc, a smaller free map, mission1.loc to mission3.loc, the campaign,
// yard.loc, a small location with a portal and an entrance, lifecycle.loc, the short-lived
// lions, avatar.loc, where a new player makes the avatar, airport_public.loc, the airport's hall,
// and camphut.loc, the room behind its portal), each the whole level as the game saves it, made over the staged data,
// the saved park with two years of month records and a written guest book (<run folder>/save/twoyears.sav, in the
// save folder of a game without a user name), and the map selections' pictures of the three parks
// (<run folder>/init/levelshots/<name>.png). An unchanged file is left as it is.
#include "base/utils/StringConvert.h"
#include "tools/levelterrain/FreePlayTerrain.h"
#include "tools/levelterrain/HistoryPark.h"
#include "tools/scenegen/ImageFiles.h"
#include "tools/scenegen/RgbaImage.h"
#include "tools/scenegen/SceneWriter.h"

#include <cstdio>

namespace
{
// A park seen from above: grass in the level's tint, a sand path across, a pond.
RgbaImage LevelShot(Rgba8 grass)
{
    constexpr std::uint32_t kWidth = 256;
    constexpr std::uint32_t kHeight = 128;
    RgbaImage image(kWidth, kHeight, false);
    for (std::uint32_t y = 0; y < kHeight; ++y)
    {
        for (std::uint32_t x = 0; x < kWidth; ++x)
        {
            const int dx = static_cast<int>(x) - 180;
            const int dy = static_cast<int>(y) - 40;
            const bool pond = dx * dx + 4 * dy * dy < 900;
            const bool path = y > 78 && y < 90;
            const auto shade = static_cast<std::uint8_t>((x + y) % 16);
            Rgba8 pixel = pond   ? Rgba8{60, 110, 170, 255}
                          : path ? Rgba8{200, 180, 130, 255}
                                 : Rgba8{static_cast<std::uint8_t>(grass.r + shade), grass.g, grass.b, 255};
            image.Set(x, y, pixel);
        }
    }
    return image;
}

bool WriteOut(const std::filesystem::path& target, const std::vector<std::uint8_t>& bytes)
{
    bool changed = false;
    std::string error;
    std::error_code made;
    std::filesystem::create_directories(target.parent_path(), made);
    if (!WriteFileIfChanged(target, bytes, changed, error))
    {
        std::fprintf(stderr, "levelterrain: %s: %s\n", target.string().c_str(), error.c_str());
        return false;
    }
    std::printf("levelterrain: %s %s\n", target.string().c_str(), changed ? "written" : "unchanged");
    return true;
}
} // namespace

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
        {"freeplay.loc",
         [](const std::filesystem::path& data, std::string& text, std::string& error)
         {
             FreePlayLayout freePlay;
             freePlay.kiosk = true;
             freePlay.stationDoor = true;
             freePlay.wasteBinAndGate = true;
             freePlay.animalMarket = true;
             freePlay.tradeOffice = true;
             return BuildFreePlayLevelText(data, freePlay, text, error);
         }},
        {"meadow.loc", &BuildMeadowLevelText},
        {"mission1.loc",
         [](const std::filesystem::path& data, std::string& text, std::string& error)
         {
             FreePlayLayout mission;
             mission.numTiles = 3;
             mission.exteriorWidth = 3;
             mission.railRide = false;
             return BuildParkLevelText(data, mission, L"mission1.loc", text, error);
         }},
        // The campaign's second and third missions: parks of the first one's making, a tile larger each.
        {"mission2.loc",
         [](const std::filesystem::path& data, std::string& text, std::string& error)
         {
             FreePlayLayout mission;
             mission.numTiles = 3;
             mission.exteriorWidth = 3;
             mission.railRide = false;
             return BuildParkLevelText(data, mission, L"mission2.loc", text, error);
         }},
        {"mission3.loc",
         [](const std::filesystem::path& data, std::string& text, std::string& error)
         {
             FreePlayLayout mission;
             mission.numTiles = 4;
             mission.exteriorWidth = 3;
             mission.railRide = false;
             return BuildParkLevelText(data, mission, L"mission3.loc", text, error);
         }},
        {"yard.loc", &BuildYardLevelText},
        {"lifecycle.loc", &BuildLifeCycleLevelText},
        {"avatar.loc", &BuildAvatarLevelText},
        {"airport_public.loc", &BuildAirportLevelText},
        {"camphut.loc", &BuildRoomLevelText},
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
        if (!WriteOut(runFolder / "levels" / level.fileName, {text.begin(), text.end()}))
        {
            return 1;
        }
    }
    {
        std::string text;
        std::string error;
        if (!BuildHistoryParkSaveText(runFolder, text, error))
        {
            std::fprintf(stderr, "levelterrain: %s", error.c_str());
            return 1;
        }
        if (!WriteOut(runFolder / "save" / ToNarrow(HistoryParkFileName), {text.begin(), text.end()}))
        {
            return 1;
        }
    }
    const std::pair<const char*, Rgba8> shots[] = {{"freeplay", {70, 140, 60, 255}},
                                                   {"meadow", {110, 160, 70, 255}},
                                                   {"mission1", {60, 120, 80, 255}},
                                                   {"mission2", {80, 130, 70, 255}},
                                                   {"mission3", {90, 110, 60, 255}}};
    for (const auto& [name, grass] : shots)
    {
        if (!WriteOut(runFolder / "init" / "levelshots" / (std::string(name) + ".png"), EncodePng(LevelShot(grass))))
        {
            return 1;
        }
    }
    return 0;
}
