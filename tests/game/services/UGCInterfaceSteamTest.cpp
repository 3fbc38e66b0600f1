// The workshop back end over the offline platform: the installed items and their details in
// batches of 50 with the update listener only while a batch is out, the item-id file, copying an
// item into a level folder, creating and publishing, and the content system around it.
#include "game/services/UGCInterfaceSteam.h"

#include "base/Application/EventData.h"
#include "base/Application/EventSystem.h"
#include "base/utils/ErrorImpl.h"
#include "base/utils/Singleton.h"
#include "game/services/UGCItem.h"
#include "game/services/UGCSystem.h"
#include "platform/steam/SteamApi.h"
#include "platform/win32/PathResolver.h"

#include "LogLines.h"
#include "ScopedEnv.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

namespace
{
namespace fs = std::filesystem;

// Runs the workshop back end against a temporary content root, where an installed item is a
// numbered folder with an "<id>.item" file beside it. Tests put their items there before
// Initialize, because the installed items are listed at that point. Details are asked for in
// queries whose answers arrive only when the callbacks are run, either by SteamAPI_RunCallbacks in
// the test or by the back end's timer listener during an event system update. Failures are
// switched on through the MENAGERIE_STEAM_FAULTS variable for the length of a scope. Results are
// checked through the back end's getters, the files on disk and the captured console lines.
class UGCInterfaceSteamTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ERROR();
        log = std::make_unique<LogLines>(temp.ProgramPath() + L"\\log\\");
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs against a
        // platform that did not start.
        ASSERT_TRUE(SteamAPI_Init());
    }
    void TearDown() override
    {
        // The reverse of SetUp: the log is dropped while the singletons still exist, and the
        // platform is shut down last because a test may leave the UGC system initialized with a
        // back end on it.
        log.reset();
        DestroySingletons();
        SteamAPI_Shutdown();
    }

    // With id 5 and title "Five" this writes content/5/level.loc holding "level 5" and
    // content/5.item holding "title=Five" and "owner=7". The default owner 7 is not the offline
    // user, so an item counts as someone else's unless a test says otherwise.
    void AddItem(std::uint64_t id, const std::string& title, const std::string& owner = "7")
    {
        temp.Write("content/" + std::to_string(id) + "/level.loc", "level " + std::to_string(id));
        temp.Write("content/" + std::to_string(id) + ".item", "title=" + title + "\nowner=" + owner + "\n");
    }
    std::wstring Program(const std::string& relative) const
    {
        return win32::ToProgramPath((temp.Path() / relative).string());
    }
    // Looks for the listener's name in the text of the timer event's report, so the answer depends
    // on the label the back end registers with. The update is given the current time, which leaves
    // the event clock where it is.
    static bool ListenerRegistered()
    {
        // Removed listeners leave at the end of an update.
        EVENTSYSTEM()->Update(EVENTSYSTEM()->GetCurrentTime());
        return EVENTSYSTEM()->GetListenerReport(evtTimer).find("UGCInterfaceSteam::Update") != std::string::npos;
    }

    // Members are built in the order they are declared, and the initializer of root reads temp, so
    // temp has to stay above it.
    testsupport::TempFolder temp;
    testsupport::ScopedEnv root{"MENAGERIE_CONTENT_ROOT", (temp.Path() / "content").string()};
    // Held by pointer because it is made in SetUp, after the ERROR() call, and has to go in
    // TearDown before the singletons do.
    std::unique_ptr<LogLines> log;
};
} // namespace

TEST_F(UGCInterfaceSteamTest, WithoutItemsNoQueryAndNoListener)
{
    UGCInterfaceSteam ugc;
    // An empty content root is no failure. There is no id to ask about, so no query goes out and
    // the listener has nothing to wait for.
    ASSERT_TRUE(ugc.Initialize());
    EXPECT_EQ(ugc.GetItemCount(), 0);
    EXPECT_EQ(ugc.GetOutstandingQueryCount(), 0);
    EXPECT_FALSE(ListenerRegistered());
    std::vector<UGCItem*> items;
    ugc.GetItems(items);
    EXPECT_TRUE(items.empty());
}

TEST_F(UGCInterfaceSteamTest, DetailsComeInBatchesOf50OneAfterAnother)
{
    for (std::uint64_t id = 1; id <= 120; ++id)
    {
        // Even ids belong to the offline user and odd ones to 7, so the ownership check below
        // can't pass on one default value for the whole list.
        AddItem(id, "Item " + std::to_string(id), id % 2 == 0 ? std::to_string(steam::kOfflineUserId) : "7");
    }
    UGCInterfaceSteam ugc;
    ASSERT_TRUE(ugc.Initialize());
    ASSERT_EQ(ugc.GetItemCount(), 120);
    // Ids not yet sent, read before each answer: Initialize sends the first 50 of 120 and leaves
    // 70, the first answer sends 50 more and leaves 20, the second sends the last 20 and leaves 0.
    const std::size_t pendingAfterEachAnswer[] = {70, 20, 0};
    for (const std::size_t pending : pendingAfterEachAnswer)
    {
        EXPECT_EQ(ugc.GetPendingCount(), pending);
        EXPECT_EQ(ugc.GetOutstandingQueryCount(), 1);
        ASSERT_TRUE(ListenerRegistered());
        // Delivers one answer. The next batch is sent while that answer is handled, yet its own
        // answer waits for the next call, which is why the loop sees a single query out on each
        // round.
        SteamAPI_RunCallbacks();
    }
    EXPECT_EQ(ugc.GetOutstandingQueryCount(), 0);
    EXPECT_FALSE(ListenerRegistered());

    std::vector<UGCItem*> items;
    ugc.GetItems(items);
    ASSERT_EQ(items.size(), 120u);
    for (const UGCItem* item : items)
    {
        // The title was built from the same id, so details attached to the wrong item of a batch
        // would show here.
        EXPECT_EQ(item->GetTitle(), L"Item " + item->GetIdText());
        EXPECT_EQ(item->IsOwnedByCurrentUser(), std::stoull(item->GetIdText()) % 2 == 0) << item->GetIdText();
    }
}

TEST_F(UGCInterfaceSteamTest, AFailedBatchStillSendsTheNextAndEndsTheListener)
{
    // 60 items make two batches, 50 and 10, which is the smallest kind of setup where a failed
    // first batch has a successor to send.
    for (std::uint64_t id = 1; id <= 60; ++id)
    {
        AddItem(id, "Item " + std::to_string(id));
    }
    for (const char* fault : {"timeout", "iofailure"})
    {
        SCOPED_TRACE(fault);
        // Set before Initialize, since the first query already goes out there, and lifted at the
        // end of the round.
        testsupport::ScopedEnv faults("MENAGERIE_STEAM_FAULTS", fault);
        UGCInterfaceSteam ugc;
        ASSERT_TRUE(ugc.Initialize());
        EXPECT_EQ(ugc.GetPendingCount(), 10u);
        SteamAPI_RunCallbacks();
        // The failed answer still sends the 10 ids that were waiting. If only a good answer did
        // so, they would stay pending and the listener would stay registered.
        EXPECT_EQ(ugc.GetPendingCount(), 0u);
        EXPECT_EQ(ugc.GetOutstandingQueryCount(), 1);
        SteamAPI_RunCallbacks();
        EXPECT_EQ(ugc.GetOutstandingQueryCount(), 0);
        EXPECT_FALSE(ListenerRegistered());
        std::vector<UGCItem*> items;
        ugc.GetItems(items);
        // Failed details do not remove items from the list. The size is asserted first because
        // all_of is also true for an empty range.
        ASSERT_EQ(items.size(), 60u);
        EXPECT_TRUE(
            std::all_of(items.begin(), items.end(), [](const UGCItem* item) { return item->GetTitle().empty(); }));
    }
    // With the fault lifted a new back end starts as usual and knows the player's id.
    UGCInterfaceSteam ugc;
    ASSERT_TRUE(ugc.Initialize());
    EXPECT_EQ(ugc.GetUserIdText(), std::to_wstring(steam::kOfflineUserId));
}

TEST_F(UGCInterfaceSteamTest, TheListenerPumpsTheCallbacksEveryFiveTicks)
{
    AddItem(3, "Three");
    UGCInterfaceSteam ugc;
    ASSERT_TRUE(ugc.Initialize());
    // Pins the exact report text, tabs included, so a change of the interval or of the report's
    // layout shows up here, with the whole report printed.
    EXPECT_NE(
        EVENTSYSTEM()->GetListenerReport(evtTimer).find("UGCInterfaceSteam::Update:\n\t\t\t\t(interval = 5 ticks)"),
        std::string::npos)
        << EVENTSYSTEM()->GetListenerReport(evtTimer);
    // SteamAPI_RunCallbacks is not called by this test, so the answer can only come through the
    // listener. Time advances 0.02 per round, up to 0.4 at the twentieth, and the bound ends the
    // loop if no answer comes.
    for (int frame = 0; frame < 20 && ugc.GetOutstandingQueryCount() > 0; ++frame)
    {
        EVENTSYSTEM()->Update(0.02f * static_cast<float>(frame + 1));
    }
    EXPECT_EQ(ugc.GetOutstandingQueryCount(), 0);
    std::vector<UGCItem*> items;
    ugc.GetItems(items);
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0]->GetTitle(), L"Three");
}

TEST_F(UGCInterfaceSteamTest, NoAnswerReachesTheItemsAfterShutdown)
{
    AddItem(3, "Three");
    UGCSystemImpl* system = UGCSYSTEM();
    ASSERT_TRUE(system->Initialize());
    ASSERT_NE(system->GetInterface(), nullptr);
    // The count is asked of the Steam class, hence the cast. It proves that a query is still out
    // when Shutdown follows, without which the rest of the test would show nothing.
    EXPECT_EQ(static_cast<UGCInterfaceSteam*>(system->GetInterface())->GetOutstandingQueryCount(), 1);
    system->Shutdown();
    EXPECT_EQ(system->GetInterface(), nullptr);
    EXPECT_FALSE(ListenerRegistered());
    // The answer of the query that was out finds no binding (AddressSanitizer sees any late use).
    SteamAPI_RunCallbacks();
}

TEST_F(UGCInterfaceSteamTest, TheSystemKeepsNoBackEndWithoutThePlatform)
{
    // SetUp has started the platform, so it has to be stopped again to get the case without one.
    SteamAPI_Shutdown();
    UGCSystemImpl* system = UGCSYSTEM();
    // Initialize answers true even though the back end failed. The failure shows only in the null
    // interface and the console line, so callers have to test GetInterface.
    EXPECT_TRUE(system->Initialize());
    EXPECT_EQ(system->GetInterface(), nullptr);
    EXPECT_EQ(log->Console(L"Failed to initialize UGCInterface."), 1);
    // Asked without a back end, the system answers an empty name.
    EXPECT_EQ(system->GetLocalCopyItemName(L"5"), L"");
    // Starts the platform again for the second attempt, which also gives the shutdown in TearDown
    // its counterpart.
    ASSERT_TRUE(SteamAPI_Init());
    EXPECT_TRUE(system->Initialize());
    ASSERT_NE(system->GetInterface(), nullptr);
    // A repeated call on a system that has its back end still answers true and only reports that
    // one exists already.
    EXPECT_TRUE(system->Initialize());
    EXPECT_EQ(log->Console(L"UGCInterface already created."), 1);
}

TEST_F(UGCInterfaceSteamTest, TheItemFileNamesAnInstalledItemOnlyWhenItHoldsItsId)
{
    AddItem(5, "Five");
    // The largest 64-bit value, 2^64 - 1, which a signed or narrower parse could not hold.
    AddItem(18446744073709551615ull, "Largest");
    UGCInterfaceSteam ugc;
    ASSERT_TRUE(ugc.Initialize());
    struct Case
    {
        const char* content; // null: no file
        bool read;
        bool found;
    };
    // The flag read tells whether the file yields a text at all, and found whether that text names
    // an installed item. Text such as "5a" is handed back by the reader and rejected only by the
    // lookup. Item 5 is installed on purpose: a lax parser would turn "5a" or "+5" into 5 and find
    // it.
    const Case cases[] = {
        {"5", true, true},
        {"18446744073709551615", true, true},
        {" 5\n", true, true},
        {"0", true, false},
        {"6", true, false},
        {"5a", true, false},
        {"-5", true, false},
        {"+5", true, false},
        {"18446744073709551621", true, false}, // wraps to 5 when parsed carelessly
        {"", false, false},
        {"0000000000000000000000000000000000000005", false, false}, // 40 digits: longer than an id
        {nullptr, false, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.content ? c.content : "(none)");
        // Rebuilds the folder for each case, so that the case without a file does not meet the
        // workshop.txt of the one before.
        fs::remove_all(temp.Path() / "level");
        fs::create_directories(temp.Path() / "level");
        if (c.content)
        {
            temp.Write("level/workshop.txt", c.content);
        }
        std::wstring idText;
        EXPECT_EQ(ugc.ReadItemFile(Program("level"), idText), c.read);
        std::int32_t index = -1;
        // The lookup is skipped for the cases where no text is expected. Where it runs, -1 is what
        // the index holds unless the lookup sets it.
        EXPECT_EQ(c.read && ugc.FindItemIndex(idText, index), c.found);
        if (c.found)
        {
            // The index found has to work with GetItem and agree with the number the item holds
            // itself.
            ASSERT_NE(ugc.GetItem(index), nullptr);
            EXPECT_EQ(ugc.GetItem(index)->GetLocalIndex(), index);
        }
    }
    std::wstring idText;
    // An empty folder path and a folder that does not exist both answer false, as does a lookup of
    // an empty id below.
    EXPECT_FALSE(ugc.ReadItemFile(L"", idText));
    EXPECT_FALSE(ugc.ReadItemFile(Program("missing"), idText));
    std::int32_t index = -1;
    EXPECT_FALSE(ugc.FindItemIndex(L"", index));
}

TEST_F(UGCInterfaceSteamTest, CopyKeepsSubFoldersOverwritesAndFollowsNoLink)
{
    AddItem(5, "Five");
    // Mixed case in both folder and file name, because the copy treats the two differently: the
    // folder is made as "terrain" while the file stays "Ground.RAW".
    temp.Write("content/5/Terrain/Ground.RAW", "ground");
    temp.Write("content/5/preview.png", "png");
    temp.Write("outside/secret.txt", "secret");
    // Two links inside the item, one to a file and one to a folder. Following either would bring
    // content from outside the item into the player's level.
    fs::create_symlink(temp.Path() / "outside/secret.txt", temp.Path() / "content/5/link.txt");
    fs::create_directory_symlink(temp.Path() / "outside", temp.Path() / "content/5/linkdir");
    // The player's copy from before, with an old level file and a link where an item file goes.
    temp.Write("user/levels/copy/level.loc", "old");
    temp.Write("user/levels/copy/keep.txt", "player's own");
    temp.Write("elsewhere/victim.png", "untouched");
    // A link already waiting in the target under the name of an item file. Writing through it
    // would overwrite victim.png, so the copy has to put a file of its own in its place.
    fs::create_symlink(temp.Path() / "elsewhere/victim.png", temp.Path() / "user/levels/copy/preview.png");

    UGCInterfaceSteam ugc;
    ASSERT_TRUE(ugc.Initialize());
    std::vector<UGCItem*> items;
    ugc.GetItems(items);
    ASSERT_EQ(items.size(), 1u);
    ASSERT_TRUE(ugc.CopyItemToLocal(items[0]->GetLocalIndex(), Program("user/levels/copy")));

    const fs::path copy = temp.Path() / "user/levels/copy";
    EXPECT_EQ(testsupport::ReadFile(copy / "level.loc"), "level 5");
    // The copy merges into the folder: files the item does not have are left as they are.
    EXPECT_EQ(testsupport::ReadFile(copy / "keep.txt"), "player's own");
    // Folders are made lower-case; the resolver finds the file under the item's own spelling.
    EXPECT_EQ(testsupport::ReadFile(copy / "terrain/Ground.RAW"), "ground");
    EXPECT_EQ(testsupport::ReadFile(win32::ResolvePath(Program("user/levels/copy/Terrain/Ground.RAW"))), "ground");
    // symlink_status looks at the link itself. A plain exists would follow it and could miss a
    // link whose target is gone.
    EXPECT_FALSE(fs::exists(fs::symlink_status(copy / "link.txt")));
    EXPECT_FALSE(fs::exists(fs::symlink_status(copy / "linkdir")));
    // A regular file here shows that the link was replaced, and the unchanged victim.png below
    // that nothing was written through it.
    EXPECT_EQ(fs::symlink_status(copy / "preview.png").type(), fs::file_type::regular);
    EXPECT_EQ(testsupport::ReadFile(copy / "preview.png"), "png");
    EXPECT_EQ(testsupport::ReadFile(temp.Path() / "elsewhere/victim.png"), "untouched");

    // A new target is made with its parents; an empty one is refused.
    EXPECT_TRUE(ugc.CopyItemToLocal(items[0]->GetLocalIndex(), Program("user/new/deep")));
    // The parent "user/new" did not exist either, so the copy makes the whole chain of folders.
    EXPECT_EQ(testsupport::ReadFile(temp.Path() / "user/new/deep/level.loc"), "level 5");
    EXPECT_FALSE(ugc.CopyItemToLocal(items[0]->GetLocalIndex(), L""));

    // A link among the target's folders fails the copy instead of carrying it outside.
    fs::create_directories(temp.Path() / "elsewhere/linked");
    fs::create_directories(temp.Path() / "user/linked");
    // Named in lower case because that is how the copy makes the item's "Terrain" folder, so the
    // copy runs straight into the link.
    fs::create_directory_symlink(temp.Path() / "elsewhere/linked", temp.Path() / "user/linked/terrain");
    EXPECT_FALSE(ugc.CopyItemToLocal(items[0]->GetLocalIndex(), Program("user/linked")));
    // The message keeps the item's own spelling "Terrain" on both sides, not the lower-case name
    // used on disk.
    EXPECT_EQ(log->Console(L"Failed to copy file '" + items[0]->GetFolder() + L"\\Terrain\\Ground.RAW' to '" +
                           Program("user/linked") + L"\\Terrain\\Ground.RAW'"),
              1);
    EXPECT_TRUE(fs::is_empty(temp.Path() / "elsewhere/linked"));
}

TEST_F(UGCInterfaceSteamTest, AnIndexFromBeforeARefreshFindsNothing)
{
    AddItem(5, "Five");
    UGCInterfaceSteam ugc;
    ASSERT_TRUE(ugc.Initialize());
    std::vector<UGCItem*> items;
    ugc.GetItems(items);
    ASSERT_EQ(items.size(), 1u);
    // Kept across the refresh. The same item is listed again afterwards, but under another index,
    // so an old index finds nothing instead of some other item.
    const std::int32_t stale = items[0]->GetLocalIndex();
    ugc.RefreshItems();
    EXPECT_EQ(ugc.GetItemCount(), 1);
    EXPECT_EQ(ugc.GetItem(stale), nullptr);
    EXPECT_FALSE(ugc.CopyItemToLocal(stale, Program("copy")));
    // The number in this message is the local index that was passed in, not the workshop id 5.
    EXPECT_EQ(log->Console(L"UGC Item with ID " + std::to_wstring(stale) + L" does not exist."), 1);
    // The index is checked before the target folder is made, so a refused copy leaves nothing
    // behind.
    EXPECT_FALSE(fs::exists(temp.Path() / "copy"));
}

TEST_F(UGCInterfaceSteamTest, AnItemWithoutAnInstallFolderIsSkipped)
{
    AddItem(5, "Five");
    // The folder's program path does not fit the platform's 256-byte buffer.
    const std::string deep = "content/" + std::string(200, 'd') + "/" + std::string(60, 'e');
    // Replaces the fixture's root until the end of the test, so item 5 in the usual root is not
    // listed. The deep path is 269 characters even before the temporary folder and the item are
    // added, and it is split into two names because common file systems take at most 255 bytes for
    // one.
    testsupport::ScopedEnv longRoot("MENAGERIE_CONTENT_ROOT", (temp.Path() / deep).string());
    temp.Write(deep + "/9/level.loc", "level 9");
    UGCInterfaceSteam ugc;
    ASSERT_TRUE(ugc.Initialize());
    // The skipped item is left out of the count, and Initialize still succeeds.
    EXPECT_EQ(ugc.GetItemCount(), 0);
    EXPECT_EQ(log->Console(L"UGC item 9 has no install folder: skipped"), 1);
}

TEST_F(UGCInterfaceSteamTest, PublishingALevelMakesAnItemTheNextScanLists)
{
    temp.Write("levels/savanna/savanna.loc", "my level");
    const std::wstring folder = Program("levels/savanna");
    UGCSystemImpl* system = UGCSYSTEM();
    ASSERT_TRUE(system->Initialize());
    IUGCInterface* ugc = system->GetInterface();
    ASSERT_NE(ugc, nullptr);

    // The order of the publish action: item file, known title, create, publish, page.
    std::wstring idText;
    // A folder that was not published before has no item file, which is what tells the publish
    // action to create an item first.
    EXPECT_FALSE(ugc->ReadItemFile(folder, idText));
    ASSERT_EQ(ugc->CreateNewItem(folder, idText), UGCSystemImpl::eOK);
    EXPECT_FALSE(idText.empty());
    std::wstring fromFile;
    // Creating has written the new id into the level folder, so a later publish of the same folder
    // updates this item instead of making a second one.
    ASSERT_TRUE(ugc->ReadItemFile(folder, fromFile));
    EXPECT_EQ(fromFile, idText);
    EXPECT_EQ(log->Console(L"Steam workshop item created: '" + folder + L"', ID: " + idText), 1);
    // The item exists but has no title until it is published, so its name is still empty.
    EXPECT_EQ(system->GetLocalCopyItemName(idText), L"");

    // No picture: it still publishes, after saying so.
    EXPECT_EQ(ugc->PublishItem(folder, L"Savanna", UGCSystemImpl::eLevel), UGCSystemImpl::eOK);
    EXPECT_EQ(log->Console(L"Failed to find preview image for UGC item '" + folder + L"'"), 1);
    EXPECT_EQ(log->Console(L"Steam workshop item updated: '" + folder + L"', ID: " + idText), 1);
    // The same question as before the publish now gets the title that was sent.
    EXPECT_EQ(system->GetLocalCopyItemName(idText), L"Savanna");
    ugc->OpenItemPage(idText);
    // The id consists of digits, so copying it character by character into a narrow string loses
    // nothing.
    EXPECT_EQ(steam::LastOverlayPage(), "steam://url/CommunityFilePage/" + std::string(idText.begin(), idText.end()));

    // The next start lists it, owned by the player, and the folder's item file names it.
    system->Shutdown();
    // The shutdown has to come first, since Initialize on a running system keeps the back end it
    // has and would not scan again.
    ASSERT_TRUE(system->Initialize());
    // Fetched anew because the shutdown dropped the back end the old pointer belonged to.
    ugc = system->GetInterface();
    // Title and owner come with the details, so the query sent by Initialize has to be answered
    // before they are checked.
    SteamAPI_RunCallbacks();
    std::int32_t index = -1;
    ASSERT_TRUE(ugc->FindItemIndex(fromFile, index));
    const UGCItem* item = ugc->GetItem(index);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->GetTitle(), L"Savanna");
    EXPECT_TRUE(item->IsOwnedByCurrentUser());
    EXPECT_EQ(testsupport::ReadFile(win32::ResolvePath(item->GetFolder() + L"\\savanna.loc")), "my level");
}

TEST_F(UGCInterfaceSteamTest, CreateAndPublishAnswerThePlatformsOutcome)
{
    temp.Write("level/map.loc", "map");
    temp.Write("level/shot.png", "png");
    const std::wstring folder = Program("level");
    UGCInterfaceSteam ugc;
    ASSERT_TRUE(ugc.Initialize());
    std::wstring idText;
    // Made without a fault, so that the folder has an item file and the publish calls below get as
    // far as the platform.
    ASSERT_EQ(ugc.CreateNewItem(folder, idText), UGCSystemImpl::eOK);

    struct Case
    {
        const char* faults;
        UGCSystemImpl::EResult result;
    };
    const Case cases[] = {
        {"agreement", UGCSystemImpl::eAcceptAgreements}, {"notloggedon", UGCSystemImpl::eNotLoggedIn},
        {"notallowed", UGCSystemImpl::eNotAllowed},      {"timeout", UGCSystemImpl::eTimeout},
        {"limit", UGCSystemImpl::eLimitExceeded},        {"iofailure", UGCSystemImpl::eError},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.faults);
        testsupport::ScopedEnv faults("MENAGERIE_STEAM_FAULTS", c.faults);
        EXPECT_EQ(ugc.PublishItem(folder, L"Map", UGCSystemImpl::eLevel), c.result);
        // Under the agreement fault only publishing is tried. The other five faults run both calls
        // and expect the same result from each.
        if (c.result != UGCSystemImpl::eAcceptAgreements)
        {
            std::wstring otherId;
            EXPECT_EQ(ugc.CreateNewItem(Program("level"), otherId), c.result);
            EXPECT_TRUE(otherId.empty());
        }
    }
    // Six publishes were tried but five are reported as failed: the one that asks for the
    // agreements does not count as a failed upload.
    EXPECT_EQ(log->Console(L"Failed to upload UGC item from folder '" + folder + L"'"), 5);
    EXPECT_EQ(log->Console(L"Failed to create UGC item from folder '" + folder + L"'"), 5);
    // The item file kept the first id through every failed create.
    std::wstring kept;
    ASSERT_TRUE(ugc.ReadItemFile(folder, kept));
    EXPECT_EQ(kept, idText);

    // Refusals before the platform is asked.
    EXPECT_EQ(ugc.CreateNewItem(L"", idText), UGCSystemImpl::eError);
    // A folder that does not exist is refused like an empty path.
    EXPECT_EQ(ugc.CreateNewItem(Program("missing"), idText), UGCSystemImpl::eError);
    EXPECT_EQ(ugc.PublishItem(L"", L"Map", UGCSystemImpl::eLevel), UGCSystemImpl::eError);
    temp.Write("other/map.loc", "map");
    // This folder exists but has no workshop.txt, so there is no id to publish under.
    // CreateNewItem has to come first.
    EXPECT_EQ(ugc.PublishItem(Program("other"), L"Map", UGCSystemImpl::eLevel), UGCSystemImpl::eError);
    EXPECT_EQ(log->Console(L"Failed to open workshop file '" + Program("other") + L"\\workshop.txt'"), 1);
}

TEST_F(UGCInterfaceSteamTest, ABlockingCallThePlatformNeverAnswersEndsAtItsLimitAsATimeout)
{
    AddItem(5, "Five");
    temp.Write("level/map.loc", "map");
    const std::wstring folder = Program("level");
    UGCInterfaceSteam ugc;
    ASSERT_TRUE(ugc.Initialize());
    // Keeps the three unanswered calls below to about 20 ms each. The limit also appears in the
    // messages checked later.
    ugc.SetCallWaitLimit(std::chrono::milliseconds(20));
    {
        testsupport::ScopedEnv faults("MENAGERIE_STEAM_FAULTS", "noanswer");
        std::wstring idText;
        EXPECT_EQ(ugc.CreateNewItem(folder, idText), UGCSystemImpl::eTimeout);
        EXPECT_TRUE(idText.empty());
        // A create that was not answered must not leave an item file, or the next publish would go
        // to an item that may not exist.
        EXPECT_FALSE(fs::exists(temp.Path() / "level" / "workshop.txt"));
        // Item 5 is installed and has a title, so the empty name comes from the details query
        // running out of time.
        EXPECT_EQ(ugc.GetLocalCopyItemName(L"5"), L"");
        // Written by hand since the create failed. Without an id in the folder the publish would
        // be refused before it reached the call that is to time out.
        temp.Write("level/workshop.txt", "5");
        EXPECT_EQ(ugc.PublishItem(folder, L"Map", UGCSystemImpl::eLevel), UGCSystemImpl::eTimeout);
    }
    EXPECT_EQ(log->Console(L"No answer to CreateItem from the platform within 20 ms"), 1);
    EXPECT_EQ(log->Console(L"No answer to SubmitItemUpdate from the platform within 20 ms"), 1);
    EXPECT_EQ(log->Console(L"No answer to the item's details query from the platform within 20 ms"), 1);
    EXPECT_EQ(log->Console(L"Failed to create UGC item from folder '" + folder + L"'"), 1);
    EXPECT_EQ(log->Console(L"Failed to upload UGC item from folder '" + folder + L"'"), 1);

    // The platform answering again, the same calls go through.
    EXPECT_EQ(ugc.GetLocalCopyItemName(L"5"), L"Five");
    // The item file still holds 5 from the block above, so this publish needs no new create.
    EXPECT_EQ(ugc.PublishItem(folder, L"Map", UGCSystemImpl::eLevel), UGCSystemImpl::eOK);
}

TEST_F(UGCInterfaceSteamTest, PublishSendsTitleVisibilityPreviewAndTheLevelTag)
{
    temp.Write("level/map.loc", "map");
    temp.Write("level/Shot.PNG", "picture");
    temp.Write("other/map.loc", "other map");
    UGCInterfaceSteam ugc;
    ASSERT_TRUE(ugc.Initialize());
    struct Case
    {
        const char* folder;
        UGCSystemImpl::EItemType type;
        bool levelTag;
        bool preview;
    };
    // The second type is a value other than eLevel, and its folder has no picture, so the two
    // cases differ in both the tag and the preview.
    const Case cases[] = {
        {"level", UGCSystemImpl::eLevel, true, true},
        {"other", static_cast<UGCSystemImpl::EItemType>(1), false, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.folder);
        std::wstring idText;
        ASSERT_EQ(ugc.CreateNewItem(Program(c.folder), idText), UGCSystemImpl::eOK);
        ASSERT_EQ(ugc.PublishItem(Program(c.folder), L"Grass Land", c.type), UGCSystemImpl::eOK);
        const std::string id(idText.begin(), idText.end());
        // The offline platform keeps what was sent in the item's side file, which makes the
        // submitted fields readable here.
        const std::string side = testsupport::ReadFile(temp.Path() / "content" / (id + ".item"));
        EXPECT_NE(side.find("title=Grass Land\n"), std::string::npos) << side;
        EXPECT_NE(side.find("visibility=0\n"), std::string::npos) << side;
        EXPECT_EQ(side.find("tags=level\n") != std::string::npos, c.levelTag) << side;
        // Both searches must end at the same place: either neither text is there, or the first
        // tags line is the level one. A tags line with something else would give a position on the
        // left and npos on the right.
        EXPECT_EQ(side.find("tags="), side.find("tags=level")) << side;
        // The preview is the folder's picture, whatever the case of its extension.
        const fs::path preview = temp.Path() / "content" / (id + ".png");
        EXPECT_EQ(fs::exists(preview), c.preview);
        if (c.preview)
        {
            EXPECT_EQ(testsupport::ReadFile(preview), "picture");
        }
    }
}

TEST_F(UGCInterfaceSteamTest, NamesOutsideASCIIAreKeptBothWays)
{
    // The root itself has a name outside ASCII, so the item's folder path goes through the
    // conversion as well as its files and title.
    testsupport::ScopedEnv otherRoot("MENAGERIE_CONTENT_ROOT", (temp.Path() / "Inhalt Ü").string());
    temp.Write("Inhalt Ü/8/Gelände.loc", "level 8");
    temp.Write("Inhalt Ü/8.item", "title=Grüne Ebene\n");
    temp.Write("Sävanne/map.loc", "my map");
    UGCInterfaceSteam ugc;
    ASSERT_TRUE(ugc.Initialize());
    SteamAPI_RunCallbacks();
    std::vector<UGCItem*> items;
    ugc.GetItems(items);
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0]->GetTitle(), L"Grüne Ebene");
    EXPECT_NE(items[0]->GetFolder().find(L"Inhalt \u00dc"), std::wstring::npos);
    // One direction: a platform path with an umlaut is read and its file arrives in the target
    // under the same name.
    ASSERT_TRUE(ugc.CopyItemToLocal(items[0]->GetLocalIndex(), Program("Kopie")));
    EXPECT_EQ(testsupport::ReadFile(temp.Path() / "Kopie/Gelände.loc"), "level 8");

    const std::wstring folder = Program("Sävanne");
    std::wstring idText;
    ASSERT_EQ(ugc.CreateNewItem(folder, idText), UGCSystemImpl::eOK);
    ASSERT_EQ(ugc.PublishItem(folder, L"Löwenland", UGCSystemImpl::eLevel), UGCSystemImpl::eOK);
    const std::string id(idText.begin(), idText.end());
    // The other direction: a level folder and a title of the player's reach the platform's files
    // with their letters intact.
    EXPECT_EQ(testsupport::ReadFile(temp.Path() / "Inhalt Ü" / id / "map.loc"), "my map");
    EXPECT_NE(testsupport::ReadFile(temp.Path() / "Inhalt Ü" / (id + ".item")).find("title=Löwenland\n"),
              std::string::npos);
}

TEST_F(UGCInterfaceSteamTest, TheItemPageIsBuiltFromTheParsedNumberOnly)
{
    UGCInterfaceSteam ugc;
    ASSERT_TRUE(ugc.Initialize());
    ugc.OpenItemPage(L"42");
    EXPECT_EQ(steam::LastOverlayPage(), "steam://url/CommunityFilePage/42");
    // The page opened last stays readable, so the expected text is the same throughout. Input that
    // begins with 42 must not carry anything beyond the number into the address, and input without
    // a usable number, 0 included, must leave the earlier page standing.
    for (const wchar_t* text : {L"42/../../evil", L"42?x=1", L"javascript:1", L"", L"0"})
    {
        ugc.OpenItemPage(text);
        EXPECT_EQ(steam::LastOverlayPage(), "steam://url/CommunityFilePage/42") << text;
    }
}

TEST(UGCResult, PlatformCodesMapToTheSystemsResults)
{
    // Success is 1 alone, and four codes have a result of their own. The rest listed here, among
    // them 0, -1 and 26, the neighbour of the limit code, fall back to eError.
    const std::pair<std::int32_t, UGCSystemImpl::EResult> cases[] = {
        {0, UGCSystemImpl::eError},          {1, UGCSystemImpl::eOK},           {2, UGCSystemImpl::eError},
        {16, UGCSystemImpl::eTimeout},       {21, UGCSystemImpl::eNotLoggedIn}, {24, UGCSystemImpl::eNotAllowed},
        {25, UGCSystemImpl::eLimitExceeded}, {26, UGCSystemImpl::eError},       {-1, UGCSystemImpl::eError},
    };
    for (const auto& [code, result] : cases)
    {
        EXPECT_EQ(UGCInterfaceSteam::ToUGCResult(code), result) << code;
    }
    // The labels are lower-case words without separators, and the texts are compared exactly, so a
    // changed spelling fails here.
    EXPECT_STREQ(UGCSystemImpl::GetResultLabel(UGCSystemImpl::eAcceptAgreements), L"acceptagreements");
    EXPECT_STREQ(UGCSystemImpl::GetResultLabel(UGCSystemImpl::eLimitExceeded), L"limitexceeded");
    EXPECT_STREQ(UGCSystemImpl::GetResultLabel(UGCSystemImpl::eError), L"error");
}
