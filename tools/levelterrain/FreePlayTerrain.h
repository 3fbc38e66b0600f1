#pragma once
// The ground of the bundled free-play park, made from code over the data folder's terrain settings
// and ground surfaces, and written as a whole level file through the game's own saver (the terrain
// block and the blocks of an empty park), so that it always reads back with the game's loader.
#include <filesystem>
#include <string>

struct FreePlayLayout
{
    std::int32_t numTiles = 4;
    // Cells of exterior landscape along each edge, outside the park.
    std::int32_t exteriorWidth = 4;
    std::int32_t startYear = 2012;
    std::int32_t startMonth = 1;
    std::int32_t startDay = 1;
};

// The level document of the park as the game saves a location ("freeplay.loc"), its terrain block
// at the document's top level. dataFolder is a
// host folder that holds "init" (the source data or the staged run folder). False, with the
// reason in error, when the data cannot give the terrain or the block cannot be written. Starts
// and ends with no singletons alive.
bool BuildFreePlayLevelText(const std::filesystem::path& dataFolder, const FreePlayLayout& layout, std::string& text,
                            std::string& error);
