// The tree's storage: children kept as they come and sorted when iterated, hashed lookups in
// large maps, entries that stay in place, deep trees released without nesting calls, and the
// reader's and writer's quick paths (closing tags matched without a scan, text in chunks).
#include "base/utils/XML.h"
#include "base/utils/XMLDocument.h"
#include "base/utils/XMLNodePool.h"

#include "ConsoleCapture.h"
#include "TempFolder.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <random>
#include <string>
#include <vector>

namespace
{
std::vector<std::string> ShuffledStorageNames(int count)
{
    std::vector<std::string> names;
    for (int i = 0; i < count; ++i)
    {
        names.push_back("object" + std::to_string(i));
    }
    std::shuffle(names.begin(), names.end(), std::mt19937(7));
    return names;
}

std::vector<std::string> IteratedNames(const XMLNodeMap& map)
{
    std::vector<std::string> names;
    for (const XMLNodeEntry& entry : map)
    {
        names.emplace_back(entry.Name());
    }
    return names;
}

// Maps small (searched entry by entry) and large (hashed), filled out of order, then changed.
TEST(XMLTreeStorage, MapsOfEverySizeFindTheirNamesAndIterateInNameOrder)
{
    for (int count : {1, 5, 32, 33, 1000})
    {
        SCOPED_TRACE(count);
        XMLNodePool pool;
        XMLNodeMap map(&pool);
        const std::vector<std::string> names = ShuffledStorageNames(count);
        for (std::size_t i = 0; i < names.size(); ++i)
        {
            XMLValue value;
            value.type = XMLType::Long;
            value.SetRaw(i);
            ASSERT_TRUE(map.emplace(names[i], std::move(value)).second);
        }
        EXPECT_FALSE(map.emplace(names.front()).second); // taken: the first value stays
        EXPECT_EQ(*map.at(names.front()).Raw(), 0u);
        EXPECT_EQ(map.size(), names.size());
        for (std::size_t i = 0; i < names.size(); ++i)
        {
            ASSERT_EQ(map.count(names[i]), 1u);
            EXPECT_EQ(*map.at(names[i]).Raw(), i);
        }
        EXPECT_EQ(map.count("object"), 0u);
        EXPECT_THROW(map.at("missing"), std::out_of_range);

        std::vector<std::string> sorted = names;
        std::sort(sorted.begin(), sorted.end());
        EXPECT_EQ(IteratedNames(map), sorted);

        // Erase every other one (the hash index is dropped and made again), then add more.
        for (std::size_t i = 0; i < sorted.size(); i += 2)
        {
            map.erase(map.find(sorted[i]));
        }
        map.emplace("aaa");
        map.emplace("zzz");
        for (std::size_t i = 0; i < sorted.size(); ++i)
        {
            EXPECT_EQ(map.count(sorted[i]), i % 2) << sorted[i];
        }
        std::vector<std::string> expected{"aaa"};
        for (std::size_t i = 1; i < sorted.size(); i += 2)
        {
            expected.push_back(sorted[i]);
        }
        expected.push_back("zzz");
        EXPECT_EQ(IteratedNames(map), expected);
        map.clear();
        EXPECT_TRUE(map.empty());
        EXPECT_EQ(pool.LiveBlocks(), 0u);
    }
}

// Iteration orders names byte by byte (unsigned), a shorter name before the longer ones it
// begins, whatever the first sixteen bytes share.
TEST(XMLTreeStorage, NamesIterateInByteOrder)
{
    const std::string shared(16, 'p');
    std::vector<std::string> names = {"a",
                                      "ab",
                                      std::string("ab\0", 3),
                                      std::string("ab\0\0", 4),
                                      "ab\x01",
                                      "\xff",
                                      "\x80z",
                                      "object9",
                                      "object10",
                                      shared,
                                      shared + "a",
                                      shared + "b",
                                      shared + "\xe9",
                                      shared + "ba" + std::string(30, 'x'),
                                      shared.substr(0, 15),
                                      shared.substr(0, 8) + "\x80"};
    std::shuffle(names.begin(), names.end(), std::mt19937(3));
    XMLNodePool pool;
    XMLNodeMap map(&pool);
    for (const std::string& name : names)
    {
        ASSERT_TRUE(map.emplace(name).second);
    }
    std::sort(names.begin(), names.end()); // std::string orders its characters as unsigned bytes
    EXPECT_EQ(IteratedNames(map), names);
}

// Names longer than an entry holds inside itself, and names that share long prefixes.
TEST(XMLTreeStorage, LongAndSimilarNamesStayApart)
{
    XML tree;
    const std::string longName(40, 'n');
    tree.NodeSet<XMLType::Long>(longName, 1, nullptr);
    tree.NodeSet<XMLType::Long>(longName + "x", 2, nullptr);
    tree.NodeSet<XMLType::Long>("sixteen_chars_ab", 3, nullptr);
    tree.NodeSet<XMLType::Long>("sixteen_chars_ac", 4, nullptr);
    tree.NodeSet<XMLType::Long>("", 5, nullptr);
    XML back;
    ASSERT_TRUE(back.ReadText(tree.WriteText()));
    const std::pair<std::string, std::int32_t> expected[] = {
        {longName, 1}, {longName + "x", 2}, {"sixteen_chars_ab", 3}, {"sixteen_chars_ac", 4}};
    for (const auto& [name, value] : expected)
    {
        std::int32_t read = 0;
        ASSERT_NE(back.NodeGet<XMLType::Long>(nullptr, name, read, false), nullptr) << name;
        EXPECT_EQ(read, value) << name;
    }
}

// A vector found or made stays where it is while its siblings grow the map past the point where
// it is hashed.
TEST(XMLTreeStorage, ValuesStayInPlaceWhileSiblingsComeAndGo)
{
    testsupport::TempFolder temp;
    const std::wstring path = temp.ProgramPath() + L"\\values.xml";
    {
        XMLDocument doc;
        ASSERT_TRUE(doc.Open(path, XMLDocument::kCreate));
        ASSERT_TRUE(doc.OpenVectorLong("list"));
        for (int i = 0; i < 200; ++i)
        {
            doc.SetLong("sibling" + std::to_string(i), i);
            doc.AppendLong(i);
        }
        ASSERT_TRUE(doc.Close());
    }
    XMLDocument doc;
    ASSERT_TRUE(doc.Open(path, XMLDocument::kRead));
    ASSERT_TRUE(doc.OpenVectorLong("list"));
    EXPECT_EQ(doc.FoundVectorSize(), 200u);
    std::int32_t last = 0;
    ASSERT_TRUE(doc.PopBack<XMLType::Long>(last));
    EXPECT_EQ(last, 199);
    std::int32_t sibling = 0;
    EXPECT_TRUE(doc.GetLong("sibling150", sibling));
    EXPECT_EQ(sibling, 150);
}

// Entries and child maps of a map moved into a map of another pool go into the new pool, so the
// old pool can go first.
TEST(XMLTreeStorage, MovingBetweenPoolsKeepsEveryValue)
{
    XMLNodePool kept;
    XMLNodeMap target(&kept);
    {
        XMLNodePool passing;
        XMLNodeMap source(&passing);
        source.emplace("b").first->value.SetText("two");
        XMLValue& element = source.emplace("a").first->value;
        element.type = XMLType::Element;
        element.SetChildren(MakeXMLChildMap(&passing));
        element.Children()->emplace("inner").first->value.SetRaw(7);
        target = std::move(source);
        EXPECT_TRUE(source.empty());
        EXPECT_EQ(passing.LiveBlocks(), 0u);
    }
    ASSERT_EQ(target.size(), 2u);
    ASSERT_NE(target.at("b").Text(), nullptr);
    EXPECT_EQ(*target.at("b").Text(), "two");
    EXPECT_EQ(IteratedNames(target), (std::vector<std::string>{"a", "b"}));
    XMLNodeMap* inner = target.at("a").Children();
    ASSERT_NE(inner, nullptr);
    EXPECT_EQ(inner->Pool(), &kept);
    EXPECT_EQ(*inner->at("inner").Raw(), 7u);
    EXPECT_EQ(kept.LiveBlocks(), 4u); // two entries, the child map, its entry
}

// A tree far deeper than the reader accepts, built by hand, is released without running out
// of stack.
TEST(XMLTreeStorage, DeepTreesAreReleasedWithoutNesting)
{
    XML tree;
    XMLNodeMap* parent = nullptr;
    for (int depth = 0; depth < 200000; ++depth)
    {
        parent = tree.CreateChildElement("e", parent);
        ASSERT_NE(parent, nullptr);
    }
    tree.NodeSet<XMLType::Long>("leaf", 1, parent);
    tree.Clear();
    EXPECT_TRUE(tree.Root().empty());
}

// The reader matches a leaf's closing tag without scanning it; tags that only look like one
// still take the long way, with the same outcome.
TEST(XMLTreeStorage, NearlyClosingTagsReadAsBefore)
{
    filestest::ConsoleCapture log;
    {
        XML tree;
        ASSERT_TRUE(tree.ReadText("<X.L>5</x.l>\n<e.l>5<y.l>6</y.l></e.l>\n<w.l>1</w.l>"));
        std::int32_t value = 0;
        ASSERT_NE(tree.NodeGet<XMLType::Long>(nullptr, "x", value, false), nullptr);
        EXPECT_EQ(value, 5);
        XMLNodeMap* element = tree.FindChildElement(nullptr, "e.l", false); // an element, as named
        ASSERT_NE(element, nullptr);
        ASSERT_NE(tree.NodeGet<XMLType::Long>(element, "y", value, false), nullptr);
        EXPECT_EQ(value, 6);
    }
    const char* const refused[] = {"<x.l>5</x.l >", "<x.l>5</x.l", "<x.l>5</x.", "<x.l>5<", "<a<b.l>1</a<b.lx>"};
    for (const char* text : refused)
    {
        SCOPED_TRACE(text);
        XML tree;
        std::wstring reason;
        EXPECT_FALSE(tree.ReadText(text, &reason));
        EXPECT_FALSE(reason.empty());
        EXPECT_TRUE(tree.Root().empty());
    }
    XML tree;
    ASSERT_TRUE(tree.ReadText("<a<b.l>1</a<b.l>"));
    std::int32_t value = 0;
    EXPECT_NE(tree.NodeGet<XMLType::Long>(nullptr, "a<b", value, false), nullptr);
}

// A text leaf of many blanks reads in one pass (replacing them one by one took time growing with
// the square of the length).
TEST(XMLTreeStorage, TextsOfManyBlanksReadInOnePass)
{
    std::string encoded;
    for (int i = 0; i < 200000; ++i)
    {
        encoded += "%20";
    }
    XML tree;
    ASSERT_TRUE(tree.ReadText("<s.st>%2020%%20" + encoded + "x</s.st>"));
    std::string value;
    ASSERT_NE(tree.NodeGet<XMLType::String>(nullptr, "s", value, false), nullptr);
    EXPECT_EQ(value, " 20% " + std::string(200000, ' ') + "x");
}

TEST(XMLTreeStorage, TypeCodesAreReadAsTheyAreWritten)
{
    for (int code = 2; code <= 16; ++code)
    {
        const auto type = static_cast<XMLType>(code);
        EXPECT_EQ(XMLTypeFromCodeText(XMLTypeCodeText(type)), type) << code;
    }
    for (const char* text : {"", "v", "x", "L", "st ", "stt", "u", "ulx", "wstr", "vl"})
    {
        EXPECT_EQ(XMLTypeFromCodeText(text), XMLType::None) << text;
    }
}

// Documents of megabytes go out and come back through large memory and the text made in
// chunks, plain and packed, as the text of the tree says.
TEST(XMLTreeStorage, LargeDocumentsWriteAndReadWhole)
{
    testsupport::TempFolder temp;
    const auto build = [](XML& tree)
    {
        XMLNodeMap* root = tree.CreateChildElement("objects", nullptr);
        for (int i = 0; i < 40000; ++i)
        {
            XMLNodeMap* object = tree.CreateChildElement("object" + std::to_string(i), root);
            tree.NodeSet<XMLType::Float>("x", static_cast<float>(i) / 7.0f, object);
            tree.NodeSet<XMLType::WString>("name", L"Zebra " + std::to_wstring(i), object);
        }
    };
    XML reference;
    reference.releaseWhileWriting = false;
    build(reference);
    const std::string text = reference.WriteText();
    ASSERT_GT(text.size(), 2u << 20);
    for (bool packed : {false, true})
    {
        SCOPED_TRACE(packed);
        XML tree;
        tree.compress = packed;
        build(tree);
        ASSERT_TRUE(tree.Write(temp.ProgramPath() + L"\\large.xml"));
        EXPECT_TRUE(tree.Root().empty());
        if (!packed)
        {
            EXPECT_EQ(temp.Read("large.xml"), text);
        }
        XML back;
        ASSERT_TRUE(back.Read(temp.ProgramPath() + L"\\large.xml"));
        back.releaseWhileWriting = false;
        EXPECT_EQ(back.WriteText(), text);
    }
}
// Texts and vectors kept in a pool follow their map into another pool, so the first may go.
TEST(XMLTreeStorage, PooledTextsAndVectorsMoveWithTheirMap)
{
    XMLNodePool kept;
    XMLNodeMap target(&kept);
    {
        XMLNodePool passing;
        XMLNodeMap source(&passing);
        source.emplace("name").first->value.SetText("a text longer than the short-string room", &passing);
        source.emplace("title").first->value.SetWideText(L"wide", &passing);
        XMLValue& inner = source.emplace("inner").first->value;
        inner.SetChildren(MakeXMLChildMap(&passing));
        XMLElementBytes& tags = inner.Children()->emplace("tags").first->value.SetElements(&passing);
        tags = {1, 2, 3, 4};
        // Four entries, the child map, three held values and the vector's bytes.
        EXPECT_EQ(passing.LiveBlocks(), 9u);
        target = std::move(source);
        EXPECT_EQ(passing.LiveBlocks(), 0u);
    }
    ASSERT_NE(target.at("name").Text(), nullptr);
    EXPECT_EQ(*target.at("name").Text(), "a text longer than the short-string room");
    ASSERT_NE(target.at("title").WideText(), nullptr);
    EXPECT_EQ(*target.at("title").WideText(), L"wide");
    const XMLElementBytes* tags = target.at("inner").Children()->at("tags").Elements();
    ASSERT_NE(tags, nullptr);
    EXPECT_EQ(std::vector<std::uint8_t>(tags->begin(), tags->end()), (std::vector<std::uint8_t>{1, 2, 3, 4}));
    EXPECT_EQ(kept.LiveBlocks(), 9u);
    // Replacing and moving values gives their room back.
    target.at("name").SetRaw(5);
    XMLValue moved = std::move(target.at("title"));
    EXPECT_TRUE(target.at("title").Empty());
    EXPECT_EQ(kept.LiveBlocks(), 8u);
    moved.Reset();
    EXPECT_EQ(kept.LiveBlocks(), 7u);
    target.clear();
    EXPECT_EQ(kept.LiveBlocks(), 0u);
}
} // namespace
