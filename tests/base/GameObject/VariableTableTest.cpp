// The typed variable table: erasing keeps every other variable where it was, and an erased key
// is gone for lookups, listings and counts until it is added again; the blocks of many tables
// share one arena without overlapping.
#include "base/GameObject/VariableMaps.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

TEST(VariableTableTest, EraseLeavesTheOthersInPlaceAndForgetsTheKey)
{
    VariableArena arena;
    VariableTable<std::string> table;
    for (KeyId key = 1; key <= 7; ++key)
    {
        table.TryEmplace(key, arena).first->value = "v" + std::to_string(key);
    }
    Variable<std::string>* kept = table.Find(6);

    EXPECT_TRUE(table.Erase(3));
    EXPECT_FALSE(table.Erase(3));
    EXPECT_FALSE(table.Erase(99));
    EXPECT_FALSE(table.Contains(3));
    EXPECT_EQ(table.size(), 6u);
    EXPECT_EQ(table.Find(6), kept);
    EXPECT_EQ(kept->value, "v6");

    std::vector<KeyId> listed;
    table.ForEach([&](KeyId key, const Variable<std::string>&) { listed.push_back(key); });
    EXPECT_EQ(listed, (std::vector<KeyId>{1, 2, 4, 5, 6, 7}));

    // Added again, the key starts from the default value.
    const auto again = table.TryEmplace(3, arena);
    EXPECT_TRUE(again.second);
    EXPECT_TRUE(again.first->value.empty());
    EXPECT_EQ(table.size(), 7u);
}

// Tables of several types grow side by side in one arena, past its first chunks and with blocks
// larger than a chunk: every variable keeps its place and value, and the strings and lists are
// destroyed with their tables (the sanitizer runs report a leak or a double free).
TEST(VariableTableTest, TablesSharingAnArenaKeepEveryVariableInPlace)
{
    VariableArena arena;
    VariableTable<float> floats;
    VariableTable<std::string> strings;
    VariableTable<std::vector<std::int32_t>> lists;
    std::vector<float*> floatPlaces;
    std::vector<std::string*> stringPlaces;
    constexpr KeyId kCount = 3000;
    for (KeyId key = 0; key < kCount; ++key)
    {
        floatPlaces.push_back(&floats.TryEmplace(key, arena).first->value);
        *floatPlaces.back() = static_cast<float>(key);
        stringPlaces.push_back(&strings.TryEmplace(key, arena).first->value);
        *stringPlaces.back() = std::string(40, static_cast<char>('a' + key % 26));
        if (key % 100 == 0)
        {
            lists.TryEmplace(key, arena).first->value.assign(key, static_cast<std::int32_t>(key));
        }
    }
    EXPECT_FALSE(floats.TryEmplace(17, arena).second);
    for (KeyId key = 0; key < kCount; ++key)
    {
        ASSERT_EQ(&floats.Find(key)->value, floatPlaces[key]);
        ASSERT_EQ(*floatPlaces[key], static_cast<float>(key));
        ASSERT_EQ(&strings.Find(key)->value, stringPlaces[key]);
        ASSERT_EQ(*stringPlaces[key], std::string(40, static_cast<char>('a' + key % 26)));
        ASSERT_EQ(reinterpret_cast<std::uintptr_t>(floatPlaces[key]) % alignof(float), 0u);
    }
    EXPECT_EQ(lists.size(), kCount / 100);
    EXPECT_EQ(lists.Find(2900)->value, std::vector<std::int32_t>(2900, 2900));
}

TEST(VariableTableTest, ArenaMemoryIsAlignedAndDoesNotOverlap)
{
    VariableArena arena;
    std::vector<std::pair<std::uintptr_t, std::size_t>> taken;
    // Small, odd and larger-than-a-chunk sizes.
    for (const std::size_t bytes : {1u, 24u, 100u, 500u, 513u, 9000u, 16u, 40000u, 7u})
    {
        const auto at = reinterpret_cast<std::uintptr_t>(arena.Allocate(bytes));
        EXPECT_EQ(at % 16, 0u) << bytes;
        std::memset(reinterpret_cast<void*>(at), 0xAB, bytes);
        for (const auto& [start, size] : taken)
        {
            EXPECT_TRUE(at + bytes <= start || start + size <= at) << bytes;
        }
        taken.emplace_back(at, bytes);
    }
}
