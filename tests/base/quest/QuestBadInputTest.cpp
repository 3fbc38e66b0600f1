/*
 * Feeds damaged quest files and conflicting AddQuest calls to the quest system, and checks that a
 * refusal comes back as id 0 and leaves what was loaded before untouched. Both tests first load
 * the sound quest "good", which SetUp writes and which receives id 1. After a refusal they compare
 * the objective handlers with that state, and the file test also compares the quest count and the
 * live-object counters of the test classes. StartQuestSystem has to come before the calls through
 * QUESTSYSTEM().
 */
#include "QuestFixture.h"
#include "TestQuestClasses.h"

#include "base/quest/Quest.h"
#include "base/quest/QuestSystem.h"
#include "base/utils/XMLDocument.h"

#include <gtest/gtest.h>

namespace
{
class QuestBadInputTest : public QuestFixture
{
protected:
    void SetUp() override
    {
        QuestFixture::SetUp();
        WriteQuest("good", QuestXml(ListXml("objectivelist", 1, ObjectiveXml("obj0"))));
    }
};

std::string GoodBody()
{
    return QuestXml(ListXml("objectivelist", 2, ObjectiveXml("obj0") + ObjectiveXml("obj1")) +
                    ListXml("precommandlist", 1, CommandXml("pre0", "p")));
}
} // namespace

TEST_F(QuestBadInputTest, ADamagedFileGivesNoQuestAndLeavesNothingBehind)
{
    const std::string good = GoodBody();
    struct Case
    {
        const char* name;
        std::string bytes;
        // A '#' cuts the text: what stands before it must appear in the console, so "Quest file
        // (#) could not be loaded" is searched as "Quest file (".
        const wchar_t* reason;
    };
    // "emptyquest" gets the same reason as "noquest" because an element without children vanishes
    // on reading. In "hugecount" the missing obj1 and obj2 would be tolerated and merely logged;
    // it is the unknown type "x" of obj3 that makes the load fail.
    const Case cases[] = {
        {"truncated", good.substr(0, good.size() / 2), L"Quest file (#) could not be loaded"},
        {"notxml", "this is not a quest\x01\x02", L"Quest file (#) could not be loaded"},
        {"badcomp", std::string("COMP\x10\x00\x00\x00", 8) + "\x5d\x00\x10\x00garbage", L"could not be loaded"},
        {"noquest", "<other><a.l>1</a.l></other>", L"Quest file doesn't contain <quest> tag!"},
        {"emptyquest", "<quest></quest>", L"Quest file doesn't contain <quest> tag!"},
        {"wrongleaf",
         QuestXml(ListXml("objectivelist", 1, "<obj0><type.st>timeacceleration</type.st><p0.l>1</p0.l></obj0>")),
         L"Quest (wrongleaf) load failed!"},
        {"wrongcount", QuestXml("<objectivelist><count.l>1</count.l>" + ObjectiveXml("obj0") + "</objectivelist>"),
         L"Could not load objective count"},
        {"unknownobjective",
         QuestXml(ListXml("objectivelist", 2, ObjectiveXml("obj0") + "<obj1><type.st>nosuchthing</type.st></obj1>")),
         L"Failed to create an objective"},
        {"unknowncommand",
         QuestXml(ListXml("objectivelist", 1, ObjectiveXml("obj0")) +
                  ListXml("postcommandlist", 1, "<post0><type.st>playmusic</type.st></post0>")),
         L"Failed to create a command"},
        {"hugecount",
         QuestXml(ListXml("objectivelist", 4000000000u, ObjectiveXml("obj0") + "<obj3><type.st>x</type.st></obj3>")),
         L"objectivelist holds 2 of 4000000000 elements"},
    };
    for (const Case& c : cases)
    {
        WriteQuest(c.name, c.bytes);
    }
    StartQuestSystem();
    const std::int32_t kept = QUESTSYSTEM()->LoadQuestFile(L"good", L"u", true, L"");
    ASSERT_EQ(kept, 1);
    // Baselines are taken after "good" has loaded, so its own objective is counted in; an object
    // left over from a refused load would raise the numbers.
    const int aliveObjectives = TestObjective::alive;
    const int aliveCommands = TestCommand::alive;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Cleared for each case, or the reason and the six-line limit would also count text from
        // earlier loads.
        console.clear();
        // Widens char by char, which is enough because the case names are plain ASCII.
        const std::wstring name(c.name, c.name + std::char_traits<char>::length(c.name));
        EXPECT_EQ(QUESTSYSTEM()->LoadQuestFile(name, L"u", true, L""), 0);
        std::wstring reason = c.reason;
        const std::size_t hash = reason.find(L'#');
        if (hash != std::wstring::npos)
        {
            reason = reason.substr(0, hash);
        }
        EXPECT_GE(CountConsole(reason), 1);
        EXPECT_LE(console.size(), 6u); // a reason, not a line per promised element
        EXPECT_EQ(QUESTSYSTEM()->GetQuests().size(), 1u);
        EXPECT_EQ(QUESTSYSTEM()->CountObjectiveHandlers(), 1u);
        EXPECT_EQ(TestObjective::alive, aliveObjectives);
        EXPECT_EQ(TestCommand::alive, aliveCommands);
    }
    EXPECT_TRUE(TestCommand::executed.empty()); // no pre command of a refused quest ran
    EXPECT_EQ(Active(kept)->name, L"good");
    EXPECT_EQ(Active(kept)->GetObjectives().size(), 1u);
}

TEST_F(QuestBadInputTest, AQuestIdInUseIsRefused)
{
    StartQuestSystem();
    ASSERT_EQ(QUESTSYSTEM()->LoadQuestFile(L"good", L"u", true, L""), 1);
    XMLDocument document;
    ASSERT_TRUE(document.Open(DataFolder() + L"\\quest\\good.qst", XMLDocument::kRead));
    ASSERT_TRUE(document.Enter("quest"));
    // Id 1 already belongs to "good"; the different name shows that the id alone causes the
    // refusal.
    QuestHandle other(new Quest(L"other", 1));
    EXPECT_EQ(QUESTSYSTEM()->AddQuest(L"u", other, false, &document), 0);
    EXPECT_EQ(CountError(L"Quest id 1 is taken or invalid"), 1);
    EXPECT_EQ(Active(1)->name, L"good");
    EXPECT_EQ(QUESTSYSTEM()->CountObjectiveHandlers(), 1u);
    EXPECT_EQ(QUESTSYSTEM()->AddQuest(L"u", QuestHandle(), false, &document), 0);
    // Id 5 is free here, so the null document is what gets this quest refused.
    EXPECT_EQ(QUESTSYSTEM()->AddQuest(L"u", QuestHandle(new Quest(L"x", 5)), false, nullptr), 0);
}
