#pragma once
// The terrain part of a level file as a document holds it: the AI tick count, the ground surface
// name table, the ground grid's sizes and per-cell arrays, the game-object id counter, the lawn
// bits and the start date. Reading checks everything a load could refuse before the running game
// is touched, so a damaged file changes nothing; values that are merely out of range are fixed
// when the block is applied (AppTerrain::Load).
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <type_traits>
#include <vector>

class XMLDocument;

// One typed array of the block. The reader fills the grid from the end: the last `count` values
// of the array go to the highest grid indices, so value j lands on grid index `firstIndex` + j.
struct TerrainBlockArray
{
    const std::uint8_t* bytes = nullptr; // the first value used; none when the array is absent
    std::size_t count = 0;
    std::size_t firstIndex = 0;

    bool Present() const { return bytes != nullptr; }
    template <class T> T At(std::size_t j) const
    {
        if constexpr (std::is_same_v<T, bool>)
        {
            return bytes[j] != 0;
        }
        else
        {
            T value;
            std::memcpy(&value, bytes + j * sizeof(T), sizeof(T));
            return value;
        }
    }
};

struct TerrainBlock
{
    // AI ticks beyond this are clamped: the date and the clocks stay meaningful and the AI step's
    // counter cannot overflow.
    static constexpr std::int64_t kMaxAICount = std::int64_t{1} << 53;
    // More surface names than any ground surface list holds is a damaged table.
    static constexpr std::uint32_t kMaxSurfaceLabels = 65536;

    std::int64_t aiCount = 0;

    bool hasSurfaceTable = false;
    std::vector<std::wstring> surfaceNames; // an absent name stays empty

    bool hasGround = false;
    std::int32_t numTiles = 0;
    std::int32_t cellsPerTileSide = 0;
    float cellSize = 0.0f;
    // N of the terrain the block describes (the running one's when there is no "ground").
    std::int32_t gridPoints = 0;
    TerrainBlockArray heights;    // "gh", float
    TerrainBlockArray surfaces;   // "st", signed 32-bit
    TerrainBlockArray snow;       // "sw", float
    TerrainBlockArray irrigation; // "ir", float
    TerrainBlockArray flags;      // "sflgs", unsigned 32-bit
    TerrainBlockArray decay;      // "dec", float
    bool hasMinHeight = false;
    float minHeight = 0.0f;
    bool hasMaxHeight = false;
    float maxHeight = 0.0f;

    bool hasTerrain = false;
    std::uint32_t maxId = 0;

    bool hasCollision = false;
    TerrainBlockArray lawn; // "la", bool

    bool hasDate = false;
    std::int32_t year = 1;
    std::int32_t month = 1;
    std::int32_t day = 1;
};

// Reads and checks the block at the document's current element (the document is not changed).
// currentGridPoints is N of the running terrain, which a block without "ground" keeps. False, with
// the reason logged, when the block must be refused: "numsurfacelabels" missing or absurd in a
// present name table; a size, the cell size or "numcells" missing, of another type or making no
// terrain; "numcells" other than N x N; an array of another type than the block's.
bool ReadTerrainBlock(XMLDocument& document, std::int32_t currentGridPoints, TerrainBlock& block);

// "surface" and the index with at least two digits ("surface07", "surface123").
std::string SurfaceLabelName(std::uint32_t index);
// ((year x 256) + month) x 256 + day; the year is held to 0..65535, month and day to a byte.
std::uint32_t PackStartDate(std::int32_t year, std::int32_t month, std::int32_t day);
