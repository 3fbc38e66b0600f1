#pragma once
// What the level access answers the map selections: one record of its map scan, and the bits of
// a record of its mission and free-map tables.
#include <cstdint>
#include <string>

// One level that free play offers. File names stay wide all the way, so user folders whose names
// lie outside the narrow code page still name their files.
struct MapScanRecord
{
    // The file name with its extension, without folder.
    std::wstring fileName;
    std::wstring folder;
    // 0 the game's own set of maps, 1 a local level of the user's folders, 2 a workshop item.
    std::int32_t kind = 0;
    // Owned: 1 for editor levels; for items, the item's owned-by-this-user flag.
    std::uint8_t flag1 = 0;
    // No local copy: for items, 1 when the user has no editor copy of the item.
    std::uint8_t flag2 = 0;
    // For kind 2: the key of the item in the content back end.
    std::int32_t itemIndex = 0;
    // The workshop item a local level was made from.
    std::wstring linkedItemText;
};

// The bits of a level's record in the mission and free-map tables.
namespace LevelAccessBits
{
constexpr std::uint32_t kAvailable = 1;
constexpr std::uint32_t kSolved = 2;
// The saved-game bit, which the user's stored progress brings and a reset of the level clears.
constexpr std::uint32_t kSaved = 4;
} // namespace LevelAccessBits

// Kinds of MapScanRecord::kind.
namespace LevelKind
{
constexpr std::int32_t kOwnSet = 0;
constexpr std::int32_t kLocal = 1;
constexpr std::int32_t kWorkshop = 2;
} // namespace LevelKind

// The answers of a level start.
namespace LevelStartResult
{
constexpr int kStarted = 0;
constexpr int kFailed = 2;
// An editor copy whose folder exists already.
constexpr int kCopyExists = 3;
} // namespace LevelStartResult
