/*
 * Drives the quest system with quest files written to a test folder and checks which quests stay
 * active, which commands run and what the game is asked. A test writes XML, gives the quest to a
 * user, fulfils objectives by hand and then runs checks, by calling Update directly or through the
 * event system's timer. Results are read from the active quests, the handler count, the executed
 * commands and the captured console. Found files are cached, so a file must be on disk before the
 * first lookup, or the cache must be dropped after it is written.
 */
#include "QuestFixture.h"
#include "TestQuestClasses.h"

#include "base/Application/EventData.h"
#include "base/Application/EventSystem.h"
#include "base/quest/Quest.h"
#include "base/quest/QuestSystem.h"
#include "base/time/AITime.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace
{
// The quest system is started only after the base fixture is set up, so every test begins with it
// running. A test that needs files indexed at the start has to write them and start the system
// again.
class QuestSystemTest : public QuestFixture
{
protected:
    void SetUp() override
    {
        QuestFixture::SetUp();
        StartQuestSystem();
    }

    // Gives the quest to user "u" and returns its id. Ids count from 1, and 0 means the file was
    // not found. While that user already has the quest, the call returns the id of the active
    // copy.
    std::int32_t Give(const std::wstring& name) { return QUESTSYSTEM()->LoadQuestFile(name, L"u", true, L""); }
    // Each round is one check, run without waiting for the timer. A check takes 50 ticks off
    // timeToLive and a limit of 1 in the file is 50 ticks, so a timetolive of 2 is used up by the
    // second check.
    void Tick(int checks = 1)
    {
        for (int i = 0; i < checks; ++i)
        {
            QUESTSYSTEM()->Update(EventData{});
        }
    }
    // Each wide character is cut to a narrow one on its own, which suits plain ASCII text. It
    // serves only to show the console in a failure message.
    static std::string Lines()
    {
        std::string text;
        for (const std::wstring& line : console)
        {
            text += std::string(line.begin(), line.end()) + "\n";
        }
        return text;
    }
    bool IsActive(std::int32_t id) const { return QUESTSYSTEM()->GetQuests().count(id) != 0; }
    // The cast is unchecked, so this holds only for quests whose objectives are of the test class.
    // An index past the end throws from at() rather than reading beyond the list.
    TestObjective* ObjectiveOf(std::int32_t id, std::size_t index = 0) const
    {
        return static_cast<TestObjective*>(Active(id)->GetObjectives().at(index));
    }
    // A quest of one objective, with the given extra leaves and command lists.
    void WriteOneObjective(const std::string& name, const std::string& extra = "")
    {
        WriteQuest(name, QuestXml(ListXml("objectivelist", 1, ObjectiveXml("obj0")) + extra));
    }
};
} // namespace

TEST_F(QuestSystemTest, IdsFillTheFirstGap)
{
    for (const char* name : {"a", "b", "c"})
    {
        WriteOneObjective(name);
    }
    // Each quest has one objective and each loaded objective has one handler, so the handler
    // counts below follow the number of active quests.
    EXPECT_EQ(Give(L"a"), 1);
    EXPECT_EQ(Give(L"b"), 2);
    EXPECT_EQ(Give(L"c"), 3);
    EXPECT_TRUE(QUESTSYSTEM()->RemoveQuest(2));
    // The second removal finds nothing under id 2 and reports that by returning false.
    EXPECT_FALSE(QUESTSYSTEM()->RemoveQuest(2));
    // A free id is not always the next one given: 2 is free here, yet the answer is 4. Once
    // nothing is active the numbering starts again at 1.
    EXPECT_EQ(QUESTSYSTEM()->NextQuestId(), 4); // 1 and 3 active: 3 is taken
    EXPECT_EQ(QUESTSYSTEM()->CountObjectiveHandlers(), 2u);
    QUESTSYSTEM()->RemoveQuest(1);
    QUESTSYSTEM()->RemoveQuest(3);
    EXPECT_EQ(QUESTSYSTEM()->NextQuestId(), 1);
    EXPECT_EQ(QUESTSYSTEM()->CountObjectiveHandlers(), 0u);
}

TEST_F(QuestSystemTest, CompletionAsksTheGame)
{
    // The limit of 1 would expire at the first check. That the quest survives five checks shows
    // that a fulfilled quest is not aged.
    WriteOneObjective("q",
                      "<timetolive.l>1</timetolive.l>" + ListXml("postcommandlist", 1, CommandXml("post0", "done")));
    const std::int32_t id = Give(L"q");
    ASSERT_EQ(id, 1);
    ObjectiveOf(id)->SetFullfilled(true);

    // No slot: fulfilled quests stay, and have no time limits.
    Tick(5);
    EXPECT_TRUE(IsActive(id));

    int asked = 0;
    // The slot captures this by reference, so changing it later changes the reply without setting
    // a new slot.
    bool answer = false;
    QUESTSYSTEM()->OnQuestCompleted = [&](QuestHandle quest)
    {
        EXPECT_EQ(quest->id, id);
        ++asked;
        return answer;
    };
    // A refusal is not remembered: the quest stays complete and the game is asked once per check,
    // without any post command being run.
    Tick(2);
    EXPECT_EQ(asked, 2);
    EXPECT_TRUE(IsActive(id));
    EXPECT_TRUE(TestCommand::executed.empty());

    answer = true;
    // Consent takes effect in the same check: the post commands run, then the quest goes, and its
    // handler with it.
    Tick();
    EXPECT_FALSE(IsActive(id));
    EXPECT_EQ(TestCommand::executed, (std::vector<std::string>{"done"}));
    EXPECT_EQ(QUESTSYSTEM()->CountObjectiveHandlers(), 0u);
}

TEST_F(QuestSystemTest, ProgressIsToldWhenObjectivesTurn)
{
    WriteOneObjective("q");
    // Two objectives are needed so that one can turn while the quest as a whole stays incomplete;
    // with a single one this would be a completion.
    WriteQuest("two", QuestXml(ListXml("objectivelist", 2, ObjectiveXml("obj0") + ObjectiveXml("obj1"))));
    const std::int32_t id = Give(L"two");
    int told = 0;
    QUESTSYSTEM()->OnQuestProgress = [&](QuestHandle) { return ++told > 0; };
    // A check in which no objective has changed stays silent.
    Tick();
    EXPECT_EQ(told, 0);
    ObjectiveOf(id, 1)->SetFullfilled(true);
    // Only the change is reported. The first of these checks tells the game, and the second finds
    // the same state as before, so the count stays 1.
    Tick(2);
    EXPECT_EQ(told, 1);
}

// Two clocks can end a quest: timeToLive, which each check lowers, and the AI time passed since
// creationTime. Expiry runs the abort commands and removes the quest unless the OnQuestAborted
// slot refuses.
TEST_F(QuestSystemTest, TimeLimitsExpireAndTheGameMayKeepTheQuest)
{
    struct Case
    {
        const char* leaves;
        // The number of checks after which the quest must still be there; the check after those
        // has to remove it.
        int checksAlive; // checks the quest survives
    };
    // Written before the first lookup fills the file cache.
    WriteOneObjective("kept",
                      "<timetolive.l>1</timetolive.l>" + ListXml("abortcommandlist", 1, CommandXml("abort0", "x")));
    const Case cases[] = {{"<timetolive.l>2</timetolive.l>", 1}, // 100 ticks: gone at the second check
                          {"<timetolive.l>0</timetolive.l>", 0},
                          {"<aitimetolive.ll>1000</aitimetolive.ll>", 2}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.leaves);
        // Every round rewrites the same file. The cached title still leads to it, and the quest is
        // gone by the end of a round, so the next Give loads the new limits instead of returning
        // an active copy.
        WriteOneObjective("t", c.leaves + ListXml("abortcommandlist", 1, CommandXml("abort0", "aborted")));
        AITIME()->m_Count = 0;
        const std::int32_t id = Give(L"t");
        // With the clock and the creation time both at 0, the quest's age equals m_Count and the
        // expected check can be counted by hand.
        Active(id)->creationTime = 0;
        for (int check = 0; check < c.checksAlive; ++check)
        {
            AITIME()->m_Count += 400;
            Tick();
            EXPECT_TRUE(IsActive(id)) << "check " << check;
        }
        AITIME()->m_Count += 400;
        Tick();
        EXPECT_FALSE(IsActive(id));
        // The test has set no OnQuestAborted slot yet, and expiry goes ahead without one.
        // Completion differs: without a slot a fulfilled quest stays.
        EXPECT_EQ(TestCommand::executed, (std::vector<std::string>{"aborted"}));
        // The list is shared by all quests and would otherwise carry this entry into the next
        // round.
        TestCommand::executed.clear();
    }

    // A refusing game keeps the quest, without abort commands, and is asked again.
    const std::int32_t id = Give(L"kept");
    ASSERT_NE(id, 0) << Lines();
    int asked = 0;
    // Refuses the first two times and agrees the third. The limit of 1 is used up at the first
    // check, so each check asks.
    QUESTSYSTEM()->OnQuestAborted = [&](QuestHandle) { return ++asked > 2; };
    Tick(2);
    EXPECT_TRUE(IsActive(id));
    EXPECT_EQ(asked, 2);
    EXPECT_TRUE(TestCommand::executed.empty());
    Tick();
    EXPECT_FALSE(IsActive(id));
    EXPECT_EQ(TestCommand::executed, (std::vector<std::string>{"x"}));
}

TEST_F(QuestSystemTest, TheEditorNeverCompletesButTimeRuns)
{
    QUESTSYSTEM()->editor = true;
    WriteOneObjective("e", "<timetolive.l>2</timetolive.l>");
    // The limit of 2 is 100 ticks: 50 are left after the first check and none after the second. In
    // the editor being fulfilled does not stop the ageing, unlike in CompletionAsksTheGame.
    const std::int32_t id = Give(L"e");
    ObjectiveOf(id)->SetFullfilled(true);
    int asked = 0;
    QUESTSYSTEM()->OnQuestCompleted = [&](QuestHandle) { return ++asked > 0; };
    Tick();
    EXPECT_TRUE(IsActive(id));
    Tick();
    EXPECT_FALSE(IsActive(id)); // expired, never completed
    EXPECT_EQ(asked, 0);
}

TEST_F(QuestSystemTest, AnotherLocationsQuestGetsNoEventsButItsLimitsRun)
{
    WriteOneObjective("here", "<assignedlocation.st>park</assignedlocation.st>");
    WriteOneObjective("there", "<assignedlocation.st>stable</assignedlocation.st><timetolive.l>2</timetolive.l>");
    // The location is set before the quests are given, and it matches only the first. The
    // objective of the other takes over its quest's location.
    QUESTSYSTEM()->SetLocationName("park");
    const std::int32_t here = Give(L"here");
    const std::int32_t there = Give(L"there");
    EXPECT_EQ(ObjectiveOf(there)->GetLocation(), "stable");

    TestObjective event;
    // The event carries the fulfilled state to the objective that receives it. Nothing else in
    // this test fulfils the objective of "here", so the questions counted below also prove that
    // the event arrived.
    event.SetFullfilled(true);
    EXPECT_TRUE(QUESTSYSTEM()->DispatchObjectiveEvent(&event));
    EXPECT_EQ(ObjectiveOf(here)->events, 1);
    EXPECT_EQ(ObjectiveOf(there)->events, 0);
    EXPECT_FALSE(ObjectiveOf(there)->IsFullfilled());

    int asked = 0;
    QUESTSYSTEM()->OnQuestCompleted = [&](QuestHandle quest)
    {
        ++asked;
        EXPECT_EQ(quest->name, L"here");
        return false;
    };
    ObjectiveOf(there)->SetFullfilled(true); // not evaluated while elsewhere
    Tick(2);
    // Both questions are about "here", which stays because the slot refuses. "there" loses its 100
    // ticks in the same two checks and expires, although its objective is fulfilled.
    EXPECT_EQ(asked, 2);
    EXPECT_FALSE(IsActive(there));

    // The result tells whether any handler took the event. No active objective has the code 999,
    // and a null event is turned down too.
    TestObjective other(999);
    EXPECT_FALSE(QUESTSYSTEM()->DispatchObjectiveEvent(&other));
    EXPECT_FALSE(QUESTSYSTEM()->DispatchObjectiveEvent(nullptr));
}

// Both quests complete in the same check, and each one's command records whether the other is
// still active. Quest b runs second and must still see a, so removal has to wait until all post
// commands are done.
TEST_F(QuestSystemTest, AllPostCommandsRunBeforeAnyRemoval)
{
    WriteOneObjective("a", ListXml("postcommandlist", 1, CommandXml("post0", "a", "has:b")));
    WriteOneObjective("b", ListXml("postcommandlist", 1, CommandXml("post0", "b", "has:a")));
    const std::int32_t a = Give(L"a");
    const std::int32_t b = Give(L"b");
    ObjectiveOf(a)->SetFullfilled(true);
    ObjectiveOf(b)->SetFullfilled(true);
    QUESTSYSTEM()->OnQuestCompleted = [](QuestHandle) { return true; };
    Tick();
    EXPECT_EQ(TestCommand::executed, (std::vector<std::string>{"a", "has:b yes", "b", "has:a yes"}));
    EXPECT_TRUE(QUESTSYSTEM()->GetQuests().empty());
}

// The check has to cope with commands that change the set of quests while it is working through
// it. Going by id alone, it would treat the new quest under id 2 as the completed b.
TEST_F(QuestSystemTest, AnIdGivenAgainDuringTheCheckKeepsItsNewQuest)
{
    // a's post commands remove b (also completing) and give c, which takes b's id.
    WriteOneObjective("a", ListXml("postcommandlist", 2,
                                   CommandXml("post0", "a1", "remove:b") + CommandXml("post1", "a2", "give:c")));
    WriteOneObjective("b", ListXml("postcommandlist", 1, CommandXml("post0", "b")));
    WriteOneObjective("c");
    const std::int32_t a = Give(L"a");
    const std::int32_t b = Give(L"b");
    ObjectiveOf(a)->SetFullfilled(true);
    ObjectiveOf(b)->SetFullfilled(true);
    QUESTSYSTEM()->OnQuestCompleted = [](QuestHandle) { return true; };
    Tick();
    EXPECT_EQ(TestCommand::executed, (std::vector<std::string>{"a1", "a2"})); // b was removed first
    // Quest a is removed as completed, b by the command, and c stays because its objective is not
    // fulfilled. The one handler left belongs to c.
    ASSERT_EQ(QUESTSYSTEM()->GetQuests().size(), 1u);
    EXPECT_EQ(Active(b)->name, L"c");
    EXPECT_EQ(QUESTSYSTEM()->CountObjectiveHandlers(), 1u);
}

// A quest is told apart by its name and user together. Giving it again to the same user makes no
// new copy and runs no pre command, but still reports to OnQuestGiven, hence three reports and two
// command runs.
TEST_F(QuestSystemTest, AQuestGivenTwiceKeepsItsFirstCopy)
{
    WriteOneObjective("q", ListXml("precommandlist", 1, CommandXml("pre0", "pre")));
    int given = 0;
    QUESTSYSTEM()->OnQuestGiven = [&](QuestHandle) { ++given; };
    EXPECT_EQ(Give(L"q"), 1);
    EXPECT_EQ(Give(L"q"), 1);
    EXPECT_EQ(QUESTSYSTEM()->LoadQuestFile(L"q", L"someone else", true, L""), 2);
    EXPECT_EQ(TestCommand::executed, (std::vector<std::string>{"pre", "pre"}));
    EXPECT_EQ(given, 3);
    EXPECT_EQ(QUESTSYSTEM()->CountObjectiveHandlers(), 2u);
    // The first copy was kept as it was, and the mark that its pre commands ran is what a replaced
    // copy would have lost.
    EXPECT_TRUE(Active(1)->preCommandsExecuted);
}

// Loading is entered again from inside itself. The inner quest gets id 2, so the outer one must
// hold id 1 before its commands run, and its remaining command runs only after the inner load is
// finished.
TEST_F(QuestSystemTest, APreCommandMayGiveAnotherQuest)
{
    WriteOneObjective(
        "first", ListXml("precommandlist", 2, CommandXml("pre0", "give", "give:second") + CommandXml("pre1", "after")));
    WriteOneObjective("second", ListXml("precommandlist", 1, CommandXml("pre0", "second")));
    EXPECT_EQ(Give(L"first"), 1);
    EXPECT_EQ(TestCommand::executed, (std::vector<std::string>{"give", "second", "after"}));
    EXPECT_EQ(Active(1)->name, L"first");
    EXPECT_EQ(Active(2)->name, L"second");
    EXPECT_EQ(Active(2)->GetObjectives().size(), 1u);
    EXPECT_EQ(QUESTSYSTEM()->CountObjectiveHandlers(), 2u);
}

TEST_F(QuestSystemTest, QuestFilesAreFoundByTitle)
{
    WriteOneObjective("MixedCase");
    WriteOneObjective("sub/Deep");
    // This lookup accepts any case. HasQuestFile compares its argument exactly with titles kept in
    // lower case, so callers of it must pass lower case.
    EXPECT_NE(QUESTSYSTEM()->FindQuestFile(L"", L"mixedcase"), L"");
    EXPECT_NE(QUESTSYSTEM()->FindQuestFile(L"", L"MIXEDCASE"), L"");
    EXPECT_NE(QUESTSYSTEM()->FindQuestFile(L"", L"deep"), L"");
    EXPECT_EQ(QUESTSYSTEM()->FindQuestFile(L"", L""), L"");
    EXPECT_TRUE(QUESTSYSTEM()->HasQuestFile(L"mixedcase"));
    EXPECT_FALSE(QUESTSYSTEM()->HasQuestFile(L"MixedCase"));
    EXPECT_FALSE(QUESTSYSTEM()->HasQuestFile(L""));

    // A lookup in a sub-folder finds only what is there and never serves as the cache.
    EXPECT_NE(QUESTSYSTEM()->FindQuestFile(L"sub", L"deep"), L"");
    EXPECT_EQ(QUESTSYSTEM()->FindQuestFile(L"sub", L"mixedcase"), L"");
    // The earlier lookups had filled the cache, so a sub-folder lookup leaves it empty and the
    // next full lookup scans again.
    EXPECT_EQ(QUESTSYSTEM()->GetCachedFileCount(), 0u);
    EXPECT_EQ(QUESTSYSTEM()->LoadQuestFile(L"deep", L"u", true, L"sub"), 1);
    EXPECT_EQ(Active(1)->folder, L"sub");
    EXPECT_EQ(QUESTSYSTEM()->LoadQuestFile(L"missing", L"u", true, L""), 0);
    EXPECT_EQ(CountConsole(L"Quest file ( / missing) does not exist"), 1);
}

TEST_F(QuestSystemTest, NewFilesAreSeenAfterARescanOrAFolderChange)
{
    WriteOneObjective("old");
    EXPECT_TRUE(QUESTSYSTEM()->HasQuestFile(L"old"));
    WriteOneObjective("new");
    EXPECT_FALSE(QUESTSYSTEM()->HasQuestFile(L"new")); // the cache stands

    // An extra folder is used as given, without "\quest", and empties the cache.
    folder.Write("level/extra.qst", QuestXml(ListXml("objectivelist", 0, "")));
    const std::wstring extra = folder.ProgramPath() + L"\\level";
    QUESTSYSTEM()->SetExtraQuestFolder(extra);
    // Both files appear at once because the change of folder dropped the cache; "new" had been on
    // disk all along.
    EXPECT_TRUE(QUESTSYSTEM()->HasQuestFile(L"new"));
    EXPECT_TRUE(QUESTSYSTEM()->HasQuestFile(L"extra"));
    ASSERT_EQ(QUESTSYSTEM()->GetQuestFolders().size(), 2u);
    QUESTSYSTEM()->SetExtraQuestFolder(extra); // the same folder changes nothing
    EXPECT_EQ(QUESTSYSTEM()->GetQuestFolders().size(), 2u);
    // A count above 0 shows that setting the same folder again did not throw the cache away.
    EXPECT_GT(QUESTSYSTEM()->GetCachedFileCount(), 0u);
    QUESTSYSTEM()->SetExtraQuestFolder(L"");
    EXPECT_EQ(QUESTSYSTEM()->GetQuestFolders().size(), 1u);
    EXPECT_FALSE(QUESTSYSTEM()->HasQuestFile(L"extra"));

    // With the rescan flag every lookup sees the folders as they are.
    StartQuestSystem(true);
    // This lookup would fill the cache, and "newer" is written after it. It is found only because
    // the next lookup scans again.
    EXPECT_TRUE(QUESTSYSTEM()->HasQuestFile(L"old"));
    WriteOneObjective("newer");
    EXPECT_TRUE(QUESTSYSTEM()->HasQuestFile(L"newer"));
}

TEST_F(QuestSystemTest, RandomQuestsAreIndexedByLevel)
{
    folder.Write("data/quest/random/r1.qst", QuestXml("<questlevel.l>2</questlevel.l>"));
    folder.Write("data/quest/random/deeper/R2.qst", QuestXml("<questlevel.l>2</questlevel.l>"));
    folder.Write("data/quest/random/r3.qst", QuestXml("<questlevel.l>-1</questlevel.l>"));
    folder.Write("data/quest/random/broken.qst", "<quest><type.st>nokind</type.st></quest>");
    folder.Write("data/quest/random/notag.qst", "<other><questlevel.l>1</questlevel.l></other>");
    // The index is built when the system starts, and the fixture started it before these files
    // existed.
    StartQuestSystem();
    const auto& random = QUESTSYSTEM()->GetRandomQuests();
    // Five files leave two entries: level -1, the unknown type and the wrong root element are left
    // out. Both entries share level 2, so the index has to allow repeated keys.
    ASSERT_EQ(random.size(), 2u);
    EXPECT_EQ(random.count(2), 2u);
    std::vector<std::wstring> titles;
    for (const auto& entry : random)
    {
        titles.push_back(entry.second);
    }
    // Entries with equal levels come in the order in which the folders were read, so they are
    // sorted before comparing.
    std::sort(titles.begin(), titles.end());
    EXPECT_EQ(titles, (std::vector<std::wstring>{L"r1", L"r2"}));
    EXPECT_EQ(CountConsole(L"Quest.Load failed"), 1);
    EXPECT_EQ(CountConsole(L"Open quest subtag failed"), 1);
    // Indexing only reads the files; it gives no quest to anyone.
    EXPECT_TRUE(QUESTSYSTEM()->GetQuests().empty());
}

TEST_F(QuestSystemTest, EditorHelpersKeepHandlersInStep)
{
    WriteOneObjective("q");
    const std::int32_t id = Give(L"q");
    std::vector<Objective*> all;
    QUESTSYSTEM()->CreateAllObjectives(all);
    ASSERT_EQ(all.size(), 1u); // one class is registered
    EXPECT_EQ(all[0]->GetText(), L"timeacceleration");
    // The objectives made here belong to the caller, who has to delete them.
    delete all[0];

    Objective* added = QUESTSYSTEM()->AddObjectiveToQuest(id, kTestObjectiveCode);
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(Active(id)->GetObjectives().size(), 2u);
    // An unknown objective code and an unknown quest id both give null and add nothing.
    EXPECT_EQ(QUESTSYSTEM()->AddObjectiveToQuest(id, 101), nullptr);
    EXPECT_EQ(QUESTSYSTEM()->AddObjectiveToQuest(99, kTestObjectiveCode), nullptr);

    // Taking the loaded objective out takes its handler away: no event reaches it afterwards.
    std::unique_ptr<Objective> removed(Active(id)->GetObjectives()[0]);
    QUESTSYSTEM()->RemoveObjectiveFromQuest(id, removed.get());
    EXPECT_EQ(Active(id)->GetObjectives().size(), 1u);
    // One objective is still in the quest, yet no handler is left: the one added by
    // AddObjectiveToQuest was not given any.
    EXPECT_EQ(QUESTSYSTEM()->CountObjectiveHandlers(), 0u);
    TestObjective event;
    EXPECT_FALSE(QUESTSYSTEM()->DispatchObjectiveEvent(&event));
    EXPECT_EQ(static_cast<TestObjective*>(removed.get())->events, 0);
}

TEST_F(QuestSystemTest, TheEventSystemsTimerRunsTheCheckEverySecondUntilClear)
{
    WriteOneObjective("timed", "<timetolive.l>3</timetolive.l>");
    const std::int32_t id = Give(L"timed");
    EventSystem* events = EVENTSYSTEM();
    // Update takes the running time, not the step, so the value is carried on into the second loop
    // as well.
    float time = 0.0f;
    for (int tick = 0; tick < 120; ++tick) // 2.4 s: two checks, 50 ticks apart
    {
        time += 0.02f;
        events->Update(time);
    }
    ASSERT_TRUE(IsActive(id));
    // The limit of 3 is 150 ticks, and two checks take 100. The loop stops at 2.4 s, well before
    // the third check at 3 s, so small float errors in the sum cannot change the number of checks.
    EXPECT_EQ(Active(id)->timeToLive, 50);
    // This handle keeps the quest alive after Clear, so that its counter can still be read.
    QuestHandle kept = Active(id);
    QUESTSYSTEM()->Clear();
    for (int tick = 0; tick < 120; ++tick)
    {
        time += 0.02f;
        events->Update(time);
    }
    EXPECT_EQ(kept->timeToLive, 50); // no check after Clear
}

TEST_F(QuestSystemTest, ClearReleasesEverything)
{
    WriteOneObjective("q");
    Give(L"q");
    QuestHandle kept = Active(1);
    QUESTSYSTEM()->OnQuestGiven = [](QuestHandle) {};
    QUESTSYSTEM()->OnQuestAborted = [](QuestHandle) { return true; };
    EXPECT_TRUE(QUESTSYSTEM()->Clear());
    EXPECT_TRUE(QUESTSYSTEM()->GetQuests().empty());
    EXPECT_EQ(QUESTSYSTEM()->CountObjectiveHandlers(), 0u);
    // Clear empties the OnQuestGiven slot but leaves OnQuestAborted set, so an owner cannot count
    // on every slot being reset.
    EXPECT_FALSE(static_cast<bool>(QUESTSYSTEM()->OnQuestGiven));
    EXPECT_TRUE(static_cast<bool>(QUESTSYSTEM()->OnQuestAborted));
    // The test's own handle is the last one, which shows that the system kept none.
    EXPECT_EQ(kept->GetReferenceCount(), 1);
}
