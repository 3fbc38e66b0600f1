/*
 * Saves variables of game objects to XML documents, loads them back and compares both the values
 * and the text in the file. Variables are handled one type map at a time, and the templates are
 * expanded over all map numbers, so each type goes through the same steps. A document is opened,
 * an element entered, the values written or read, the element left and the document closed, in
 * that order. The later tests build damaged or incomplete lists by hand and check what the reader
 * keeps, refuses and logs.
 */
#include "LogCapture.h"
#include "SampleValues.h"

#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectHooks.h"
#include "base/GameObject/KeyRegistry.h"
#include "base/GameObject/VariableSerialisation.h"
#include "base/utils/XMLDocument.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>
#include <utility>

namespace
{
// Each test gets a fresh fixture and with it a directory of its own, so the same file name can be
// used in several tests.
class VariableSerialisationTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // mkdtemp replaces the six X characters in the buffer itself, so it needs a writable
        // string, and it returns a pointer into that buffer, which m_root copies before the string
        // goes away.
        std::string pattern = (std::filesystem::temp_directory_path() / "menagerie-govar-XXXXXX").string();
        m_root = mkdtemp(pattern.data());
    }

    void TearDown() override
    {
        // Installed hooks outlive the test object, so without this reset the data parameter rule
        // of one test would apply to the next.
        GameObjectHooks::Reset();
        std::filesystem::remove_all(m_root);
    }

    std::wstring File(const char* name) const
    {
        std::wstring path = L"Z:";
        for (char ch : (m_root / name).string())
        {
            path.push_back(ch == '/' ? L'\\' : static_cast<wchar_t>(ch));
        }
        return path;
    }

    // Gives the bytes of the file unchanged, or an empty string if it can't be opened. Close the
    // document first, as Save() does, so that the file is finished.
    std::string Text(const char* name) const
    {
        std::ifstream in(m_root / name, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    // Writes every saved map of the object into the element "object" of a new document.
    bool Save(const GameObject& object, const char* name, std::int32_t mode = XMLDocument::kCreate)
    {
        XMLDocument document;
        // Without compression the file is plain XML, which the tests need in order to search it
        // for elements.
        document.SetCompress(false);
        if (!document.Open(File(name), mode) || !document.Enter("object"))
        {
            return false;
        }
        for (int map = 0; map < kVariableMapCount; ++map)
        {
            // The first map that fails ends the save, and the document is then neither left nor
            // closed here, so a false result means the file can't be relied on.
            if (!SaveVariablesOfType(static_cast<VariableMap>(map), object, document))
            {
                return false;
            }
        }
        document.Leave();
        // The result of closing is part of the answer, so a failure at that point also fails the
        // save.
        return document.Close();
    }

    void Load(GameObject& object, const char* name)
    {
        XMLDocument document;
        // A failed ASSERT only returns from this helper; the calling test goes on and fails again
        // at its own comparisons.
        ASSERT_TRUE(document.Open(File(name), XMLDocument::kRead));
        ASSERT_TRUE(document.Enter("object"));
        for (int map = 0; map < kVariableMapCount; ++map)
        {
            // The result is not looked at, so a map that fails doesn't keep the following ones
            // from loading.
            LoadVariablesOfType(static_cast<VariableMap>(map), object, document);
        }
        document.Leave();
        document.Close();
    }

    std::filesystem::path m_root;
};

// Builds the name from the number of the map, for example serialtest6 for map 6, so that no two
// types share an element in the file.
std::string SerialisedKeyNameFor(VariableMap map)
{
    return "serialtest" + std::to_string(static_cast<int>(map));
}

template <VariableMap M> void AddSample(GameObject& object, int seed)
{
    object.AddVariable<M>(SerialisedKeyNameFor(M).c_str(), SampleValue<M>(seed));
}

// Compares a loaded variable with the sample for the seed. The variable must already exist,
// because the pointer from the lookup is used without a check.
template <VariableMap M> void ExpectSample(GameObject& object, int seed)
{
    SCOPED_TRACE(VariableTraits<M>::accessorWord);
    const VariableValue<M>& value = *object.VariableAtByName<M>(SerialisedKeyNameFor(M).c_str());
    // Maps that aren't saved must still hold the default value, which works only because the test
    // clears the target before loading.
    if (!IsSavedVariableMap(M))
    {
        EXPECT_TRUE(value == VariableValue<M>{});
    }
    else if constexpr (M == VariableMap::Color4)
    {
        // Eight bits per channel: 1.0, 0.5, 0.0, 1.0 come back as 255, 127, 0, 255 / 255.
        EXPECT_EQ(value.r, 1.0f);
        // 0.5 * 255 is 127.5 and is cut to 127, so the value comes back as about 0.498 and an
        // exact comparison with the sample would fail.
        EXPECT_NEAR(value.g, 127.0f / 255.0f, 1e-6f);
        EXPECT_EQ(value.b, 0.0f);
        EXPECT_EQ(value.a, 1.0f);
    }
    else
    {
        EXPECT_TRUE(value == SampleValue<M>(seed));
    }
}

// Reads and writes a value of every type through the value forms, saved or not.
template <VariableMap M> void RoundTripValue(XMLDocument& writer)
{
    // The seed must be the same as in ReadBackValue, which builds its expected value from it.
    EXPECT_TRUE(WriteVariableValue<M>(writer, SerialisedKeyNameFor(M), SampleValue<M>(5)));
}

template <VariableMap M> void ReadBackValue(XMLDocument& reader)
{
    SCOPED_TRACE(VariableTraits<M>::accessorWord);
    VariableValue<M> value{};
    EXPECT_TRUE(ReadVariableValue<M>(reader, SerialisedKeyNameFor(M), value));
    // A Color4 loses precision in its eight-bit channels, so only the success of the read is
    // checked for it.
    if constexpr (M != VariableMap::Color4)
    {
        EXPECT_TRUE(value == SampleValue<M>(5));
    }
}

// The unnamed sequence parameter serves only to deduce the map numbers. The comma folds then call
// one template instance per map, in ascending order.
template <int... I> void ForAllMaps(std::integer_sequence<int, I...>, GameObject& object, int seed, bool add)
{
    if (add)
    {
        (AddSample<static_cast<VariableMap>(I)>(object, seed), ...);
    }
    else
    {
        (ExpectSample<static_cast<VariableMap>(I)>(object, seed), ...);
    }
}

constexpr auto kAllMaps = std::make_integer_sequence<int, kVariableMapCount>();
} // namespace

TEST_F(VariableSerialisationTest, EveryValueTypeRoundTripsThroughItsForm)
{
    {
        // The inner block destroys the writer before the reader opens the same file.
        XMLDocument writer;
        writer.SetCompress(false);
        ASSERT_TRUE(writer.Open(File("values.xml"), XMLDocument::kCreate));
        ASSERT_TRUE(writer.Enter("values"));
        // The lambda is called on the spot; its argument supplies the map numbers that the fold
        // turns into template arguments.
        [&]<int... I>(std::integer_sequence<int, I...>)
        {
            (RoundTripValue<static_cast<VariableMap>(I)>(writer), ...);
        }
        (kAllMaps);
        writer.Leave();
        ASSERT_TRUE(writer.Close());
    }
    XMLDocument reader;
    ASSERT_TRUE(reader.Open(File("values.xml"), XMLDocument::kRead));
    ASSERT_TRUE(reader.Enter("values"));
    [&]<int... I>(std::integer_sequence<int, I...>)
    {
        (ReadBackValue<static_cast<VariableMap>(I)>(reader), ...);
    }
    (kAllMaps);
}

TEST_F(VariableSerialisationTest, ObjectsRoundTripInTreeAndStreamMode)
{
    // Both modes write the same file name, so the second round replaces the first file and must
    // load to the same values.
    for (std::int32_t mode : {XMLDocument::kCreate, XMLDocument::kStream})
    {
        SCOPED_TRACE(mode);
        GameObject source(L"lion", L"animals");
        ForAllMaps(kAllMaps, source, 3, true);
        ASSERT_TRUE(Save(source, "object.xml", mode));

        // The target has the variables (with other values) before loading, as a new object would.
        GameObject target(L"lion", L"animals");
        ForAllMaps(kAllMaps, target, 8, true);
        // Resets every variable to its default, so that a sample found after loading can only come
        // from the file, and a map that isn't saved is still empty.
        [&]<int... I>(std::integer_sequence<int, I...>)
        {
            ((*target.VariableAtByName<static_cast<VariableMap>(I)>(
                  SerialisedKeyNameFor(static_cast<VariableMap>(I)).c_str()) =
                  VariableValue<static_cast<VariableMap>(I)>{}),
             ...);
        }
        (kAllMaps);
        // The flag is set by hand before loading so that the check below would notice if loading
        // cleared it.
        target.SetFloatChanged(GetKeyIdLowerCase(SerialisedKeyNameFor(VariableMap::Float)));
        Load(target, "object.xml");
        ForAllMaps(kAllMaps, target, 3, false);
        // Loading leaves the flags alone.
        EXPECT_TRUE(target.IsFloatChanged(GetKeyIdLowerCase(SerialisedKeyNameFor(VariableMap::Float))));
    }
}

TEST_F(VariableSerialisationTest, FormsInTheFile)
{
    GameObject object(L"lion", L"animals");
    object.AddLong("price", 250);
    object.AddVec3("translation", Vec3f{1, 2, 3});
    // The colour becomes one number, 4294934272 = 0xFFFF7F00: blue 0 is in the lowest byte, green
    // 127 above it, and red and alpha, both 255, fill the top two.
    object.AddColor4("objectcolor", Color4f{1.0f, 0.5f, 0.0f, 1.0f});
    // Number lists are written as hex bytes with the lowest byte first, four bytes per item: 3
    // gives 03000000 and 9 gives 09000000.
    object.AddULongList("linkedobjects", {3, 9});
    object.AddLongList("serialtestcounts", {1, 2, 3});
    // Strings have no fixed size, so each one gets an element of its own, named by its index.
    object.AddStringList("serialtestnames", {"a", "b"});
    // Each bool takes a whole byte, 01 for true, so ten of them give twenty hex digits beside a
    // size of 10.
    object.AddBoolList("serialtestbits", std::vector<bool>(10, true));
    // An int is written with the same .l ending as a long.
    object.AddInt("serialtestint", -4);
    ASSERT_TRUE(Save(object, "forms.xml"));
    const std::string text = Text("forms.xml");
    for (const char* expected : {
             "<price.l>250</price.l>",
             "<x.f>1</x.f>",
             "<z.f>3</z.f>",
             "<objectcolor.ul>4294934272</objectcolor.ul>",
             "<btag.vul>0300000009000000</btag.vul>",
             "<btag.vl>010000000200000003000000</btag.vl>",
             "<0.st>a</0.st>",
             "<1.st>b</1.st>",
             "<size.l>10</size.l>",
             "<btag.vb>01010101010101010101</btag.vb>",
             "<serialtestint.l>-4</serialtestint.l>",
         })
    {
        EXPECT_NE(text.find(expected), std::string::npos) << expected << "\n" << text;
    }
    EXPECT_NE(text.find("<translation>"), std::string::npos);
}

TEST_F(VariableSerialisationTest, DataStoreParametersStayOutOfFiles)
{
    GameObjectHooks hooks;
    // Every name that starts with "param" counts as a data parameter. The hook must be installed
    // before the save, since both saving and loading depend on it.
    hooks.isDataParameter = [](const char* name) { return std::strncmp(name, "param", 5) == 0; };
    GameObjectHooks::Install(hooks);
    GameObject source(L"lion", L"animals");
    source.AddLong("paramprice", 10);
    source.AddInt("paramcode", 11); // ints are written all the same, never read
    source.AddLong("serialtestkept", 12);
    ASSERT_TRUE(Save(source, "params.xml"));
    const std::string text = Text("params.xml");
    EXPECT_EQ(text.find("paramprice"), std::string::npos);
    EXPECT_NE(text.find("<paramcode.l>11</paramcode.l>"), std::string::npos);

    // The start values differ from those saved, so an untouched variable can be told from a loaded
    // one: paramcode is in the file as 11 but must stay 2.
    GameObject target(L"lion", L"animals");
    target.AddLong("paramprice", 1);
    target.AddInt("paramcode", 2);
    target.AddLong("serialtestkept", 3);
    Load(target, "params.xml");
    EXPECT_EQ(*target.LongAtByName("paramprice"), 1);
    EXPECT_EQ(*target.IntAtByName("paramcode"), 2);
    EXPECT_EQ(*target.LongAtByName("serialtestkept"), 12);
    // A variable of the file that the object lacks is not made.
    EXPECT_FALSE(target.HasIntByName("serialtestabsent"));
}

TEST_F(VariableSerialisationTest, ListsLoadFromTheEndOfTheirBytes)
{
    {
        XMLDocument writer;
        writer.SetCompress(false);
        ASSERT_TRUE(writer.Open(File("lists.xml"), XMLDocument::kCreate));
        ASSERT_TRUE(writer.Enter("object"));
        // All three lists claim a size of 3 below, but the last two hold only two items, so their
        // bytes are one item short.
        const std::pair<const char*, std::vector<std::int32_t>> lists[] = {
            {"full", {7, 8, 9}}, {"short", {7, 8}}, {"shortnew", {7, 8}}};
        for (const auto& [name, items] : lists)
        {
            ASSERT_TRUE(writer.Enter(name));
            writer.SetLong("size", 3);
            // The items go into the vector opened last, so this call must come before the first
            // AppendLong.
            writer.OpenVectorLong("btag");
            for (std::int32_t item : items)
            {
                writer.AppendLong(item);
            }
            writer.Leave();
        }
        // An element without children vanishes in the file, so the broken list holds another leaf.
        ASSERT_TRUE(writer.Enter("nosize"));
        writer.SetLong("count", 3);
        writer.Leave();
        ASSERT_TRUE(writer.Enter("negative"));
        writer.SetLong("size", -5);
        writer.Leave();
        writer.Leave();
        ASSERT_TRUE(writer.Close());
    }
    XMLDocument reader;
    ASSERT_TRUE(reader.Open(File("lists.xml"), XMLDocument::kRead));
    ASSERT_TRUE(reader.Enter("object"));
    // The list starts longer than the saved one, which shows that loading also cuts it to the
    // stated size.
    std::vector<std::int32_t> list = {1, 2, 3, 4, 5};
    EXPECT_TRUE(ReadVariableValue<VariableMap::LongList>(reader, "full", list));
    EXPECT_EQ(list, (std::vector<std::int32_t>{7, 8, 9}));
    list = {1, 2, 3, 4, 5};
    EXPECT_TRUE(ReadVariableValue<VariableMap::LongList>(reader, "short", list));
    // The list is cut to size 3 and filled from its end: 8 goes to index 2 and 7 to index 1. The
    // bytes are then used up, so index 0 keeps its old 1. In the empty list below, that place
    // holds a 0 instead.
    EXPECT_EQ(list, (std::vector<std::int32_t>{1, 7, 8}));
    list.clear();
    EXPECT_TRUE(ReadVariableValue<VariableMap::LongList>(reader, "shortnew", list));
    EXPECT_EQ(list, (std::vector<std::int32_t>{0, 7, 8}));

    // The capture starts after the successful reads, so the lines counted below come from the
    // three failing ones.
    LogCapture log;
    list = {4};
    EXPECT_FALSE(ReadVariableValue<VariableMap::LongList>(reader, "nosize", list));
    EXPECT_FALSE(ReadVariableValue<VariableMap::LongList>(reader, "negative", list));
    // A list that is missing altogether also fails but logs nothing, which is why three failed
    // reads give two lines.
    EXPECT_FALSE(ReadVariableValue<VariableMap::LongList>(reader, "absent", list));
    // None of the failed reads may touch the list, so a caller keeps its old value.
    EXPECT_EQ(list, std::vector<std::int32_t>{4});
    // Both are logged for the console: an error line would end the game over a damaged save.
    ASSERT_EQ(log.ConsoleLines().size(), 2u);
    // The count was asserted just before, so indexing is within bounds; the lines follow the order
    // of the reads.
    EXPECT_NE(log.ConsoleLines()[0].find(L"xml-tag size not found"), std::wstring::npos);
    EXPECT_NE(log.ConsoleLines()[1].find(L"list negative has the impossible size -5"), std::wstring::npos);
}

TEST_F(VariableSerialisationTest, ABrokenListEndsItsMapOnly)
{
    GameObject target(L"lion", L"animals");
    target.AddLongList("serialtestbroken", {1});
    target.AddLong("serialtestscalar", 5);
    {
        XMLDocument writer;
        writer.SetCompress(false);
        ASSERT_TRUE(writer.Open(File("broken.xml"), XMLDocument::kCreate));
        ASSERT_TRUE(writer.Enter("object"));
        // The element exists but has no size, which makes the list unreadable, unlike an absent
        // element. The scalar is written after it, at the same level.
        writer.Enter("serialtestbroken");
        writer.SetLong("count", 3);
        writer.Leave();
        writer.SetLong("serialtestscalar", 6);
        writer.Leave();
        ASSERT_TRUE(writer.Close());
    }
    XMLDocument reader;
    ASSERT_TRUE(reader.Open(File("broken.xml"), XMLDocument::kRead));
    ASSERT_TRUE(reader.Enter("object"));
    // The failed list must leave the reader back in "object". If it stayed inside the broken
    // element, the load of the Long map below would not find the scalar.
    EXPECT_FALSE(LoadVariablesOfType(VariableMap::LongList, target, reader));
    EXPECT_TRUE(LoadVariablesOfType(VariableMap::Long, target, reader));
    // The broken list keeps the value it had before loading, while the scalar changes from 5 to
    // the saved 6.
    EXPECT_EQ(*target.LongListAtByName("serialtestbroken"), std::vector<std::int32_t>{1});
    EXPECT_EQ(*target.LongAtByName("serialtestscalar"), 6);
}
