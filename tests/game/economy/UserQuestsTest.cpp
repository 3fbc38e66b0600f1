// The user's quests: giving, announcing by kind, removing, and keeping them in the user file and
// with their location.
#include "NoticeScreenSupport.h"
#include "QuestFixture.h"
#include "TestQuestClasses.h"
#include "WideHex.h"

#include "base/Application/LanguageImpl.h"
#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/GameObjectPtr.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/quest/Objective.h"
#include "base/quest/Quest.h"
#include "base/quest/QuestSystem.h"
#include "base/time/AITime.h"
#include "base/utils/XMLDocument.h"
#include "game/economy/EconomyHooks.h"
#include "game/economy/UserManager.h"
#include "game/economy/UserQuestNodes.h"
#include "game/screens/GuiNotice.h"

#include <gtest/gtest.h>

namespace
{
// Filled by the message hook, which captures nothing and so needs a place outside the fixture.
// SetUp empties it, and so does each round that checks it.
std::vector<std::wstring> g_playerMessages;

// Builds a game in which giving a quest can be followed to its announcement: quest definitions of
// several types, a language table, the notice screen, a hook that records player messages, and an
// avatar that holds the quest list.
class UserQuestsTest : public QuestFixture
{
protected:
    void SetUp() override
    {
        QuestFixture::SetUp();
        // The definitions differ in one feature each: the number of objectives, the time to live,
        // or the type that decides how the quest is announced. "first" is the plain one, with a
        // single objective and no type.
        const std::string one = ListXml("objectivelist", 1, ObjectiveXml("obj0"));
        const std::string two = ListXml("objectivelist", 2, ObjectiveXml("obj0") + ObjectiveXml("obj1"));
        WriteQuest("first", QuestXml(one));
        WriteQuest("pair", QuestXml(two));
        // The definition counts in seconds and the quest in ticks, so 30 here is read back as 30 *
        // kQuestTicksPerSecond.
        WriteQuest("timed", QuestXml("<timetolive.l>30</timetolive.l>" + one));
        WriteQuest("tutorial", QuestXml("<type.st>tutorial</type.st>" + one));
        WriteQuest("notice", QuestXml("<type.st>notice</type.st><iconname.st>goat</iconname.st>"
                                      "<iconfolder.st>animals</iconfolder.st>" +
                                      one));
        WriteQuest("message", QuestXml("<type.st>message</type.st>" + one));
        WriteQuest("primary", QuestXml("<type.st>primary</type.st>" + one));
        // Tab-separated columns under a header row. The row for "notice" leaves the plural and the
        // hint empty, so its two extra tabs are needed to bring the audio name into the last
        // column. <value> is the place where an announcement puts the quest's own text.
        folder.WriteUtf16("text/en.txt", L"folder\tlabel\ttextual\ttextualplural\thint\taudio\n"
                                         L"message\tquest\tNew task: <value>\n"
                                         L"quest\tnotice\tFeed the goats\t\t\tspeech\\feed\n");
        ASSERT_TRUE(LANGUAGE()->SetLanguage(L"en", {folder.ProgramPath() + L"\\text"}, false));
        PrepareNoticeScreen();
        g_playerMessages.clear();
        // The texts, the notice screen and the hook have to stand before a quest is given, because
        // giving one announces it straight away.
        EconomyHooks hooks;
        hooks.addPlayerMessage = [](const std::wstring& label) { g_playerMessages.push_back(label); };
        EconomyHooks::Install(hooks);
        StartQuestSystem();
        MakeAvatar();
        USERMANAGER()->SetUserString(kUserNameKey, L"player");
    }

    void TearDown() override
    {
        // The hooks are shared by the whole process. An empty set replaces them, or a later test
        // would go on writing to g_playerMessages.
        EconomyHooks::Install({});
        ResetNoticeScreen();
        QuestFixture::TearDown();
    }

    // Takes a fresh id on each call, 101 for the one made in SetUp. The new avatar starts with no
    // quests, so a test calls this again to play the start of a new game.
    void MakeAvatar()
    {
        GameObjectPtr avatar;
        GAMEOBJECTMANAGER()->CreateObject(avatar, L"avatar", L"avatar", ++m_avatarId);
        USERMANAGER()->SetAvatarId(m_avatarId);
    }

    // The quest the user holds under that name (fails the test when there is none).
    QuestHandle Held(const std::wstring& name)
    {
        // A function that returns a value cannot use ASSERT, so a miss is recorded and the handle
        // is returned as FindQuest left it.
        QuestHandle quest;
        EXPECT_TRUE(USERMANAGER()->FindQuest(name, quest)) << std::string(name.begin(), name.end());
        return quest;
    }

    // Keeps the order in which GetQuests gives the quests, and the tests compare that order too.
    static std::vector<std::wstring> HeldNames()
    {
        std::vector<QuestHandle> quests;
        USERMANAGER()->GetQuests(quests);
        std::vector<std::wstring> names;
        for (const QuestHandle& quest : quests)
        {
            names.push_back(quest->name);
        }
        return names;
    }

    std::uint32_t m_avatarId = 100;
};

// A location document with one quest block entry for the quest "first" of the location "park".
std::string LocationBlock(const std::string& size, const std::string& entryBody)
{
    return "<quests>" + size + "<0><questid.ul>9</questid.ul>" + entryBody + "</0></quests>\n";
}

// The name is stored as hex text, the location as plain text. "park" has to equal the base name of
// the location being read for the quest to be given.
std::string FirstEntry(const std::string& extra)
{
    return "<name.wst>" + WideHex("first") + "</name.wst><assignedlocation.st>park</assignedlocation.st>" + extra;
}
} // namespace

TEST_F(UserQuestsTest, GivingAttachesOnceAndAnnouncesByKind)
{
    UserManager* users = USERMANAGER();
    AITIME()->m_Count = 4242;
    std::int32_t id = 0;
    ASSERT_TRUE(users->AddQuestEx(L"first", id, false));
    EXPECT_EQ(Held(L"first")->id, id);
    EXPECT_EQ(Held(L"first")->creationTime, 4242);
    EXPECT_EQ(CountConsole(L"Usermanager: Created Quest [first]!"), 1);

    // Given again: the quest system answers with the held quest, which keeps its age.
    AITIME()->m_Count = 5000;
    // Starts at 0 so that the equal id below can only have been written by the second call.
    std::int32_t again = 0;
    EXPECT_TRUE(users->AddQuestEx(L"first", again, false));
    EXPECT_EQ(again, id);
    EXPECT_EQ(CountConsole(L"User is already on that quest!"), 1);
    EXPECT_EQ(Held(L"first")->creationTime, 4242);
    EXPECT_EQ(HeldNames(), std::vector<std::wstring>{L"first"});

    // A quest of a held name under another id is not listed, but the attach succeeds.
    QuestHandle stranger(new Quest(L"first", QUESTSYSTEM()->NextQuestId()));
    XMLDocument definition;
    ASSERT_TRUE(definition.OpenText(QuestXml(ListXml("objectivelist", 0, ""))));
    ASSERT_TRUE(definition.Enter("quest"));
    // AddQuestEx would answer with the quest already held, so a second one of that name is built
    // by hand and put straight into the quest system under another owner. The document has been
    // moved into its quest element before it serves as the definition.
    const std::int32_t strangerId = QUESTSYSTEM()->AddQuest(L"someone", stranger, false, &definition);
    ASSERT_NE(strangerId, 0);
    EXPECT_TRUE(users->AttachQuest(strangerId));
    EXPECT_EQ(CountConsole(L"User has already this quest BUT NOT with the same questid"), 1);
    // It stays in the quest system and its time runs from now, not from an unset age.
    EXPECT_EQ(stranger->creationTime, 5000);
    EXPECT_EQ(users->GetQuestIds(), std::vector<std::int32_t>{id});
    EXPECT_FALSE(users->AttachQuest(9999)); // the quest system holds no such quest
    EXPECT_FALSE(users->AddQuest(L"missing"));

    // What the notice queue and the message hook hold after a quest of each type is given.
    // "waiting" is the entry queued beforehand, so a list with that name alone means that the
    // quest added no notice.
    const struct
    {
        const wchar_t* quest;
        std::vector<std::string> notices;
        std::vector<std::wstring> messages;
    } kinds[] = {
        {L"notice", {"quest"}, {}}, // the notice waiting before is dropped
        {L"message", {"waiting"}, {L"message"}},
        {L"primary", {"waiting"}, {}},  // no announcement
        {L"tutorial", {"waiting"}, {}}, // the instruction panel (not loaded here) says nothing
    };
    for (const auto& kind : kinds)
    {
        SCOPED_TRACE(std::string(kind.quest, kind.quest + std::wcslen(kind.quest)));
        g_playerMessages.clear();
        GUINOTICE()->Clear();
        // Without an entry already in the queue, a quest that drops the waiting notices would look
        // the same as one that adds to them.
        GUINOTICE()->Enqueue(GuiNoticeEntry("waiting"));
        ASSERT_TRUE(users->AddQuest(kind.quest));
        const std::vector<GuiNoticeEntry> requested = GUINOTICE()->GetRequested();
        std::vector<std::string> names;
        for (const GuiNoticeEntry& entry : requested)
        {
            names.push_back(entry.name);
        }
        EXPECT_EQ(names, kind.notices);
        EXPECT_EQ(g_playerMessages, kind.messages);
        if (names == std::vector<std::string>{"quest"})
        {
            // The text is made from two rows of the language table: "New task: <value>" with the
            // row for the quest's name, "Feed the goats", put in. The icon's name and folder come
            // from the quest definition.
            EXPECT_EQ(requested.front().text, L"New task: Feed the goats");
            EXPECT_EQ(requested.front().iconName, L"goat");
            EXPECT_EQ(requested.front().iconFolder, L"animals");
        }
    }
}

TEST_F(UserQuestsTest, WithoutAvatarNoQuestIsGivenAndNoneLeftBehind)
{
    // The id 0 stands for no avatar, and so for no list that could take a quest.
    USERMANAGER()->SetAvatarId(0);
    // A value that no giving would produce, so the check below shows that a failed call leaves the
    // output alone.
    std::int32_t id = -5;
    EXPECT_FALSE(USERMANAGER()->AddQuestEx(L"first", id, true));
    EXPECT_EQ(id, -5);
    // A quest made for a failed giving must not stay behind: no list would name it, and the
    // removals that go through the avatar's list could not reach it.
    EXPECT_TRUE(QUESTSYSTEM()->GetQuests().empty());
    std::vector<QuestHandle> quests;
    EXPECT_FALSE(USERMANAGER()->GetQuests(quests));
    EXPECT_FALSE(USERMANAGER()->RemoveAllQuests());
}

TEST_F(UserQuestsTest, RemovalsTakeTheRightQuests)
{
    UserManager* users = USERMANAGER();
    for (const wchar_t* name : {L"first", L"pair", L"timed", L"primary"})
    {
        ASSERT_TRUE(users->AddQuest(name));
    }
    // The location is set on the held quest itself, as these definitions name none. "first" and
    // "primary" stay without one and so belong to the user everywhere.
    Held(L"pair")->assignedLocation = "park";
    Held(L"timed")->assignedLocation = "park";
    // A second quest named "first" on the list (as an older profile may hold): the later goes.
    QuestHandle twin(new Quest(L"first", QUESTSYSTEM()->NextQuestId()));
    XMLDocument definition;
    ASSERT_TRUE(definition.OpenText(QuestXml(ListXml("objectivelist", 0, ""))));
    ASSERT_TRUE(definition.Enter("quest"));
    const std::int32_t twinId = QUESTSYSTEM()->AddQuest(L"other", twin, false, &definition);
    GameObjectPtr avatar;
    ASSERT_TRUE(users->GetAvatar(avatar));
    bool listed = false;
    // The pointer leads to the avatar's own list, so the push_back below changes what the user
    // holds. AttachQuest cannot be used for this, since it does not list a second quest of a held
    // name.
    std::vector<std::int32_t>* list = avatar->GetLongList(QUESTIDLIST, &listed);
    ASSERT_TRUE(listed && list);
    list->push_back(twinId);
    // Both quests named "first" are listed now and FindQuest answers with the earlier one, which
    // is the one that has to survive.
    const std::int32_t firstId = Held(L"first")->id;

    // The list reads first, pair, timed, primary, first. Taking the earlier one instead would
    // leave the same names in another order and with another id.
    users->RemoveQuestByName(L"first");
    EXPECT_EQ(HeldNames(), (std::vector<std::wstring>{L"first", L"pair", L"timed", L"primary"}));
    EXPECT_EQ(Held(L"first")->id, firstId);
    EXPECT_EQ(QUESTSYSTEM()->GetQuests().count(twinId), 0u);
    users->RemoveQuestByName(L"nothing");
    EXPECT_EQ(HeldNames().size(), 4u);

    EXPECT_TRUE(users->RemoveLocationQuests(""));
    EXPECT_EQ(HeldNames().size(), 4u) << "no location named: the user-wide quests stay";
    EXPECT_TRUE(users->RemoveLocationQuests("park"));
    EXPECT_EQ(HeldNames(), (std::vector<std::wstring>{L"first", L"primary"}));

    users->RemoveQuestById(firstId, false); // out of the list only
    EXPECT_EQ(HeldNames(), std::vector<std::wstring>{L"primary"});
    EXPECT_EQ(QUESTSYSTEM()->GetQuests().count(firstId), 1u);

    users->RemoveQuestByName(L""); // all
    EXPECT_TRUE(users->GetQuestIds().empty());
    // Five quests were in the quest system. The twin, "pair", "timed" and "primary" have been
    // ended by the removals, which leaves the one whose id was taken from the list with false.
    EXPECT_EQ(QUESTSYSTEM()->GetQuests().size(), 1u) << "only the quest taken from the list alone stays";
}

TEST_F(UserQuestsTest, LocationQuestsComeBackWithTheirStateAndTheUserFileKeepsTheRest)
{
    UserManager* users = USERMANAGER();
    ASSERT_TRUE(users->AddQuest(L"first"));
    ASSERT_TRUE(users->AddQuest(L"pair"));
    ASSERT_TRUE(users->AddQuest(L"timed"));
    QuestHandle located = Held(L"first");
    // The location decides which file a quest goes to: this one is written with the location,
    // "pair" and "timed" with the user.
    located->assignedLocation = "park";
    located->creationTime = 777;
    located->timeToLive = QuestTicksFromSeconds(100000); // far beyond 16 bits
    located->GetObjectives()[0]->SetFullfilled(true);
    QuestHandle pair = Held(L"pair");
    pair->GetObjectives()[1]->SetFullfilled(true);
    // 70000 does not fit in 16 bits, which end at 65535, and the 5,000,000,000 below does not fit
    // in 32, which end at 4,294,967,295. Both have to come back whole.
    pair->timeToLive = QuestTicksFromSeconds(70000);
    pair->aiTimeToLive = 5'000'000'000;
    // The handles are let go before the quests are removed. The same two variables later take the
    // quests that are made anew.
    located.Release();
    pair.Release();
    // The id of a quest the quest system has ended stays on the list; it is no quest of the user's
    // and is passed over without a word.
    GameObjectPtr avatar;
    ASSERT_TRUE(users->GetAvatar(avatar));
    bool listed = false;
    std::vector<std::int32_t>* list = avatar->GetLongList(QUESTIDLIST, &listed);
    ASSERT_TRUE(listed && list);
    list->push_back(9999);

    XMLDocument locationFile;
    ASSERT_TRUE(users->SaveLocationQuests(locationFile));
    XMLDocument userFile;
    // The name passed in becomes the owner of the quests, in place of the "player" from SetUp, as
    // the check on "pair" shows.
    ASSERT_TRUE(WriteUserQuestNodes(*users, userFile, L"anna"));
    EXPECT_EQ(CountConsole(L"could not get quest with qid [9999]"), 0);
    EXPECT_EQ(Held(L"pair")->owner, L"anna");
    // The reads further down start from this text and not from the documents, so the values make
    // the whole way through writing and parsing.
    const std::string locationText = locationFile.Tree().WriteText();
    const std::string userText = userFile.Tree().WriteText();
    // Each block holds its own quests only: the readers' own filters would hide a mixed block.
    for (const auto& [text, names] : {std::pair{locationText, std::vector<std::wstring>{L"first"}},
                                      std::pair{userText, std::vector<std::wstring>{L"pair", L"timed"}}})
    {
        XMLDocument written;
        ASSERT_TRUE(written.OpenText(text));
        ASSERT_TRUE(written.Enter("quests"));
        std::int32_t size = -1;
        EXPECT_TRUE(written.GetLong("size", size));
        std::vector<std::wstring> stored;
        // The entries are elements named by their index, from "0" to size - 1. Leave goes back up
        // to the block, so that the next index is looked for beside the last and not inside it.
        for (std::int32_t i = 0; i < size; ++i)
        {
            std::wstring name;
            ASSERT_TRUE(written.Enter(std::to_string(i)));
            EXPECT_TRUE(written.GetWString("name", name));
            written.Leave();
            stored.push_back(name);
        }
        EXPECT_EQ(stored, names);
    }

    // Removal works through the current avatar's list, so it has to come before the new avatar
    // takes its place.
    ASSERT_TRUE(users->RemoveAllQuests());
    MakeAvatar(); // a new game: a new avatar, the quests made anew
    // The clock now differs from the stored creation time, so the 777 checked below can only come
    // from the file.
    AITIME()->m_Count = 9000;

    XMLDocument user;
    ASSERT_TRUE(user.OpenText(userText));
    ASSERT_TRUE(ReadUserQuestNodes(*users, user));
    EXPECT_EQ(HeldNames(), (std::vector<std::wstring>{L"pair", L"timed"})) << "the located quest waits";
    pair = Held(L"pair");
    EXPECT_EQ(pair->timeToLive, 70000 * kQuestTicksPerSecond);
    EXPECT_EQ(pair->aiTimeToLive, 5'000'000'000);
    // "pair" has two objectives and the second alone was fulfilled, which shows that the flags go
    // back by position.
    EXPECT_FALSE(pair->GetObjectives()[0]->IsFullfilled());
    EXPECT_TRUE(pair->GetObjectives()[1]->IsFullfilled());
    EXPECT_EQ(Held(L"timed")->timeToLive, 30 * kQuestTicksPerSecond);

    XMLDocument location;
    ASSERT_TRUE(location.OpenText(locationText));
    // The location's name is taken from the path without folder and extension: levels\park.loc
    // gives "park". The manager and the quest system both take it over.
    ASSERT_TRUE(users->LoadLocationQuests(location, L"levels\\park.loc"));
    EXPECT_EQ(users->GetCurrentLevelBaseName(), "park");
    EXPECT_EQ(QUESTSYSTEM()->GetLocationName(), "park");
    located = Held(L"first");
    EXPECT_EQ(located->assignedLocation, "park");
    EXPECT_EQ(located->creationTime, 777);
    EXPECT_EQ(located->timeToLive, 100000 * kQuestTicksPerSecond);
    EXPECT_TRUE(located->GetObjectives()[0]->IsFullfilled());
    // This mark is read from the block. In the test on values below zero the entry has none, and
    // there it ends up false.
    EXPECT_TRUE(located->preCommandsExecuted);
    // The located quest is added behind those from the user file, so it stands last, although it
    // was given first in the earlier game.
    EXPECT_EQ(HeldNames(), (std::vector<std::wstring>{L"pair", L"timed", L"first"}));

    // Another location's read leaves it out.
    ASSERT_TRUE(users->RemoveAllQuests());
    XMLDocument elsewhere;
    ASSERT_TRUE(elsewhere.OpenText(locationText));
    // Passing over another location's quest is no failure, so the call succeeds with nothing
    // given.
    EXPECT_TRUE(users->LoadLocationQuests(elsewhere, L"levels\\yard.loc"));
    EXPECT_TRUE(HeldNames().empty());
}

TEST_F(UserQuestsTest, DamagedLocationBlocksAreRefusedOrSkipped)
{
    // One stored objective, which agrees with the one that "first" has.
    const std::string oneFlag = "<objectivelist><count.ul>1</count.ul><obj0><fullfilled.b>1</fullfilled.b></obj0>"
                                "</objectivelist>";
    const struct
    {
        const char* what;
        std::string text;
        // Whether an avatar is set while the block is read.
        bool avatar;
        bool result;
        // Whether the quest is held afterwards, which does not follow from the result. A stored
        // objective count that differs from the quest's returns false and still leaves the quest
        // given; an entry without a name returns true and gives none.
        bool given;
        // A line that must be logged exactly once in the round; with null the log is not looked
        // at.
        const wchar_t* debugLine;
    } cases[] = {
        {"no block", "<other><x.l>1</x.l></other>\n", true, true, false, nullptr},
        {"no size", LocationBlock("", FirstEntry(oneFlag)), true, false, false, nullptr},
        {"size far above the entries", LocationBlock("<size.l>2000000000</size.l>", FirstEntry(oneFlag)), true, true,
         true, nullptr},
        {"earlier unsigned size", LocationBlock("<size.ul>1</size.ul>", FirstEntry(oneFlag)), true, true, true,
         nullptr},
        {"no name", LocationBlock("<size.l>1</size.l>", "<assignedlocation.st>park</assignedlocation.st>"), true, true,
         false, L"Could not load quest name"},
        {"no location", LocationBlock("<size.l>1</size.l>", "<name.wst>" + WideHex("first") + "</name.wst>"), true,
         true, false, nullptr},
        {"no avatar", LocationBlock("<size.l>1</size.l>", FirstEntry(oneFlag)), false, false, false, nullptr},
        {"more objectives stored",
         LocationBlock("<size.l>1</size.l>", FirstEntry("<objectivelist><count.ul>2"
                                                        "</count.ul></objectivelist>")),
         true, false, true, L"Could not load quests."},
        {"fewer objectives stored",
         LocationBlock("<size.l>1</size.l>", FirstEntry("<objectivelist><count.ul>0"
                                                        "</count.ul></objectivelist>")),
         true, false, true, L"Could not load quests."},
        {"flag without value",
         LocationBlock("<size.l>1</size.l>", FirstEntry("<objectivelist><count.ul>1</count.ul>"
                                                        "<obj0><x.l>1</x.l></obj0></objectivelist>")),
         true, true, true, L"Could not load objective fullfilled indication."},
        {"no count", LocationBlock("<size.l>1</size.l>", FirstEntry("<objectivelist><x.l>1</x.l></objectivelist>")),
         true, true, true, L"Could not load objective count"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Each round starts empty: the avatar's list first, then what the quest system may still
        // hold without a list naming it, then the debug lines, which are counted per round.
        USERMANAGER()->RemoveAllQuests();
        QUESTSYSTEM()->Clear();
        debug.clear();
        USERMANAGER()->SetAvatarId(c.avatar ? m_avatarId : 0);
        XMLDocument document;
        ASSERT_TRUE(document.OpenText(c.text));
        EXPECT_EQ(USERMANAGER()->LoadLocationQuests(document, L"park.loc"), c.result);
        // Set back before HeldNames, which finds the quests through the avatar. Otherwise the
        // round without one would show an empty list for the wrong reason.
        USERMANAGER()->SetAvatarId(m_avatarId);
        EXPECT_EQ(HeldNames().size(), c.given ? 1u : 0u);
        if (c.debugLine)
        {
            EXPECT_EQ(CountDebug(c.debugLine), 1);
        }
        // Rounds that returned false are left out here, since their objective data was refused.
        if (c.given && c.result)
        {
            // Only a complete stored flag fulfils the objective.
            EXPECT_EQ(Held(L"first")->GetObjectives()[0]->IsFullfilled(),
                      c.text.find("<fullfilled.b>1") != std::string::npos);
        }
    }
}

TEST_F(UserQuestsTest, StoredValuesBelowZeroLeaveTheQuestsOwn)
{
    // A quest given now is created at 321. The stored -3 is refused, so this is the time that
    // stays.
    AITIME()->m_Count = 321;
    XMLDocument document;
    ASSERT_TRUE(document.OpenText(LocationBlock(
        "<size.l>1</size.l>", "<name.wst>" + WideHex("timed") +
                                  "</name.wst><assignedlocation.st>park</assignedlocation.st>"
                                  "<timetolive.l>-7</timetolive.l><creationtime.ll>-3</creationtime.ll>")));
    // A path with no folder and no extension gives the same base name, so the entry for "park" is
    // accepted.
    ASSERT_TRUE(USERMANAGER()->LoadLocationQuests(document, L"park"));
    const QuestHandle quest = Held(L"timed");
    // The stored -7 is passed over and the 30 seconds of the definition remain.
    EXPECT_EQ(quest->timeToLive, 30 * kQuestTicksPerSecond);
    EXPECT_EQ(quest->creationTime, 321);
    EXPECT_FALSE(quest->preCommandsExecuted) << "stored as not run: the pre commands ran now";
}

TEST_F(UserQuestsTest, UserFileQuestBlocksNeverReachPastTheQuestsObjectives)
{
    // Builds the inside of one entry with an id and a name. The tables below wrap it in its index
    // and add what the case is about through the second argument.
    const auto entry = [](const std::string& name, const std::string& extra)
    { return "<questid.ul>3</questid.ul><name.wst>" + WideHex(name) + "</name.wst>" + extra; };
    // In the row with a count of 4000000000 the entry for the last index, obj3999999999, is really
    // there. "first" has one objective, so the count is refused and the stored flag fulfils
    // nothing. The quest itself stays given, as with the location blocks.
    const struct
    {
        const char* what;
        std::string text;
        bool result;
        // The quests held after the read, in order. In the row with three entries "first" is left
        // to its location and "pair" has no id, which leaves "timed", and neither of the two
        // skipped makes the read fail.
        std::vector<std::wstring> held;
    } cases[] = {
        {"no block", "<objects><x.l>1</x.l></objects>\n", true, {}},
        {"no size", "<quests><0>" + entry("first", "") + "</0></quests>\n", false, {}},
        {"objective count above the quest's",
         "<quests><size.l>1</size.l><0>" +
             entry("first", "<objectivelist><count.ul>4000000000</count.ul><obj3999999999><fullfilled.b>1"
                            "</fullfilled.b></obj3999999999></objectivelist>") +
             "</0></quests>\n",
         false,
         {L"first"}},
        {"a located quest and one without id are passed over",
         "<quests><size.l>3</size.l><0>" + entry("first", "<assignedlocation.st>park</assignedlocation.st>") +
             "</0><1><name.wst>" + WideHex("pair") + "</name.wst></1><2>" + entry("timed", "") + "</2></quests>\n",
         true,
         {L"timed"}},
        {"a quest file that is gone",
         "<quests><size.l>1</size.l><0>" + entry("gone", "") + "</0></quests>\n",
         true,
         {}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // The rounds share one avatar, so what the round before gave has to go first.
        USERMANAGER()->RemoveAllQuests();
        XMLDocument document;
        ASSERT_TRUE(document.OpenText(c.text));
        EXPECT_EQ(ReadUserQuestNodes(*USERMANAGER(), document), c.result);
        EXPECT_EQ(HeldNames(), c.held);
        // Picks out the row with the oversized count, the one row in which "first" is held.
        if (!c.held.empty() && c.held.front() == L"first")
        {
            EXPECT_FALSE(Held(L"first")->GetObjectives()[0]->IsFullfilled());
            // The debug lines are not cleared between rounds here, so a count of 1 also says that
            // the rows before this one did not log the line.
            EXPECT_EQ(CountDebug(L"Could not load quests."), 1);
        }
    }
}
