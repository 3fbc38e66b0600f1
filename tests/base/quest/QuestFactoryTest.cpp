/*
 * Checks the path from a keyword in an XML element to a finished objective or command. The keyword
 * tables translate between keywords and codes, and the factory uses the code to find a registered
 * creator, then loads the new object from the same element. The tests place an in-memory document
 * on such an element with OnElement and compare the returned pointer, the debug text and the
 * static counters of the test classes.
 */
#include "QuestFixture.h"
#include "TestQuestClasses.h"

#include "base/quest/QuestFactory.h"
#include "base/quest/QuestKeywordTable.h"
#include "base/utils/XMLDocument.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace
{
struct KeywordRow
{
    // A function pointer, so the table is fetched when a row is checked and rows of all three
    // tables fit in one array.
    const QuestKeywordTable& (*table)();
    const char* keyword;
    std::int32_t code;
};

class QuestFactoryTest : public QuestFixture
{
protected:
    // A document made in memory (never read from a file, so keywords keep their case) positioned
    // on an element that holds "type".
    void OnElement(const std::string& type)
    {
        // ASSERT_TRUE needs a function returning void, and on failure it leaves OnElement alone:
        // the calling test goes on.
        ASSERT_TRUE(document.Open(folder.ProgramPath() + L"\\element.xml", XMLDocument::kCreate));
        document.Enter("element");
        // An empty type leaves the element without the "type" key, for tests that save one
        // themselves or need it missing.
        if (!type.empty())
        {
            document.SetString("type", type);
        }
    }

    void TearDown() override
    {
        document.Close();
        QuestFixture::TearDown();
    }

    XMLDocument document;
};
} // namespace

TEST(QuestKeywordTables, HoldTheirRowsBothWays)
{
    const KeywordRow rows[] = {
        {&ObjectiveKeywordTable, "presskey", 101},
        {&ObjectiveKeywordTable, "objectdestroyed", 418},
        {&ObjectiveKeywordTable, "births", 441},
        {&ObjectiveKeywordTable, "happyanimals", 440},
        {&ObjectiveKeywordTable, "executecommands", 1101},
        {&CommandKeywordTable, "playmusic", 113},
        {&CommandKeywordTable, "playnextmusic", 112},
        {&CommandKeywordTable, "marketaddobject", 211},
        {&CommandKeywordTable, "setrandomdisease", 1103},
        {&QuestKindTable, "default", 1},
        {&QuestKindTable, "mission", 16},
    };
    for (const KeywordRow& row : rows)
    {
        EXPECT_EQ(row.table().GetCode(row.keyword), row.code) << row.keyword;
        EXPECT_EQ(row.table().GetKeyword(row.code), row.keyword) << row.code;
    }
    // The sizes are pinned: adding or removing a keyword row means changing these numbers, and for
    // objectives the 83 below as well.
    EXPECT_EQ(ObjectiveKeywordTable().Size(), 83u);
    EXPECT_EQ(CommandKeywordTable().Size(), 88u);
    EXPECT_EQ(QuestKindTable().Size(), 8u);

    // Outside the tables: code 0 and "none"; keywords compare with their case.
    EXPECT_EQ(QuestFactory::GetObjectiveKeyword(411), "none");
    EXPECT_EQ(QuestFactory::GetObjectiveKeyword(KeywordCodeUnset), "none");
    EXPECT_EQ(QuestFactory::GetObjectiveCode("DayChange"), 0);
    EXPECT_EQ(QuestFactory::GetObjectiveCode("daychange"), 425);
    EXPECT_EQ(QuestFactory::GetQuestKindCode("Mission"), 0);
    EXPECT_EQ(QuestFactory::GetCommandKeyword(0), "none");

    const std::vector<std::int32_t>& codes = ObjectiveKeywordTable().GetSortedCodes();
    ASSERT_EQ(codes.size(), 83u);
    EXPECT_EQ(std::vector<std::int32_t>(codes.begin(), codes.begin() + 4),
              (std::vector<std::int32_t>{101, 201, 202, 301}));
    EXPECT_EQ(std::vector<std::int32_t>(codes.end() - 3, codes.end()), (std::vector<std::int32_t>{1002, 1100, 1101}));
    EXPECT_TRUE(std::is_sorted(codes.begin(), codes.end()));
}

TEST_F(QuestFactoryTest, CreatesLoadsAndStartsAnObjectiveOfARegisteredKeyword)
{
    OnElement("");
    TestObjective source;
    source.InitParameters();
    // Set after InitParameters, so that call can't overwrite it; finding 7 again at the end shows
    // that the value came through the document.
    source.p2 = 7;
    ASSERT_TRUE(source.Save(&document, true)); // "type" "timeacceleration" and every leaf
    const int started = TestObjective::started;
    // Reads the element Save has just filled, with no reopening between. The caller owns the
    // result, hence the unique_ptr.
    std::unique_ptr<Objective> objective(QuestFactory::CreateObjective(&document, true));
    ASSERT_NE(objective, nullptr);
    EXPECT_EQ(static_cast<TestObjective*>(objective.get())->p2, 7);
    EXPECT_EQ(TestObjective::started, started + 1);
}

TEST_F(QuestFactoryTest, FailuresNameTheKeywordAndTheCode)
{
    struct Case
    {
        const char* type;
        const wchar_t* text;
    };
    // Two ways to fail: "DayChange" isn't in the table because of its capitals, so its code is 0,
    // while "presskey" has code 101 but no creator registered.
    const Case cases[] = {
        {"DayChange", L"No Create function for Objective \"DayChange\" (ObjectiveCode: 0) registered"},
        {"presskey", L"No Create function for Objective \"presskey\" (ObjectiveCode: 101) registered"},
    };
    for (const Case& c : cases)
    {
        // OnElement opens the document again, so the one from the previous round is closed first.
        document.Close();
        OnElement(c.type);
        EXPECT_EQ(QuestFactory::CreateObjective(&document, true), nullptr) << c.type;
        EXPECT_EQ(CountDebug(c.text), 1) << c.type;
    }
    // 5000 has no keyword, so the reverse lookup puts "none" into the text.
    EXPECT_EQ(QuestFactory::CreateObjectiveByCode(5000), nullptr);
    EXPECT_EQ(CountDebug(L"No Create function for Objective \"none\" (ObjectiveCode: 5000) registered"), 1);

    document.Close();
    OnElement("playmusic");
    EXPECT_EQ(QuestFactory::CreateCommand(&document), nullptr);
    EXPECT_EQ(CountDebug(L"No Create function for Command \"playmusic\" (CommandCode: 113) registered"), 1);

    // No "type", no document: nothing, and no factory text.
    document.Close();
    OnElement("");
    // The failures above left the same text in the log; without this the final count couldn't be
    // 0.
    debug.clear();
    EXPECT_EQ(QuestFactory::CreateObjective(&document, true), nullptr);
    EXPECT_EQ(QuestFactory::CreateCommand(&document), nullptr);
    EXPECT_EQ(QuestFactory::CreateObjective(nullptr, true), nullptr);
    EXPECT_EQ(QuestFactory::CreateCommand(nullptr), nullptr);
    EXPECT_EQ(CountDebug(L"No Create function"), 0);
}

TEST_F(QuestFactoryTest, RegistrationRefusesNullAndReplacesEarlierCreators)
{
    EXPECT_FALSE(QuestFactory::RegisterObjectiveCreator(kTestObjectiveCode, nullptr));
    EXPECT_FALSE(QuestFactory::RegisterCommandCreator(kTestCommandCode, nullptr));
    // The earlier creator stays after a refused registration.
    std::unique_ptr<Objective> kept(QuestFactory::CreateObjectiveByCode(kTestObjectiveCode));
    EXPECT_NE(kept, nullptr);

    // A creator that makes nothing, then a replacement.
    EXPECT_TRUE(QuestFactory::RegisterObjectiveCreator(kTestObjectiveCode, []() -> Objective* { return nullptr; }));
    // A creator may return null, and the factory passes that on.
    EXPECT_EQ(QuestFactory::CreateObjectiveByCode(kTestObjectiveCode), nullptr);
    EXPECT_TRUE(QuestFactory::RegisterObjectiveCreator(kTestObjectiveCode, &CreateTestObjective));
    std::unique_ptr<Objective> replaced(QuestFactory::CreateObjectiveByCode(kTestObjectiveCode));
    EXPECT_NE(replaced, nullptr);

    // A command whose load fails is destroyed by the create protocol.
    OnElement("setmusiclist"); // no "tag": the class's load fails
    // The counter is static and keeps running, so the test compares against its value just before
    // the call.
    const int destroyed = TestCommand::destroyed;
    EXPECT_EQ(QuestFactory::CreateCommand(&document), nullptr);
    EXPECT_EQ(TestCommand::destroyed, destroyed + 1);
}
