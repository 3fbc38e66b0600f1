// The news ticker, the news list and the quest list as the player meets them, started as the
// program starts its screens: a new message of the player's log brings the ticker in, its button
// opens the news list, a click on a row selects it; the quest list shows the avatar's orders. Each
// is compared with its reference.
#include "ScreenHarness.h"

#include "base/gui/controls/Button.h"
#include "base/gui/controls/Picture.h"
#include "base/gui/controls/Text.h"
#include "base/quest/Objective.h"
#include "base/quest/Quest.h"
#include "base/quest/QuestHandle.h"
#include "base/quest/QuestSystem.h"
#include "base/utils/Singleton.h"
#include "base/utils/XMLDocument.h"
#include "game/screens/GuiAvatarStatusQuestlist.h"
#include "game/screens/GuiAvatarStatusQuestlistEntry.h"
#include "game/screens/GuiNewsList.h"
#include "game/screens/GuiNewsListEntry.h"
#include "game/screens/GuiNewsMenu.h"
#include "game/screens/GuiScreens.h"
#include "game/screens/ScreensHooks.h"
#include "game/services/MessageSystem.h"
#include "game/services/ServicesNewsScreensHooks.h"

#include <string>
#include <vector>

namespace
{
// Drives the news and quest screens with clicks and ticks over a message system and a quest system
// that the tests fill themselves. GiveQuest registers a quest and appends its id to this list; the
// getUserQuests hook, set up by the fixture, turns the ids back into handles in the same order
// when it is asked. Messages take no such detour: the tests write them straight to the message
// system. The list and both systems outlive a single test object, so TearDown has to empty or
// delete them, or one test's rows would turn up in the next.
std::vector<std::int32_t> g_screenQuests;

// An objective whose text and state are fixed at construction. OnEvent ignores its argument and
// returns false, so nothing in this class changes the done flag later, and a row keeps the solved
// or unsolved state the test gave it.
class NewsScreenObjective : public Objective
{
public:
    NewsScreenObjective(const std::wstring& text, bool done) : Objective(424)
    {
        SetText(text);
        m_fullfilled = done;
    }
    bool OnEvent(Objective* /*event*/) override { return false; }
    bool HasValue() override { return false; }
    void DeclareParameters() override {}
};

class NewsAndQuestScreenTest : public ScreenHarness
{
protected:
    void SetUp() override
    {
        ScreenHarness::SetUp();
        // A skip or a failed assertion in the base SetUp only returns from that function, so it
        // must be asked for here before going on. GoogleTest still calls TearDown after such an
        // early return.
        if (IsSkipped() || HasFatalFailure())
        {
            return;
        }
        ScreensHooks hooks;
        AddServicesNewsScreensHooks(hooks);
        // Assigned after AddServicesNewsScreensHooks, so these two hooks hold whatever that call
        // put into the struct.
        hooks.getLocationSource = [] { return std::wstring(); };
        hooks.getUserQuests = [](std::vector<QuestHandle>& out)
        {
            for (std::int32_t id : g_screenQuests)
            {
                QuestHandle quest;
                // An id the quest system does not find is left out, so the result can be shorter
                // than the id list.
                if (QUESTSYSTEM()->FindQuest(id, quest))
                {
                    out.push_back(quest);
                }
            }
            return true;
        };
        ScreensHooks::Install(hooks);
        InitGuiScreens();
    }
    void TearDown() override
    {
        ScreensHooks::Reset();
        g_screenQuests.clear();
        DeleteSingleton<QuestSystem>();
        DeleteSingleton<MessageSystem>();
        ScreenHarness::TearDown();
    }
    // Either flag alone counts as open, so a test that expects a screen not to be open requires
    // both to be clear.
    static bool Open(const gui::Container* screen) { return screen->showing || screen->shown; }
    // The quest's id is the last of g_screenQuests.
    static void GiveQuest(const std::wstring& name, const std::vector<std::pair<std::wstring, bool>>& objectives)
    {
        QuestHandle quest(new Quest(name, QUESTSYSTEM()->NextQuestId()));
        XMLDocument definition;
        // The definition lists zero objectives; the quest gets its objectives from the loop below.
        // A failed ASSERT here leaves only GiveQuest, not the calling test, and the id is then not
        // recorded.
        ASSERT_TRUE(definition.OpenText("<quest><objectivelist><count.ul>0</count.ul></objectivelist></quest>\n"));
        ASSERT_TRUE(definition.Enter("quest"));
        const std::int32_t id = QUESTSYSTEM()->AddQuest(L"u", quest, false, &definition);
        ASSERT_NE(id, 0);
        quest->kind = 13;
        for (const auto& [text, done] : objectives)
        {
            quest->AddObjective(new NewsScreenObjective(text, done));
        }
        g_screenQuests.push_back(id);
    }
};
} // namespace

TEST_F(NewsAndQuestScreenTest, ANewMessageBringsTheTickerWhoseButtonOpensTheList)
{
    MessageSystem* messages = MESSAGESYSTEM();
    messages->AddMessageWithParams(L"pregnant", 0, false, L"Leo");
    messages->AddMessageWithParams(L"pubescent", 0, false, L"Kira");
    GuiNewsMenu* ticker = GUINEWSMENU();
    ticker->StartMessageCheck();
    // These 60 ticks exceed the 50 that the later message gets to bring the ticker in, so a closed
    // ticker here is not just a wait cut short.
    Tick(60);
    EXPECT_FALSE(Open(ticker)) << "what the park brought along is no news";

    messages->AddMessageWithParams(L"offspring", 0, false, L"Nala");
    Tick(50);
    ASSERT_TRUE(ticker->loaded);
    ASSERT_TRUE(Open(ticker));
    Tick(20);
    EXPECT_EQ(ticker->GetTopNews()->GetText(), L"Nala has given birth.");
    EXPECT_TRUE(MatchesReference(TakeScreenshot(), "news_ticker"));

    ClickOn(ticker->GetNewsListButton());
    Tick(30);
    GuiNewsList* list = GUINEWSLIST();
    ASSERT_TRUE(list->loaded);
    EXPECT_TRUE(Open(list));
    EXPECT_FALSE(Open(ticker)) << "the list takes the ticker's place";
    ASSERT_EQ(list->GetEntries().size(), 3u);
    // The rows run newest first: Nala, Kira, Leo. Row 1 is Kira, and deleting it leaves Nala and
    // Leo, which is why row 1 must read Leo's message afterwards.
    ClickOn(list->GetEntries()[1]);
    Tick(5);
    ASSERT_EQ(list->GetSelectedEntry(), list->GetEntries()[1]);
    EXPECT_TRUE(list->GetDeleteButton()->enabled);
    EXPECT_TRUE(MatchesReference(TakeScreenshot(), "newslist"));

    ClickOn(list->GetDeleteButton());
    Tick(5);
    EXPECT_EQ(messages->GetLogCount(), 2u);
    ASSERT_EQ(list->GetEntries().size(), 2u);
    EXPECT_EQ(list->GetEntries()[1]->GetNewsText()->GetText(), L"Leo is expecting young.");
}

TEST_F(NewsAndQuestScreenTest, TheQuestListShowsTheOrdersOfThePark)
{
    GiveQuest(L"welcome", {{L"Welcome 10 visitors", false}, {L"Keep 3 animals", true}});
    GiveQuest(L"buildpath", {{L"[]", false}, {L"Lay a path to the lions", false}});
    GuiAvatarStatusQuestlist* list = GUIAVATARSTATUSQUESTLIST();
    list->Show();
    Tick(30);
    ASSERT_TRUE(list->loaded);
    // Two rows come from "welcome" and one from "buildpath": the objective whose text is "[]" gets
    // no row, otherwise there would be four.
    ASSERT_EQ(list->GetEntries().size(), 3u);
    ClickOn(list->GetEntries()[2]);
    Tick(5);
    EXPECT_EQ(list->GetSelectedEntry(), list->GetEntries()[2]);
    EXPECT_TRUE(MatchesReference(TakeScreenshot(), "objectivelist"));
}

TEST_F(NewsAndQuestScreenTest, PressesOnTheTickerLineAndOnEveryPartOfAQuestRowReachTheirQuest)
{
    GiveQuest(L"welcome", {{L"Welcome 10 visitors", false}, {L"Keep 3 animals", true}});
    GiveQuest(L"buildpath", {{L"Lay a path to the lions", false}});
    const std::int32_t buildPath = g_screenQuests.back();
    GuiNewsMenu* ticker = GUINEWSMENU();
    ticker->StartMessageCheck();
    // The message carries the id of the second quest, and its last argument equals the kind
    // GiveQuest sets. The id is what lets the test check that the ticker line leads to that quest
    // and not merely to the list.
    MESSAGESYSTEM()->AddQuestMessage(L"newparklevel", static_cast<std::uint32_t>(buildPath), 13);
    Tick(50);
    ASSERT_TRUE(Open(ticker));
    Tick(20);
    GuiAvatarStatusQuestlist* list = GUIAVATARSTATUSQUESTLIST();
    // The line acts on the release, as the player lets go of the button.
    PressOn(ticker->GetTopNews());
    Tick(2);
    EXPECT_FALSE(Open(list));
    ReleaseOn(ticker->GetTopNews());
    Tick(30);
    ASSERT_TRUE(Open(list));
    ASSERT_EQ(list->GetEntries().size(), 3u);
    ASSERT_NE(list->GetSelectedEntry(), nullptr);
    EXPECT_EQ(list->GetSelectedEntry()->GetQuestId(), buildPath);

    // The state picture, solved or not, and "readmore" select their row like the row itself.
    const auto& rows = list->GetEntries();
    // The selection starts on row 2, the only row of "buildpath", and the presses move it to 0, 1,
    // 2 and 0. Each press aims at a row not yet selected, so a part that ignored its click would
    // fail. Row 0 is the open objective and row 1 the done one, which decides the picture each can
    // offer.
    const struct
    {
        const char* part;
        std::size_t row;
        const gui::Component* target;
    } presses[] = {
        {"unsolved", 0, rows[0]->GetUnsolvedPicture()},
        {"solved", 1, rows[1]->GetSolvedPicture()},
        {"readmore", 2, rows[2]->GetReadMoreButton()},
        {"unsolved of another row", 0, rows[0]->GetUnsolvedPicture()},
    };
    for (const auto& press : presses)
    {
        SCOPED_TRACE(press.part);
        // Checked before the click, so that a hidden picture is reported as such and not as a
        // wrong selection.
        ASSERT_TRUE(press.target->visible);
        ClickOn(press.target);
        Tick(2);
        EXPECT_EQ(list->GetSelectedEntry(), rows[press.row]);
        EXPECT_TRUE(rows[press.row]->GetHighlight()->visible);
    }
}
