// The offline content store behind ISteamUGC: item folders of the content root are the installed
// items, every call result arrives on a later callback run, faults come from the environment,
// and a submitted update copies regular files only.
#include "platform/steam/SteamApi.h"
#include "platform/win32/PathResolver.h"
#include "platform/win32/TextEncoding.h"

#include "ScopedEnv.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace
{
namespace fs = std::filesystem;

// Records what each call result delivered.
struct Receiver
{
    void OnQuery(SteamUGCQueryCompleted_t* result, bool ioFailure)
    {
        query = *result;
        failed = ioFailure;
        ++calls;
    }
    void OnCreate(CreateItemResult_t* result, bool ioFailure)
    {
        created = *result;
        failed = ioFailure;
        ++calls;
    }
    void OnSubmit(SubmitItemUpdateResult_t* result, bool ioFailure)
    {
        submitted = *result;
        failed = ioFailure;
        ++calls;
    }
    SteamUGCQueryCompleted_t query = {};
    CreateItemResult_t created = {};
    SubmitItemUpdateResult_t submitted = {};
    bool failed = false;
    int calls = 0;
};

class ContentStoreTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(SteamAPI_Init());
        ugc = SteamUGC();
        ASSERT_NE(ugc, nullptr);
    }
    void TearDown() override { SteamAPI_Shutdown(); }

    void AddItem(PublishedFileId_t id, const std::string& title, const std::string& extra = "")
    {
        temp.Write("content/" + std::to_string(id) + "/level.loc", "level " + std::to_string(id));
        temp.Write("content/" + std::to_string(id) + ".item", "title=" + title + "\n" + extra);
    }
    std::string ProgramPath(const std::string& relative) const
    {
        return win32::WideToUtf8(win32::ToProgramPath((temp.Path() / relative).string()));
    }

    testsupport::TempFolder temp;
    testsupport::ScopedEnv root{"MENAGERIE_CONTENT_ROOT", (temp.Path() / "content").string()};
    ISteamUGC* ugc = nullptr;
};
} // namespace

TEST_F(ContentStoreTest, InterfacesExistOnlyWhileTheLibraryRuns)
{
    EXPECT_NE(SteamUser(), nullptr);
    EXPECT_NE(SteamFriends(), nullptr);
    EXPECT_EQ(SteamUser()->GetSteamID().ConvertToUint64(), steam::kOfflineUserId);
    SteamAPI_Shutdown();
    EXPECT_EQ(SteamUGC(), nullptr);
    EXPECT_EQ(SteamUser(), nullptr);
    EXPECT_EQ(SteamFriends(), nullptr);
}

TEST_F(ContentStoreTest, DecimalFoldersAreTheInstalledItems)
{
    AddItem(12, "Twelve");
    AddItem(7, "Seven");
    // Not items: a leading zero, letters, 0, past 64 bits, a plain file, a link to a folder.
    temp.Write("content/012/a.loc", "x");
    temp.Write("content/7a/a.loc", "x");
    temp.Write("content/0/a.loc", "x");
    temp.Write("content/99999999999999999999/a.loc", "x");
    temp.Write("content/30", "a file");
    fs::create_directory_symlink(temp.Path() / "content/12", temp.Path() / "content/31");

    ASSERT_EQ(ugc->GetNumSubscribedItems(), 2u);
    PublishedFileId_t ids[4] = {};
    ASSERT_EQ(ugc->GetSubscribedItems(ids, 4), 2u);
    EXPECT_EQ(ids[0], 7u);
    EXPECT_EQ(ids[1], 12u);
    EXPECT_EQ(ugc->GetSubscribedItems(ids, 1), 1u);
    EXPECT_EQ(ugc->GetItemState(12), static_cast<std::uint32_t>(k_EItemStateSubscribed | k_EItemStateInstalled));
    EXPECT_EQ(ugc->GetItemState(31), static_cast<std::uint32_t>(k_EItemStateNone));

    char folder[256] = {};
    std::uint64_t size = 0;
    ASSERT_TRUE(ugc->GetItemInstallInfo(12, &size, folder, sizeof(folder), nullptr));
    EXPECT_EQ(std::string(folder), ProgramPath("content/12"));
    EXPECT_EQ(size, std::string("level 12").size());
    // A folder that does not fit the buffer is not handed out cut.
    char small[8] = {'x'};
    EXPECT_FALSE(ugc->GetItemInstallInfo(12, nullptr, small, sizeof(small), nullptr));
    EXPECT_EQ(small[0], '\0');
    EXPECT_FALSE(ugc->GetItemInstallInfo(99, nullptr, folder, sizeof(folder), nullptr));
}

TEST_F(ContentStoreTest, AMissingRootHasNoItems)
{
    testsupport::ScopedEnv missing("MENAGERIE_CONTENT_ROOT", (temp.Path() / "none").string());
    EXPECT_EQ(ugc->GetNumSubscribedItems(), 0u);
}

TEST_F(ContentStoreTest, DetailsArriveOnALaterCallbackRunOnly)
{
    AddItem(5, "Five", "description=line one\\nline two\nowner=42\n");
    PublishedFileId_t ids[2] = {5, 6};
    const UGCQueryHandle_t handle = ugc->CreateQueryUGCDetailsRequest(ids, 2);
    ASSERT_NE(handle, k_UGCQueryHandleInvalid);
    EXPECT_TRUE(ugc->SetReturnLongDescription(handle, true));
    Receiver receiver;
    CCallResult<Receiver, SteamUGCQueryCompleted_t> binding;
    binding.Set(ugc->SendQueryUGCRequest(handle), &receiver, &Receiver::OnQuery);
    EXPECT_EQ(receiver.calls, 0);
    EXPECT_TRUE(binding.IsActive());
    SteamAPI_RunCallbacks();
    ASSERT_EQ(receiver.calls, 1);
    EXPECT_FALSE(binding.IsActive());
    EXPECT_EQ(receiver.query.m_eResult, k_EResultOK);
    ASSERT_EQ(receiver.query.m_unNumResultsReturned, 2u);

    SteamUGCDetails_t details = {};
    ASSERT_TRUE(ugc->GetQueryUGCResult(handle, 0, &details));
    EXPECT_EQ(details.m_eResult, k_EResultOK);
    EXPECT_STREQ(details.m_rgchTitle, "Five");
    EXPECT_STREQ(details.m_rgchDescription, "line one\nline two");
    EXPECT_EQ(details.m_ulSteamIDOwner, 42u);
    ASSERT_TRUE(ugc->GetQueryUGCResult(handle, 1, &details));
    EXPECT_EQ(details.m_eResult, k_EResultFileNotFound);
    EXPECT_FALSE(ugc->GetQueryUGCResult(handle, 2, &details));
    EXPECT_TRUE(ugc->ReleaseQueryUGCRequest(handle));
    EXPECT_FALSE(ugc->GetQueryUGCResult(handle, 0, &details));

    // Batches hold 1 to 50 ids.
    std::vector<PublishedFileId_t> many(51, 5);
    EXPECT_EQ(ugc->CreateQueryUGCDetailsRequest(many.data(), 51), k_UGCQueryHandleInvalid);
    EXPECT_EQ(ugc->CreateQueryUGCDetailsRequest(many.data(), 0), k_UGCQueryHandleInvalid);
    EXPECT_NE(ugc->CreateQueryUGCDetailsRequest(many.data(), 50), k_UGCQueryHandleInvalid);
}

TEST_F(ContentStoreTest, ACancelledOrDestroyedBindingIsNeverReached)
{
    AddItem(5, "Five");
    PublishedFileId_t ids[1] = {5};
    Receiver receiver;
    {
        CCallResult<Receiver, SteamUGCQueryCompleted_t> binding;
        binding.Set(ugc->SendQueryUGCRequest(ugc->CreateQueryUGCDetailsRequest(ids, 1)), &receiver, &Receiver::OnQuery);
    }
    CCallResult<Receiver, SteamUGCQueryCompleted_t> cancelled;
    cancelled.Set(ugc->SendQueryUGCRequest(ugc->CreateQueryUGCDetailsRequest(ids, 1)), &receiver, &Receiver::OnQuery);
    cancelled.Cancel();
    SteamAPI_RunCallbacks();
    EXPECT_EQ(receiver.calls, 0);
}

TEST_F(ContentStoreTest, FaultsComeFromTheEnvironment)
{
    AddItem(5, "Five");
    temp.Write("level/map.loc", "map");
    struct Case
    {
        const char* faults;
        EResult result;
        bool ioFailure;
        bool agreement;
    };
    const Case cases[] = {
        {"", k_EResultOK, false, false},
        {"notloggedon", k_EResultNotLoggedOn, false, false},
        {"timeout", k_EResultTimeout, false, false},
        {"limit", k_EResultLimitExceeded, false, false},
        {"notallowed", k_EResultInsufficientPrivilege, false, false},
        {"iofailure", k_EResultIOFailure, true, false},
        {"agreement", k_EResultOK, false, true},
        {"timeout,agreement", k_EResultTimeout, false, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.faults);
        testsupport::ScopedEnv faults("MENAGERIE_STEAM_FAULTS", c.faults);
        Receiver receiver;
        PublishedFileId_t ids[1] = {5};
        CCallResult<Receiver, SteamUGCQueryCompleted_t> query;
        query.Set(ugc->SendQueryUGCRequest(ugc->CreateQueryUGCDetailsRequest(ids, 1)), &receiver, &Receiver::OnQuery);
        CCallResult<Receiver, CreateItemResult_t> create;
        create.Set(ugc->CreateItem(480, k_EWorkshopFileTypeCommunity), &receiver, &Receiver::OnCreate);
        const UGCUpdateHandle_t update = ugc->StartItemUpdate(480, 5);
        ASSERT_TRUE(ugc->SetItemContent(update, ProgramPath("level").c_str()));
        CCallResult<Receiver, SubmitItemUpdateResult_t> submit;
        submit.Set(ugc->SubmitItemUpdate(update, nullptr), &receiver, &Receiver::OnSubmit);
        SteamAPI_RunCallbacks();
        ASSERT_EQ(receiver.calls, 3);
        EXPECT_EQ(receiver.failed, c.ioFailure);
        EXPECT_EQ(receiver.query.m_eResult, c.result);
        EXPECT_EQ(receiver.created.m_eResult, c.result);
        EXPECT_EQ(receiver.submitted.m_eResult, c.result);
        EXPECT_EQ(receiver.created.m_bUserNeedsToAcceptWorkshopLegalAgreement, c.agreement);
        EXPECT_EQ(receiver.submitted.m_bUserNeedsToAcceptWorkshopLegalAgreement, c.agreement);
        EXPECT_EQ(receiver.created.m_nPublishedFileId != 0, c.result == k_EResultOK);
    }
}

TEST_F(ContentStoreTest, CreatedItemsGetNewIdsAndASubmitInstallsTheFolder)
{
    AddItem(2000, "Old");
    temp.Write("level/map.loc", "new map");
    temp.Write("level/sub/terrain.raw", "ground");
    temp.Write("level/shot.png", "png");
    temp.Write("secret/key.txt", "never copied");
    fs::create_symlink(temp.Path() / "secret/key.txt", temp.Path() / "level/link.txt");
    fs::create_directory_symlink(temp.Path() / "secret", temp.Path() / "level/linkdir");
    fs::create_symlink(temp.Path() / "secret/key.txt", temp.Path() / "level/fake.png");

    Receiver receiver;
    CCallResult<Receiver, CreateItemResult_t> create;
    create.Set(ugc->CreateItem(480, k_EWorkshopFileTypeCommunity), &receiver, &Receiver::OnCreate);
    SteamAPI_RunCallbacks();
    ASSERT_EQ(receiver.created.m_eResult, k_EResultOK);
    const PublishedFileId_t id = receiver.created.m_nPublishedFileId;
    EXPECT_EQ(id, 2001u);
    // Created, not yet installed.
    EXPECT_EQ(ugc->GetItemState(id), static_cast<std::uint32_t>(k_EItemStateNone));

    const UGCUpdateHandle_t update = ugc->StartItemUpdate(480, id);
    ASSERT_TRUE(ugc->SetItemContent(update, ProgramPath("level").c_str()));
    EXPECT_TRUE(ugc->SetItemPreview(update, ProgramPath("level/fake.png").c_str()));
    EXPECT_TRUE(ugc->SetItemTitle(update, "Savanna"));
    EXPECT_FALSE(ugc->SetItemTitle(update, std::string(129, 'x').c_str()));
    EXPECT_TRUE(ugc->SetItemVisibility(update, k_ERemoteStoragePublishedFileVisibilityPublic));
    const char* tags[] = {"level"};
    const SteamParamStringArray_t tagList = {tags, 1};
    EXPECT_TRUE(ugc->SetItemTags(update, &tagList));
    CCallResult<Receiver, SubmitItemUpdateResult_t> submit;
    submit.Set(ugc->SubmitItemUpdate(update, nullptr), &receiver, &Receiver::OnSubmit);
    SteamAPI_RunCallbacks();
    ASSERT_EQ(receiver.submitted.m_eResult, k_EResultOK);
    EXPECT_EQ(receiver.submitted.m_nPublishedFileId, id);
    // The handle is used up.
    EXPECT_EQ(ugc->SubmitItemUpdate(update, nullptr), k_uAPICallInvalid);

    const fs::path item = temp.Path() / "content" / std::to_string(id);
    EXPECT_EQ(testsupport::ReadFile(item / "map.loc"), "new map");
    EXPECT_EQ(testsupport::ReadFile(item / "sub/terrain.raw"), "ground");
    EXPECT_FALSE(fs::exists(fs::symlink_status(item / "link.txt")));
    EXPECT_FALSE(fs::exists(fs::symlink_status(item / "linkdir")));
    EXPECT_FALSE(fs::exists(fs::symlink_status(item / "fake.png")));
    // The linked picture was no preview.
    EXPECT_FALSE(fs::exists(temp.Path() / "content" / (std::to_string(id) + ".png")));
    EXPECT_EQ(ugc->GetItemState(id), static_cast<std::uint32_t>(k_EItemStateSubscribed | k_EItemStateInstalled));
    const std::string side = testsupport::ReadFile(temp.Path() / "content" / (std::to_string(id) + ".item"));
    EXPECT_NE(side.find("title=Savanna\n"), std::string::npos);
    EXPECT_NE(side.find("tags=level\n"), std::string::npos);
    EXPECT_NE(side.find("owner=" + std::to_string(steam::kOfflineUserId)), std::string::npos);

    // A second submit replaces the content whole.
    fs::remove(temp.Path() / "level/sub/terrain.raw");
    const UGCUpdateHandle_t again = ugc->StartItemUpdate(480, id);
    ASSERT_TRUE(ugc->SetItemContent(again, ProgramPath("level").c_str()));
    ASSERT_TRUE(ugc->SetItemPreview(again, ProgramPath("level/shot.png").c_str()));
    submit.Set(ugc->SubmitItemUpdate(again, nullptr), &receiver, &Receiver::OnSubmit);
    SteamAPI_RunCallbacks();
    ASSERT_EQ(receiver.submitted.m_eResult, k_EResultOK);
    EXPECT_FALSE(fs::exists(item / "sub/terrain.raw"));
    EXPECT_EQ(testsupport::ReadFile(temp.Path() / "content" / (std::to_string(id) + ".png")), "png");
}

TEST_F(ContentStoreTest, SubmitRefusesWhatItCannotCopy)
{
    AddItem(5, "Five");
    fs::create_directories(temp.Path() / "level");
    fs::create_directory_symlink(temp.Path() / "level", temp.Path() / "linked");
    struct Case
    {
        PublishedFileId_t id;
        std::string folder;
        EResult result;
    };
    const Case cases[] = {
        {77, ProgramPath("level"), k_EResultFileNotFound},  // never created
        {5, ProgramPath("missing"), k_EResultInvalidParam}, // no folder
        {5, ProgramPath("linked"), k_EResultInvalidParam},  // a link to one
        {5, ProgramPath(""), k_EResultInvalidParam},        // it holds the store itself
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.folder);
        Receiver receiver;
        const UGCUpdateHandle_t update = ugc->StartItemUpdate(480, c.id);
        ASSERT_TRUE(ugc->SetItemContent(update, c.folder.c_str()));
        CCallResult<Receiver, SubmitItemUpdateResult_t> submit;
        submit.Set(ugc->SubmitItemUpdate(update, nullptr), &receiver, &Receiver::OnSubmit);
        SteamAPI_RunCallbacks();
        EXPECT_EQ(receiver.submitted.m_eResult, c.result);
    }
    EXPECT_EQ(testsupport::ReadFile(temp.Path() / "content/5/level.loc"), "level 5");
    EXPECT_EQ(ugc->StartItemUpdate(480, 0), k_UGCUpdateHandleInvalid);
    EXPECT_FALSE(ugc->SetItemContent(k_UGCUpdateHandleInvalid, ProgramPath("level").c_str()));
}

TEST_F(ContentStoreTest, TheOverlayPageIsOnlyLogged)
{
    SteamFriends()->ActivateGameOverlayToWebPage("steam://url/CommunityFilePage/5",
                                                 k_EActivateGameOverlayToWebPageMode_Default);
    EXPECT_EQ(steam::LastOverlayPage(), "steam://url/CommunityFilePage/5");
}
