// Lists of names in a document: what a whole list gives, and reads that fail with an empty list
// and the document back where it was.
#include "base/utils/XMLDocument.h"

#include "ConsoleCapture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using List = std::vector<std::string>;

// Each case gives the list's text, the expected result and the expected content. A list counts as
// read only if size, vector and all entries of the string type are there.
TEST(XMLStringVector, ReadsAWholeListOrNothing)
{
    filestest::ConsoleCapture log;
    const struct
    {
        const char* name;
        const char* list;
        bool read;
        List expected;
    } cases[] = {
        {"whole",
         "<l><size.ui>2</size.ui><vector><0.st>roads</0.st><1.st>shops</1.st></vector></l>",
         true,
         {"roads", "shops"}},
        {"empty, without vector", "<l><size.ui>0</size.ui></l>", true, {}},
        {"no list", "", false, {}},
        {"no size", "<l><vector><0.st>a</0.st></vector></l>", false, {}},
        {"no vector", "<l><size.ui>1</size.ui></l>", false, {}},
        {"an entry missing", "<l><size.ui>2</size.ui><vector><0.st>a</0.st></vector></l>", false, {}},
        {"a size beyond the entries", "<l><size.ui>4000000000</size.ui><vector><0.st>a</0.st></vector></l>", false, {}},
        {"an entry of another type", "<l><size.ui>1</size.ui><vector><0.l>1</0.l></vector></l>", false, {}},
    };
    for (const auto& entry : cases)
    {
        SCOPED_TRACE(entry.name);
        XMLDocument document;
        ASSERT_TRUE(document.OpenText(std::string("<record>") + entry.list + "<after.l>7</after.l></record>"));
        ASSERT_TRUE(document.Enter("record"));
        // The stale entry must vanish in all cases: a failed read empties the list, where the map
        // reader keeps the old content.
        List read{"stale"};
        EXPECT_EQ(XMLDocument::GetStringVector(read, document, "l"), entry.read);
        EXPECT_EQ(read, entry.expected);
        std::int32_t after = 0;
        // Works only if the document is back in record, whether the list was read, was incomplete
        // or did not exist.
        EXPECT_TRUE(document.GetLong("after", after));
        EXPECT_EQ(after, 7);
    }
}
} // namespace
