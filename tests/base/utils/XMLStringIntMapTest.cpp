// Maps of names to amounts in a document: the written form, a round trip, and reads that fail
// without touching the map or leaving the document inside the element.
#include "base/utils/XMLDocument.h"

#include "ConsoleCapture.h"

#include <gtest/gtest.h>

#include <string>
#include <unordered_map>

namespace
{
using Map = std::unordered_map<std::string, std::int32_t>;

// Saves a map, checks pieces of its text and reads it back. The map is stored as two lists, keys
// and values, in which equal indexes belong together.
TEST(XMLStringIntMap, WrittenInNameOrderAndReadBack)
{
    filestest::ConsoleCapture log;
    // The values include both ends of the 32-bit range. The lowest is written as a subtraction
    // because 2147483648 does not fit an int literal. The empty key must survive as well.
    const Map accounts{{"food", -12}, {"construction", 2147483647}, {"", 0}, {"zoo shop", -2147483647 - 1}};
    XMLDocument saved;
    ASSERT_TRUE(saved.SetStringIntMap("outgoaccounts", accounts));
    const std::string text = saved.Tree().WriteText();
    // Sorted by name, the empty key gets index 0, construction 1, food 2 and zoo shop 3. That is
    // why construction's amount is found under 1.l and that of zoo shop under 3.l.
    for (const char* key : {"<0.st></0.st>", "<1.st>construction</1.st>", "<2.st>food</2.st>",
                            "<3.st>zoo%20shop</3.st>", "<1.l>2147483647</1.l>", "<3.l>-2147483648</3.l>"})
    {
        EXPECT_NE(text.find(key), std::string::npos) << key << "\n" << text;
    }

    XMLDocument document;
    ASSERT_TRUE(document.OpenText(text));
    // The stale entry must be gone afterwards: a successful read replaces the map and does not add
    // to it.
    Map read{{"stale", 1}};
    ASSERT_TRUE(document.GetStringIntMap("outgoaccounts", read));
    EXPECT_EQ(read, accounts);

    XMLDocument empty;
    ASSERT_TRUE(empty.SetStringIntMap("incomeaccounts", {}));
    ASSERT_TRUE(document.OpenText(empty.Tree().WriteText()));
    ASSERT_TRUE(document.GetStringIntMap("incomeaccounts", read));
    // An empty map is a valid result, so the read succeeds and clears the four old entries.
    EXPECT_TRUE(read.empty());
}

TEST(XMLStringIntMap, AnIncompleteMapLeavesTheOldOneAndTheDocumentWhereItWas)
{
    filestest::ConsoleCapture log;
    const struct
    {
        const char* name;
        const char* map;
    } cases[] = {
        {"no map", ""},
        {"no size", "<m><keys><0.st>a</0.st></keys><values><0.l>1</0.l></values></m>"},
        {"a size beyond the keys",
         "<m><size.ui>4000000000</size.ui><keys><0.st>a</0.st></keys><values><0.l>1</0.l></values></m>"},
        {"a missing value", "<m><size.ui>2</size.ui><keys><0.st>a</0.st><1.st>b</1.st></keys>"
                            "<values><0.l>1</0.l></values></m>"},
        {"no values", "<m><size.ui>1</size.ui><keys><0.st>a</0.st></keys></m>"},
        {"a value of another type",
         "<m><size.ui>1</size.ui><keys><0.st>a</0.st></keys><values><0.f>1</0.f></values></m>"},
    };
    for (const auto& entry : cases)
    {
        SCOPED_TRACE(entry.name);
        XMLDocument document;
        // The after value lies beside the map inside record, so it can be read below only if the
        // failed read has returned to record.
        ASSERT_TRUE(document.OpenText(std::string("<record>") + entry.map + "<after.l>7</after.l></record>"));
        ASSERT_TRUE(document.Enter("record"));
        // Unlike the stale entry above, this one must stay, because a failed read may not change
        // the map, not even after some entries were read.
        Map read{{"kept", 5}};
        EXPECT_FALSE(document.GetStringIntMap("m", read));
        EXPECT_EQ(read, (Map{{"kept", 5}}));
        std::int32_t after = 0;
        EXPECT_TRUE(document.GetLong("after", after));
        EXPECT_EQ(after, 7);
    }
}
} // namespace
