#pragma once
// One entry of an item grid as a data provider hands it out: what it stands for, how it sorts and
// whether the player may choose it.
#include <cstdint>
#include <string>

struct GuiBuildoptionsItemRecord
{
    static constexpr std::uint32_t kNoBuildIndex = 4294967295u;
    static constexpr std::int32_t kUnknownSex = 2;

    // Identifies the item for the provider that made it: data folder, a backslash and the object
    // name; for a live object its folder, "/", its name, ":" and its id.
    std::wstring path;
    // Empty: the grid builds the icon file name from the path.
    std::wstring iconName;
    std::wstring objectName;
    std::wstring folder;
    // A live game object's id; 0 for catalogue entries.
    std::int32_t objectId = 0;
    std::uint32_t buildIndex = kNoBuildIndex;
    float attractiveness = 1.0f;
    // Listed, but the player cannot choose it.
    bool locked = false;
    // Stands for a group of variants.
    bool hasVariants = false;
    bool cannotBreed = false;
    // The animal's SEX, kUnknownSex when unknown or no animal.
    std::int32_t sex = kUnknownSex;
};
