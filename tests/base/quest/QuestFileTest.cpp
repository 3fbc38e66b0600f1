/*
 * Checks how a Quest is read from and written to its XML form, and how a loaded quest judges its
 * objectives, runs its command lists and picks its icon. LoadFile writes a quest body to disk and
 * loads it into a new quest; RoundTrip saves a quest to a second file and reads it into a fresh
 * one. Both share the fixture's one document and close it before opening another file. The
 * definition flag separates saves of the quest's design from state saves, which add run-time data
 * such as fulfilled objectives. Only the last test goes through the quest system.
 */
#include "QuestFixture.h"
#include "TestQuestClasses.h"

#include "base/quest/Quest.h"
#include "base/quest/QuestSystem.h"
#include "base/utils/XMLDocument.h"

#include <gtest/gtest.h>

namespace
{
class QuestFileTest : public QuestFixture
{
protected:
    void TearDown() override
    {
        document.Close();
        QuestFixture::TearDown();
    }

    // Loads data/quest/<name>.qst (its element "quest") into a new quest of that name.
    bool LoadFile(const std::string& name, const std::string& body, QuestHandle& out, bool definition = true)
    {
        WriteQuest(name, QuestXml(body));
        document.Close();
        if (!document.Open(DataFolder() + L"\\quest\\" + std::wstring(name.begin(), name.end()) + L".qst",
                           XMLDocument::kRead) ||
            !document.Enter("quest"))
        {
            return false;
        }
        // Assigned before Load, so a test can look at the quest even when the load fails. When
        // opening fails, out stays as it was.
        out = QuestHandle(new Quest(std::wstring(name.begin(), name.end()), 1));
        return out->Load(&document, definition);
    }

    // Saves the quest into a file and loads it back into a fresh quest.
    QuestHandle RoundTrip(Quest& quest, bool definition)
    {
        document.Close();
        const std::wstring path = folder.ProgramPath() + L"\\roundtrip.qst";
        // EXPECT rather than ASSERT: the fatal macros need a function returning void, and this one
        // returns the quest.
        EXPECT_TRUE(document.Open(path, XMLDocument::kCreate));
        document.Enter("quest");
        EXPECT_TRUE(quest.Save(&document, definition));
        document.Close();
        EXPECT_TRUE(document.Open(path, XMLDocument::kRead));
        EXPECT_TRUE(document.Enter("quest"));
        // The empty name and the other id make sure that a name found after loading came from the
        // file.
        QuestHandle loaded(new Quest(L"", 2));
        EXPECT_TRUE(loaded->Load(&document, definition));
        return loaded;
    }

    XMLDocument document;
};
} // namespace

TEST_F(QuestFileTest, AnEmptyQuestHasTheDefaults)
{
    // An element without children vanishes on reading, so the least quest holds an empty list.
    QuestHandle quest;
    ASSERT_TRUE(LoadFile("empty", ListXml("objectivelist", 0, ""), quest));
    EXPECT_EQ(quest->kind, 1);
    EXPECT_TRUE(quest->objectiveConjunction);
    EXPECT_TRUE(quest->visible);
    EXPECT_EQ(quest->timeToLive, -1);
    EXPECT_EQ(quest->aiTimeToLive, -1);
    EXPECT_EQ(quest->questLevel, -1);
    EXPECT_EQ(quest->fullfilledIndication, L"questcompleted");
    EXPECT_TRUE(quest->GetObjectives().empty());
    // With the conjunction set, all objectives have to be fulfilled, and for an empty list that
    // holds.
    EXPECT_TRUE(quest->CheckObjectives());
}

TEST_F(QuestFileTest, KindKeywordsAreLookedUpExactly)
{
    QuestHandle quest;
    ASSERT_TRUE(LoadFile("mission", "<type.st>mission</type.st>", quest));
    EXPECT_EQ(quest->kind, 16);
    // Files are read in lower case, so "Mission" in a file is "mission"; a keyword outside the
    // table fails the load.
    EXPECT_FALSE(LoadFile("badkind", "<type.st>missions</type.st>", quest));
    // LoadFile made a new quest, so this 0 is the code of the failed lookup and not a change to
    // the 16 from before.
    EXPECT_EQ(quest->kind, 0);
    EXPECT_EQ(CountConsole(L"invalid quest type!"), 1);
}

TEST_F(QuestFileTest, TimeToLiveKeepsTheWholeCount)
{
    struct Case
    {
        const char* seconds;
        std::int32_t ticks;
        std::int32_t savedSeconds;
    };
    // A second is 50 ticks: 1311 gives 65550, which no longer fits in 16 bits. -1 is kept and not
    // multiplied. 1000000000 seconds would be 50000000000 ticks, so the value stops at 2147483647,
    // and dividing that by 50 gives 42949672 whole seconds.
    const Case cases[] = {
        {"1", 50, 1}, {"60", 3000, 60}, {"1311", 65550, 1311}, {"-1", -1, -1}, {"1000000000", 2147483647, 42949672}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.seconds);
        QuestHandle quest;
        ASSERT_TRUE(LoadFile("ttl", std::string("<timetolive.l>") + c.seconds + "</timetolive.l>", quest));
        EXPECT_EQ(quest->timeToLive, c.ticks);
        EXPECT_EQ(QuestSecondsFromTicks(quest->timeToLive), c.savedSeconds);
    }
}

TEST_F(QuestFileTest, ConjunctionAnyNeedsOneFulfilledObjective)
{
    QuestHandle quest;
    ASSERT_TRUE(
        LoadFile("any",
                 "<objectiveconjuction.b>0</objectiveconjuction.b>" +
                     ListXml("objectivelist", 3, ObjectiveXml("obj0") + ObjectiveXml("obj1") + ObjectiveXml("obj2")),
                 quest));
    ASSERT_EQ(quest->GetObjectives().size(), 3u);
    auto objective = [&](std::size_t i) { return static_cast<TestObjective*>(quest->GetObjectives()[i]); };
    EXPECT_FALSE(quest->CheckObjectives());
    // changed compares a check with the one before it. The results in this test run false, true,
    // true, false, so changed runs false, true, false, true; a first check that gives false counts
    // as no change.
    EXPECT_FALSE(quest->changed);
    objective(1)->SetFullfilled(true);
    EXPECT_TRUE(quest->CheckObjectives());
    EXPECT_TRUE(quest->changed);
    EXPECT_TRUE(quest->CheckObjectives());
    EXPECT_FALSE(quest->changed); // a second check without changes clears it
    objective(1)->SetFullfilled(false);
    EXPECT_FALSE(quest->CheckObjectives());
    EXPECT_TRUE(quest->changed); // the turn back counts as a change too
}

TEST_F(QuestFileTest, AMissingElementIsSkippedAndLoggedOnce)
{
    QuestHandle quest;
    ASSERT_TRUE(LoadFile("gap",
                         ListXml("objectivelist", 3, ObjectiveXml("obj0") + ObjectiveXml("obj2")) +
                             ListXml("precommandlist", 4000000000u, CommandXml("pre7", "seven")),
                         quest));
    // The gap closes up: obj2 becomes index 1, just as pre7 below ends up at index 0. Positions in
    // the lists therefore don't follow the numbers in the element names.
    EXPECT_EQ(quest->GetObjectives().size(), 2u);
    ASSERT_EQ(quest->GetPreCommands().size(), 1u);
    EXPECT_EQ(static_cast<TestCommand*>(quest->GetPreCommands()[0])->tag, "seven");
    EXPECT_EQ(CountConsole(L"objectivelist holds 2 of 3 elements"), 1);
    EXPECT_EQ(CountConsole(L"precommandlist holds 1 of 4000000000 elements"), 1);
}

TEST_F(QuestFileTest, DefinitionAndStateKeys)
{
    QuestHandle quest(new Quest(L"keys", 1));
    // Set so that the state save has a run-time flag to write under "execprecommands".
    quest->preCommandsExecuted = true;
    for (const bool definition : {true, false})
    {
        SCOPED_TRACE(definition ? "definition" : "state");
        document.Close();
        ASSERT_TRUE(document.Open(folder.ProgramPath() + L"\\keys.qst", XMLDocument::kCreate));
        document.Enter("quest");
        ASSERT_TRUE(quest->Save(&document, definition));
        // Save has to return with the document still on the quest element, or the key counts below
        // would look at some other node.
        XMLNodeMap* element = document.CurrentElement();
        ASSERT_NE(element, nullptr);
        for (const char* key : {"folder", "creationtime", "execprecommands"})
        {
            EXPECT_EQ(element->count(key), definition ? 0u : 1u) << key;
        }
        for (const char* key :
             {"objectiveconjuction", "name", "objectivelist", "precommandlist", "postcommandlist", "abortcommandlist"})
        {
            EXPECT_EQ(element->count(key), 1u) << key;
        }
        // Defaults are not written.
        for (const char* key : {"type", "timetolive", "questlevel", "assignedlocation", "fullfilledindication"})
        {
            EXPECT_EQ(element->count(key), 0u) << key;
        }
    }
}

TEST_F(QuestFileTest, EverySavedFieldLoadsBackEqual)
{
    QuestHandle quest;
    ASSERT_TRUE(LoadFile("full",
                         ListXml("objectivelist", 2, ObjectiveXml("obj0") + ObjectiveXml("obj1")) +
                             ListXml("precommandlist", 2, CommandXml("pre0", "a", "", true) + CommandXml("pre1", "b")) +
                             ListXml("postcommandlist", 1, CommandXml("post0", "c", "fail")) +
                             ListXml("abortcommandlist", 1, CommandXml("abort0", "d")),
                         quest, false));
    // Values that differ from the defaults matter here: a default would compare equal even if Save
    // or Load skipped the field. A new field needs a value here and a comparison below.
    quest->folder = L"sub";
    quest->creationTime = 123456789012345LL;
    quest->kind = 14;
    quest->objectiveConjunction = false;
    quest->assignedLocation = "park";
    quest->assignLocation = true;
    quest->questLevel = 3;
    quest->iconName = L"icon";
    quest->iconFolder = L"icons";
    quest->fullfilledIndication = L"done";
    quest->text = "text\xe9";
    quest->newsText = L"news\u00e9";
    quest->visible = false;
    quest->preCommandsExecuted = true;
    quest->SetRewardName("reward");
    quest->SetRewardFolder("rewards");
    quest->hideContinueButton = true;
    quest->hideCloseButton = true;
    // A multiple of 50, as the time is stored in whole seconds: 3000 ticks are saved as 60 and
    // come back as 3000, but 3010 would come back as 3000 too.
    quest->timeToLive = 3000;
    // 5000000000 exceeds 32 bits, so a narrower type on the way would show.
    quest->aiTimeToLive = 5000000000LL;
    quest->playerNumber = 2;
    static_cast<TestObjective*>(quest->GetObjectives()[1])->SetFullfilled(true);
    static_cast<TestObjective*>(quest->GetObjectives()[1])->p5 = 77;

    for (const bool definition : {true, false})
    {
        SCOPED_TRACE(definition ? "definition" : "state");
        QuestHandle loaded = RoundTrip(*quest, definition);
        EXPECT_EQ(loaded->name, L"full");
        EXPECT_EQ(loaded->kind, quest->kind);
        EXPECT_EQ(loaded->objectiveConjunction, quest->objectiveConjunction);
        EXPECT_EQ(loaded->assignedLocation, quest->assignedLocation);
        EXPECT_EQ(loaded->assignLocation, quest->assignLocation);
        EXPECT_EQ(loaded->questLevel, quest->questLevel);
        EXPECT_EQ(loaded->iconName, quest->iconName);
        EXPECT_EQ(loaded->iconFolder, quest->iconFolder);
        EXPECT_EQ(loaded->fullfilledIndication, quest->fullfilledIndication);
        EXPECT_EQ(loaded->text, quest->text);
        EXPECT_EQ(loaded->GetNewsTextW(), L"news\u00e9");
        EXPECT_EQ(loaded->visible, quest->visible);
        EXPECT_EQ(loaded->GetRewardName(), quest->GetRewardName());
        EXPECT_EQ(loaded->GetRewardFolder(), quest->GetRewardFolder());
        EXPECT_EQ(loaded->hideContinueButton, quest->hideContinueButton);
        EXPECT_EQ(loaded->hideCloseButton, quest->hideCloseButton);
        EXPECT_EQ(loaded->timeToLive, quest->timeToLive);
        EXPECT_EQ(loaded->aiTimeToLive, quest->aiTimeToLive);
        EXPECT_EQ(loaded->playerNumber, quest->playerNumber);
        // Run-time state only in state saves (the folder and creation time are restored by the
        // user manager, not by Load).
        EXPECT_EQ(loaded->preCommandsExecuted, !definition);
        ASSERT_EQ(loaded->GetObjectives().size(), 2u);
        auto* objective = static_cast<TestObjective*>(loaded->GetObjectives()[1]);
        // p5 is a parameter and comes back in both modes, while the fulfilled flag below survives
        // in a state save alone.
        EXPECT_EQ(objective->p5, 77u);
        EXPECT_EQ(objective->IsFullfilled(), !definition);
        ASSERT_EQ(loaded->GetPreCommands().size(), 2u);
        auto* pre0 = static_cast<TestCommand*>(loaded->GetPreCommands()[0]);
        EXPECT_EQ(pre0->tag, "a");
        EXPECT_TRUE(pre0->m_bExecuteOnLoad);
        EXPECT_FALSE(loaded->GetPreCommands()[1]->m_bExecuteOnLoad);
        ASSERT_EQ(loaded->GetPostCommands().size(), 1u);
        EXPECT_EQ(static_cast<TestCommand*>(loaded->GetPostCommands()[0])->action, "fail");
        ASSERT_EQ(loaded->GetAbortCommands().size(), 1u);
    }
}

TEST_F(QuestFileTest, CommandListsRunWholeAndPreCommandsHonourOnLoad)
{
    QuestHandle quest;
    ASSERT_TRUE(
        LoadFile("run",
                 ListXml("precommandlist", 3,
                         CommandXml("pre0", "a") + CommandXml("pre1", "b", "fail", true) + CommandXml("pre2", "c")),
                 quest));
    EXPECT_FALSE(quest->ExecutePreCommands(false)); // "b" fails, "c" still runs
    EXPECT_EQ(TestCommand::executed, (std::vector<std::string>{"a", "b", "c"}));
    TestCommand::executed.clear();
    // True selects the commands marked to execute on load; "b" is the one with that mark, and its
    // failing action doesn't keep it from being recorded.
    quest->ExecutePreCommands(true);
    EXPECT_EQ(TestCommand::executed, (std::vector<std::string>{"b"}));
    EXPECT_TRUE(quest->ExecutePostCommands()); // an empty list
}

TEST_F(QuestFileTest, IconsComeFromTheQuestOrItsFirstObjectiveWithOne)
{
    QuestHandle quest;
    ASSERT_TRUE(
        LoadFile("icons",
                 ListXml("objectivelist", 2,
                         ObjectiveXml("obj0") +
                             ObjectiveXml("obj1", "<iconname.st>star</iconname.st><iconfolder.st>f</iconfolder.st>")),
                 quest));
    std::wstring name = L"none";
    std::wstring iconFolder = L"none";
    // The quest has no icon of its own and obj0 has none either, so obj1 supplies it. Once the
    // quest has its own name, that wins.
    EXPECT_TRUE(quest->GetIcon(name, iconFolder));
    EXPECT_EQ(name, L"star");
    EXPECT_EQ(iconFolder, L"f");
    quest->iconName = L"own";
    quest->iconFolder = L"ownfolder";
    EXPECT_TRUE(quest->GetIcon(name, iconFolder));
    EXPECT_EQ(name, L"own");

    Objective* first = quest->GetObjectives()[0];
    // RemoveObjective takes the objective and its fulfilled bit out of the quest but doesn't
    // destroy it; the caller then owns it, hence the delete below.
    quest->RemoveObjective(first);
    EXPECT_EQ(quest->GetObjectives().size(), 1u);
    EXPECT_EQ(quest->GetFullfilledBits().size(), 1u);
    delete first;
    quest->AddObjective(nullptr);
    EXPECT_EQ(quest->GetObjectives().size(), 1u);
}

TEST_F(QuestFileTest, ACommandRemovingItsOwnQuestEndsTheListSafely)
{
    StartQuestSystem();
    // The action of pre0 removes the quest "self" while its pre commands are running.
    WriteQuest("self", QuestXml(ListXml("precommandlist", 2,
                                        CommandXml("pre0", "a", "remove:self") + CommandXml("pre1", "b"))));
    const int destroyed = TestCommand::destroyed;
    // The quest is gone when the load ends, so the result is 0 and not its id. Command "b" never
    // runs, yet both commands are destroyed, which accounts for the two.
    EXPECT_EQ(QUESTSYSTEM()->LoadQuestFile(L"self", L"u", true, L""), 0);
    EXPECT_EQ(TestCommand::executed, (std::vector<std::string>{"a"}));
    EXPECT_EQ(TestCommand::destroyed, destroyed + 2);
    EXPECT_EQ(CountConsole(L"Quest (self) load failed!"), 1);
}
