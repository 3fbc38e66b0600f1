// The typed variable table: erasing keeps every other variable where it was, and an erased key
// is gone for lookups, listings and counts until it is added again.
#include "base/GameObject/VariableMaps.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

TEST(VariableTableTest, EraseLeavesTheOthersInPlaceAndForgetsTheKey)
{
    VariableTable<std::string> table;
    for (KeyId key = 1; key <= 7; ++key)
    {
        table.TryEmplace(key).first->value = "v" + std::to_string(key);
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
    const auto again = table.TryEmplace(3);
    EXPECT_TRUE(again.second);
    EXPECT_TRUE(again.first->value.empty());
    EXPECT_EQ(table.size(), 7u);
}
