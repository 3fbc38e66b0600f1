// The news list and the news ticker over their bundled layouts and a message log of the test:
// the newest thirty rows, the selection by running number, deleting, the message checks and their
// flags, rows that draw and take clicks although they never count as loaded, and the ticker's
// close time.
#include "ScreenTest.h"
#include "base/Application/EventData.h"
#include "base/Application/EventSystem.h"
#include "base/Application/LanguageImpl.h"
#include "base/data/DataImpl.h"
#include "base/gui/components/Manager.h"
#include "base/gui/controls/Button.h"
#include "base/gui/controls/Picture.h"
#include "base/gui/controls/Text.h"
#include "base/gui/widgets/ScrollableContainer.h"
#include "base/utils/Singleton.h"
#include "game/screens/GuiAvatarStatusQuestlist.h"
#include "game/screens/GuiFrontMenu.h"
#include "game/screens/GuiNewsList.h"
#include "game/screens/GuiNewsListEntry.h"
#include "game/screens/GuiNewsMenu.h"
#include "game/screens/GuiScreens.h"
#include "game/screens/ScreensHooks.h"

#include <deque>
#include <filesystem>
#include <string>
#include <vector>

namespace
{
// The player's log as the hooks hand it to the screens, newest first.
struct NewsTestLog
{
    std::deque<GuiNewsMessage> messages;
    std::int32_t nextNumber = 1;
};
NewsTestLog* g_newsLog = nullptr;

class GuiNewsScreensTest : public ScreenTest
{
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        g_newsLog = &log;
        WriteIconSizes();
        for (const char* layer : {"newslist", "newslistentry", "news", "objectivelist", "objectivelistentry"})
        {
            WriteBundledLayout(layer);
        }
        ScreensHooks hooks;
        hooks.getMessageLogSize = [] { return g_newsLog->messages.size(); };
        hooks.readLogMessage = [](std::size_t index, GuiNewsMessage& out)
        {
            if (index >= g_newsLog->messages.size())
            {
                return false;
            }
            out = g_newsLog->messages[index];
            return true;
        };
        hooks.findLogMessage = [](std::int32_t number, GuiNewsMessage& out)
        {
            for (const GuiNewsMessage& message : g_newsLog->messages)
            {
                if (message.number == number)
                {
                    out = message;
                    return true;
                }
            }
            return false;
        };
        hooks.removeLogMessage = [](std::size_t index)
        {
            if (index < g_newsLog->messages.size())
            {
                g_newsLog->messages.erase(g_newsLog->messages.begin() + static_cast<std::ptrdiff_t>(index));
            }
        };
        hooks.clearMessageLog = [] { g_newsLog->messages.clear(); };
        ScreensHooks::Install(hooks);
    }
    void TearDown() override
    {
        DeleteSingleton<GuiNewsMenu>();
        DeleteSingleton<GuiNewsList>();
        DeleteSingleton<GuiAvatarStatusQuestlist>();
        DeleteSingleton<GuiFrontMenu>();
        ScreensHooks::Reset();
        g_newsLog = nullptr;
        ScreenTest::TearDown();
    }

    // A message at the front of the log (the newest), with the next running number.
    std::int32_t Post(const std::wstring& text, std::uint32_t objectId = 0, bool quest = false)
    {
        GuiNewsMessage message;
        message.number = log.nextNumber++;
        message.text = text;
        message.objectId = objectId;
        message.questFlag = quest;
        message.questKind = 14;
        log.messages.push_front(message);
        return message.number;
    }
    void PostMany(int count)
    {
        for (int i = 0; i < count; ++i)
        {
            Post(L"news " + std::to_wstring(log.nextNumber));
        }
    }
    GuiNewsList* ShownList()
    {
        GuiNewsList* list = GUINEWSLIST();
        EXPECT_TRUE(list->Init(false));
        list->Show();
        return list;
    }
    static std::vector<std::int32_t> Numbers(const GuiNewsList* list)
    {
        std::vector<std::int32_t> numbers;
        for (const GuiNewsListEntry* entry : list->GetEntries())
        {
            numbers.push_back(entry->GetNumber());
        }
        return numbers;
    }
    static std::vector<std::int32_t> Range(std::int32_t from, std::int32_t downTo)
    {
        std::vector<std::int32_t> numbers;
        for (std::int32_t n = from; n >= downTo; --n)
        {
            numbers.push_back(n);
        }
        return numbers;
    }
    // One timer tick of the event system (0.02 s).
    void NewsTick(int count = 1)
    {
        for (int i = 0; i < count; ++i)
        {
            newsClock += 0.02f;
            EVENTSYSTEM()->Update(newsClock);
        }
    }
    void WriteNewsConfig(const std::string& lines)
    {
        temp.Write("init/datatypes.ini", "guinewsclosetime = float\n");
        temp.Write("init/menucontrollers/news.ini", lines);
        DataImpl* store = DATA();
        store->SetProgramFolder(temp.ProgramPath());
        store->AddObjectFolder(L"init");
        store->AddTypeFolder(L"init");
        ASSERT_TRUE(store->Init());
    }

    NewsTestLog log;
    float newsClock = 0.0f;
};
} // namespace

TEST_F(GuiNewsScreensTest, TheNewestThirtyMessagesWithTextBecomeRows)
{
    const struct
    {
        const char* name;
        int older;      // messages with text before the newest block
        int newest;     // the newest block
        int emptyEvery; // every n-th of the newest block has no text (0: none)
        std::vector<std::int32_t> rows;
    } cases[] = {
        {"forty show thirty", 10, 30, 0, Range(40, 11)},
        {"empty texts are not filled up by older ones", 10, 30, 3, {}},
        {"a short log shows all", 0, 4, 0, Range(4, 1)},
        {"an empty log shows nothing", 0, 0, 0, {}},
    };
    GuiNewsList* list = ShownList();
    ASSERT_TRUE(list->loaded);
    for (const auto& c : cases)
    {
        log = NewsTestLog();
        PostMany(c.older);
        std::vector<std::int32_t> expected = c.rows;
        for (int i = 0; i < c.newest; ++i)
        {
            const bool empty = c.emptyEvery != 0 && i % c.emptyEvery == 0;
            const std::int32_t number = Post(empty ? L"" : L"fresh");
            if (c.emptyEvery != 0 && !empty)
            {
                expected.insert(expected.begin(), number);
            }
        }
        list->RebuildEntries();
        EXPECT_EQ(Numbers(list), expected) << c.name;
        EXPECT_EQ(list->GetDeleteAllButton()->enabled, c.older + c.newest > 0) << c.name;
        EXPECT_FALSE(list->GetDeleteButton()->enabled) << c.name;
    }
}

TEST_F(GuiNewsScreensTest, TheSelectionFollowsItsMessageAndDeletingKeepsTheOrder)
{
    PostMany(5);
    GuiNewsList* list = ShownList();
    ASSERT_EQ(Numbers(list), Range(5, 1));
    list->GetEntries()[2]->OnClicked();
    ASSERT_NE(list->GetSelectedEntry(), nullptr);
    EXPECT_EQ(list->GetSelectedEntry()->GetNumber(), 3);
    EXPECT_TRUE(list->GetDeleteButton()->enabled);

    // A new message moves the row; the selection goes with its message, highlight included.
    Post(L"newer");
    list->RebuildEntries();
    ASSERT_NE(list->GetSelectedEntry(), nullptr);
    EXPECT_EQ(list->GetSelectedEntry()->GetNumber(), 3);
    EXPECT_EQ(list->GetSelectedEntry(), list->GetEntries()[3]);
    EXPECT_TRUE(list->GetSelectedEntry()->GetHighlight()->visible);

    list->OnDelete();
    EXPECT_EQ(Numbers(list), (std::vector<std::int32_t>{6, 5, 4, 2, 1}));
    EXPECT_EQ(log.messages.size(), 5u);
    EXPECT_EQ(list->GetSelectedEntry(), nullptr);
    EXPECT_FALSE(list->GetDeleteButton()->enabled);
    for (const GuiNewsListEntry* entry : list->GetEntries())
    {
        EXPECT_FALSE(entry->GetHighlight()->visible) << entry->GetNumber();
    }

    // Deleting with nothing selected removes nothing; deleting all empties log and list.
    list->OnDelete();
    EXPECT_EQ(log.messages.size(), 5u);
    list->OnDeleteAll();
    EXPECT_TRUE(log.messages.empty());
    EXPECT_TRUE(list->GetEntries().empty());
    EXPECT_FALSE(list->GetDeleteAllButton()->enabled);
}

TEST_F(GuiNewsScreensTest, AQuestMessageOpensItsQuestAndObjectIdZeroOnlySelects)
{
    Post(L"a quest", 0, true);
    Post(L"another quest", 77, true);
    GuiNewsList* list = ShownList();
    GuiAvatarStatusQuestlist* quests = GUIAVATARSTATUSQUESTLIST();
    ASSERT_TRUE(quests->Init(true));

    // The oldest row: a quest message without a quest id.
    list->GetEntries()[1]->OnClicked();
    EXPECT_EQ(list->GetSelectedEntry(), list->GetEntries()[1]);
    EXPECT_FALSE(quests->loaded || quests->shown || quests->showing);

    list->GetEntries()[0]->OnClicked();
    EXPECT_TRUE(quests->loaded);
    EXPECT_TRUE(quests->shown || quests->showing);
    EXPECT_EQ(quests->GetShownKind(), 14);

    // A message the log lost since the list was built: the row is selected, nothing else.
    quests->Hide();
    GuiNewsListEntry* stale = list->GetEntries()[0];
    log.messages.clear();
    stale->OnClicked();
    EXPECT_EQ(list->GetSelectedEntry(), stale);
    EXPECT_TRUE(list->GetDeleteButton()->enabled);
    EXPECT_FALSE(quests->shown || quests->showing);
}

TEST_F(GuiNewsScreensTest, TheMessageCheckRaisesTheFlagWhileTheListIsHidden)
{
    GuiNewsList* list = GUINEWSLIST();
    ASSERT_TRUE(list->Init(false));
    PostMany(3);
    list->StartMessageCheck();
    EXPECT_TRUE(list->IsCheckingMessages());
    NewsTick(50);
    EXPECT_FALSE(list->HasNewMessages());
    Post(L"new");
    NewsTick(50);
    EXPECT_TRUE(list->HasNewMessages()) << "a new message is seen within a second";
    // Messages removed while hidden bring the size back to the remembered count.
    log.messages.pop_front();
    NewsTick(50);
    EXPECT_FALSE(list->HasNewMessages());

    // Showing pauses the check and keeps the flag; hiding starts it again with the flag cleared.
    Post(L"new again");
    NewsTick(50);
    ASSERT_TRUE(list->HasNewMessages());
    list->Show();
    EXPECT_FALSE(list->IsCheckingMessages());
    EXPECT_TRUE(list->IsUpdateRegistered());
    EXPECT_TRUE(list->HasNewMessages());
    list->Hide();
    EXPECT_TRUE(list->IsCheckingMessages());
    EXPECT_FALSE(list->IsUpdateRegistered());
    EXPECT_FALSE(list->HasNewMessages());

    // Repeated shows and hides leave one listener each: one rebuild per second while shown.
    for (int i = 0; i < 3; ++i)
    {
        list->Show();
        list->Show();
        list->Hide();
        list->Hide();
    }
    list->Show();
    const GuiNewsListEntry* before = list->GetEntries().front();
    NewsTick(49);
    EXPECT_EQ(list->GetEntries().front(), before) << "no rebuild before the second is up";
    Post(L"latest");
    NewsTick(1);
    EXPECT_EQ(list->GetEntries().front()->GetNewsText()->GetText(), L"latest");
}

TEST_F(GuiNewsScreensTest, LeavingTheParkLeavesBothChecksStoppedThroughEveryLaterHideAll)
{
    GuiNewsMenu* ticker = GUINEWSMENU();
    ASSERT_TRUE(ticker->Init(false));
    GuiNewsList* list = GUINEWSLIST();
    ASSERT_TRUE(list->Init(false));
    // In the park: the front menu runs the list's check, the park the ticker's; a message brings
    // the ticker, whose showing pauses its check.
    list->StartMessageCheck();
    ticker->StartMessageCheck();
    Post(L"in the park");
    NewsTick(50);
    ASSERT_TRUE(ticker->shown || ticker->showing);
    ASSERT_FALSE(ticker->IsCheckingMessages());

    // Leaving: the park stops the ticker's check before the hide-all, which hides the front menu
    // before the list; the main menu hides everything twice more.
    ticker->StopMessageCheck();
    for (int hideAll = 0; hideAll < 3; ++hideAll)
    {
        HideAllGuiScreens();
    }
    EXPECT_FALSE(ticker->IsCheckingMessages());
    EXPECT_FALSE(list->IsCheckingMessages());
    Post(L"outside the park");
    NewsTick(50);
    EXPECT_FALSE(ticker->shown || ticker->showing) << "no ticker over the main menu";

    // Back in the park the ticker's hide gives a check its showing paused back.
    ticker->StartMessageCheck();
    Post(L"back in the park");
    NewsTick(50);
    ASSERT_TRUE(ticker->shown || ticker->showing);
    ticker->Hide();
    EXPECT_TRUE(ticker->IsCheckingMessages());
}

TEST_F(GuiNewsScreensTest, RowsDrawAndTakeClicksThoughTheyNeverCountAsLoaded)
{
    PostMany(3);
    GuiNewsList* list = ShownList();
    NewsTick(30); // the list slides in
    ASSERT_EQ(list->GetEntries().size(), 3u);
    GuiNewsListEntry* row = list->GetEntries()[1];
    EXPECT_FALSE(row->loaded);
    EXPECT_TRUE(row->visible);
    EXPECT_EQ(row->pixelWidth, list->GetEntryWidth());
    EXPECT_EQ(row->pixelHeight, list->GetEntryHeight());
    ASSERT_GT(row->pixelWidth, 0);
    const std::int32_t x = row->pixelX + row->pixelWidth / 2;
    const std::int32_t y = row->pixelY + row->pixelHeight / 2;
    // The component a press there reaches, down through the containers.
    gui::Component* hit = Gui();
    while (auto* container = dynamic_cast<gui::Container*>(hit))
    {
        gui::Component* next = container->HitTest(x, y);
        if (!next || next == hit)
        {
            break;
        }
        hit = next;
    }
    EXPECT_EQ(hit, row->GetClickButton());
    EXPECT_EQ(row->GetNewsText()->GetText(), L"news 2");

    // A press through the event system reaches the row.
    MoveMouse(x, y);
    EventData press;
    press.type = evtKeyPress;
    press.key = kKeyMouseLeft;
    EVENTSYSTEM()->PushEvent(press);
    NewsTick();
    EXPECT_EQ(list->GetSelectedEntry(), row);
    EXPECT_TRUE(row->GetHighlight()->visible);
}

TEST_F(GuiNewsScreensTest, TheRowLayoutIsReadOnce)
{
    PostMany(2);
    GuiNewsList* list = ShownList();
    // Every row is a copy of the row layout read at the list's load: without the file, the rows
    // made every second still have all their parts.
    ASSERT_TRUE(std::filesystem::remove(temp.Path() / "menu" / "newslistentry.txt"));
    for (int second = 0; second < 3; ++second)
    {
        list->RebuildEntries();
        ASSERT_EQ(list->GetEntries().size(), 2u);
        for (const GuiNewsListEntry* entry : list->GetEntries())
        {
            ASSERT_NE(entry->GetNewsText(), nullptr);
            ASSERT_NE(entry->GetClickButton(), nullptr);
            ASSERT_NE(entry->GetHighlight(), nullptr);
        }
    }
    EXPECT_EQ(DebugLinesWith(L"Could not load gui layer"), 0u);
}

TEST_F(GuiNewsScreensTest, ALayoutWithoutARowVectorLeavesTheListUnloaded)
{
    WriteTable("menu/newslist.txt", "Type|Name|Parent|Texture|UVPosX|UVPosY|UVSizeX|UVSizeY\n"
                                    "Button|cancelbutton||button|0.9|0.1|0.03|0.03\n"
                                    "Button|delete||button|0.6|0.8|0.1|0.03\n"
                                    "Button|delete_all||button|0.7|0.8|0.1|0.03\n"
                                    "Text|captiontext|||0.6|0.1|0.2|0.03\n"
                                    "ScrollableContainer|newslist|||0.6|0.15|0.3|0.6\n"
                                    "Picture|newslistentry_0_0||button|0.6|0.15|0.3|0.05\n"
                                    "Picture|scroll_back||button|0.95|0.15|0.02|0.6\n"
                                    "Picture|scroll_top||button|0.95|0.15|0.02|0.03\n"
                                    "Picture|scroll_bottom||button|0.95|0.72|0.02|0.03\n"
                                    "Picture|scroll_thumb||button|0.95|0.2|0.02|0.05\n");
    AddPicture("cast/menu/newslist/button.tga");
    PostMany(2);
    GuiNewsList* list = GUINEWSLIST();
    EXPECT_FALSE(list->Init(false));
    EXPECT_EQ(DebugLinesWith(L"newslistentry should be a vector."), 1u);
    list->Show();
    list->RebuildEntries();
    list->OnDeleteAll();
    EXPECT_TRUE(list->GetEntries().empty());
    EXPECT_EQ(log.messages.size(), 2u) << "an unloaded list deletes nothing";
}

TEST_F(GuiNewsScreensTest, TheTickerClosesAfterItsCloseTimeOnly)
{
    const struct
    {
        const char* lines;
        std::uint32_t interval;
    } cases[] = {
        {"", 0}, {"guinewsclosetime = 0\n", 0}, {"guinewsclosetime = -3\n", 0}, {"guinewsclosetime = 5\n", 250}};
    for (const auto& c : cases)
    {
        WriteNewsConfig(c.lines);
        GuiNewsMenu* menu = GUINEWSMENU();
        ASSERT_TRUE(menu->Init(false)) << c.lines;
        EXPECT_EQ(menu->GetCloseInterval(), c.interval) << c.lines;
        DeleteSingleton<GuiNewsMenu>();
        DeleteSingleton<DataImpl>();
    }
}

TEST_F(GuiNewsScreensTest, TheTickerShowsNewsAndANewMessageRestartsItsCloseTime)
{
    WriteNewsConfig("guinewsclosetime = 5\n");
    GuiNewsMenu* menu = GUINEWSMENU();
    ASSERT_TRUE(menu->Init(false));
    PostMany(2);
    menu->StartMessageCheck();
    EXPECT_EQ(menu->GetKnownCount(), 2u);
    NewsTick(60);
    EXPECT_FALSE(menu->shown || menu->showing) << "old messages are no news";

    Post(L"first news");
    NewsTick(50);
    ASSERT_TRUE(menu->shown || menu->showing);
    EXPECT_FALSE(menu->IsCheckingMessages());
    EXPECT_EQ(menu->GetTopNews()->GetText(), L"first news");

    // After 4 s a second message: the wait starts again from the update that saw it.
    NewsTick(200);
    Post(L"second news");
    NewsTick(50);
    EXPECT_EQ(menu->GetTopNews()->GetText(), L"second news");
    NewsTick(200);
    EXPECT_TRUE(menu->shown || menu->showing) << "5 s after the first message, 2 s before the new close";
    // A shrinking log neither restarts the wait nor shows anything new.
    log.messages.pop_front();
    NewsTick(60);
    EXPECT_FALSE(menu->shown || menu->showing);
    EXPECT_TRUE(menu->IsCheckingMessages());
    log.messages.pop_front();
    NewsTick(60);
    EXPECT_FALSE(menu->shown || menu->showing) << "a shorter log is no news";
}

TEST_F(GuiNewsScreensTest, TheTickerLineAndItsButtons)
{
    GuiNewsMenu* menu = GUINEWSMENU();
    ASSERT_TRUE(menu->Init(false));
    EXPECT_EQ(menu->GetCloseInterval(), 0u);
    menu->Show();
    EXPECT_EQ(menu->GetTopNews()->GetText(), LANGUAGE()->GetText(L"empty").textual) << "the label of an empty log";

    // A message without text leaves the line as it was.
    Post(L"");
    menu->UpdateTopNews();
    EXPECT_EQ(menu->GetKnownCount(), 0u);
    Post(L"quest news", 5, true);
    menu->UpdateTopNews();
    EXPECT_EQ(menu->GetTopNews()->GetText(), L"quest news");
    EXPECT_EQ(menu->GetKnownCount(), 2u);

    GuiAvatarStatusQuestlist* quests = GUIAVATARSTATUSQUESTLIST();
    ASSERT_TRUE(quests->Init(true));
    menu->OnTopNewsReleased();
    EXPECT_TRUE(quests->shown || quests->showing);
    EXPECT_EQ(quests->GetShownKind(), 14);

    // The list button opens the list, and does nothing while it is open.
    GuiNewsList* list = GUINEWSLIST();
    ASSERT_TRUE(list->Init(true));
    menu->Show();
    menu->OnNewsListClicked();
    EXPECT_TRUE(list->shown || list->showing);
    EXPECT_FALSE(menu->shown || menu->showing) << "the list hides the ticker";
    menu->OnNewsListClicked();
    EXPECT_TRUE(list->shown || list->showing);
}
