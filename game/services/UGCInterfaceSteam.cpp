/*
 * Keeps the list of the player's installed Steam Workshop items and copies, creates, publishes and
 * names items. A refresh builds the list and then asks for titles and descriptions batch by batch;
 * a timer listener pumps the platform's callbacks while such queries are out. Creating, publishing
 * and naming instead block the caller and pump the callbacks themselves up to a time limit. The id
 * file in a local folder ties it to its item: CreateNewItem writes it and PublishItem reads it
 * back, so a folder needs its file before it can be published.
 */
#include "game/services/UGCInterfaceSteam.h"

#include "base/Application/EventData.h"
#include "base/Application/EventSystem.h"
#include "base/utils/Callback.h"
#include "base/utils/File.h"
#include "base/utils/LogFormat.h"
#include "base/utils/PathHelpers.h"
#include "base/utils/RegularFiles.h"
#include "base/utils/SafeSave.h"
#include "base/utils/Singleton.h"
#include "base/utils/StringConvert.h"
#include "game/services/UGCItem.h"
#include "platform/win32/FileApi.h"
#include "platform/win32/FileLinks.h"
#include "platform/win32/TextEncoding.h"

#include <algorithm>
#include <chrono>
#include <thread>

namespace
{
// Adding and removing the listener both go by this name, so it has to be the same in both places.
constexpr const char* kUGCUpdateListenerName = "UGCInterfaceSteam::Update";
constexpr const wchar_t* kUGCItemFileName = L"workshop.txt";
// The item-id file holds at most 20 digits; anything longer is not one.
constexpr std::int32_t kUGCItemFileLimit = 32;
// The install folder buffer the platform fills.
constexpr std::uint32_t kUGCFolderBufferSize = 256;
// The platform's address form of a community file page; only the parsed number follows it.
constexpr const char* kUGCItemPagePrefix = "steam://url/CommunityFilePage/";

// A null pointer reads as empty text.
std::wstring UGCText(const char* utf8)
{
    return win32::Utf8ToWide(utf8 ? utf8 : "");
}

std::string UGCPlatformText(const std::wstring& text)
{
    return win32::WideToUtf8(text);
}

std::wstring UGCItemFilePath(const std::wstring& folder)
{
    return JoinPath(folder, kUGCItemFileName);
}

// The whole item-id file as text, false when it is missing, empty or longer than an id can be.
bool ReadUGCItemIdFile(const std::wstring& path, std::wstring& text)
{
    File file(path, File::kRead, 0);
    if (!file.IsOpen() || !file.IsGood())
    {
        return false;
    }
    const std::int32_t size = file.GetSize();
    // The size is checked before it is used for the buffer, so an empty or oversized file never
    // gets as far as an allocation.
    if (size <= 0 || size > kUGCItemFileLimit)
    {
        return false;
    }
    std::string bytes(static_cast<std::size_t>(size), '\0');
    // A short read counts as failure; half an id would name a different item. The output is set
    // only after this, so it stays unchanged on failure.
    if (file.Read(bytes.data(), static_cast<std::uint32_t>(size)) != static_cast<std::uint32_t>(size))
    {
        return false;
    }
    text = ToWide(bytes);
    return true;
}

// Runs the platform's callbacks until the binding answered. A platform that lost the call would
// hold the player in the wait for good, so the wait gives up after the limit (logged); the
// caller's binding then goes with its scope and no late answer reaches the receiver.
template <class Receiver>
bool WaitForUGCCallResult(const Receiver& receiver, std::chrono::milliseconds limit, const wchar_t* call)
{
    // The steady clock does not jump when the system time is changed, so the limit holds.
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!receiver.done)
    {
        // Looked at only after the answer has been checked, so an answer from the last pump still
        // counts even if the limit passed meanwhile.
        if (std::chrono::steady_clock::now() >= end)
        {
            LogConsoleFormat(LOGSOURCE(), L"No answer to # from the platform within # ms", std::wstring(call),
                             static_cast<std::int64_t>(limit.count()));
            return false;
        }
        // This delivers any callback that is due, not just the awaited one, so a details answer
        // for the item list can be handled inside this wait.
        SteamAPI_RunCallbacks();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// Gathers the answer for GetLocalCopyItemName. The outcome starts as a failure, so an answer
// without a result ends the wait and still reads as failed.
struct UGCNameQueryReceiver
{
    void OnCompleted(SteamUGCQueryCompleted_t* result, bool ioFailure)
    {
        if (result)
        {
            outcome = ioFailure ? k_EResultIOFailure : result->m_eResult;
            handle = result->m_handle;
            count = result->m_unNumResultsReturned;
        }
        done = true;
    }
    EResult outcome = k_EResultFail;
    UGCQueryHandle_t handle = k_UGCQueryHandleInvalid;
    std::uint32_t count = 0;
    bool done = false;
};

// Gathers the answer for CreateNewItem. An I/O failure overrides the result code, and the id
// counts only when the outcome is k_EResultOK.
struct UGCCreateReceiver
{
    void OnCompleted(CreateItemResult_t* result, bool ioFailure)
    {
        if (!result)
        {
            return;
        }
        outcome = ioFailure ? k_EResultIOFailure : result->m_eResult;
        id = result->m_nPublishedFileId;
        done = true;
    }
    EResult outcome = k_EResultFail;
    PublishedFileId_t id = 0;
    bool done = false;
};

// Gathers the answer for PublishItem. The agreement flag is kept apart from the outcome because an
// upload can succeed while the user still has to accept the Workshop terms.
struct UGCSubmitReceiver
{
    void OnCompleted(SubmitItemUpdateResult_t* result, bool ioFailure)
    {
        if (!result)
        {
            return;
        }
        outcome = ioFailure ? k_EResultIOFailure : result->m_eResult;
        acceptAgreement = result->m_bUserNeedsToAcceptWorkshopLegalAgreement;
        done = true;
    }
    EResult outcome = k_EResultFail;
    bool acceptAgreement = false;
    bool done = false;
};

// Gives 0 when the platform's utilities are not available.
AppId_t UGCAppId()
{
    ISteamUtils* utils = SteamUtils();
    return utils ? utils->GetAppID() : 0;
}

// The folder part of a path below the target, checked component by component: a symbolic link
// among them would carry the copy outside the target, so it fails the copy; missing folders are
// made (lower-cased, as the item's own folders are).
bool PrepareUGCCopyFolder(const std::wstring& target, const std::wstring& relativeFolder)
{
    std::wstring folder = target;
    std::vector<std::wstring> parts;
    // Both separators split, so "Maps\Sub" is checked as target\maps and then as target\maps\sub.
    SplitString(LowerCase(relativeFolder), L"\\/", parts);
    for (const std::wstring& part : parts)
    {
        // A ".." would climb out of the target. Such parts fail the copy instead of being skipped.
        if (part.empty() || part == L"." || part == L"..")
        {
            return false;
        }
        folder = JoinPath(folder, part);
        // Only a plain directory may already stand here; a file of the same name fails the copy as
        // a link does. Since the walk goes from the top down, each parent has passed this test
        // before a folder is made in it.
        const DWORD attributes = win32::GetOwnFileAttributes(folder.c_str());
        if (attributes == INVALID_FILE_ATTRIBUTES)
        {
            if (!CreateFolderPath(folder))
            {
                return false;
            }
        }
        else if (attributes != FILE_ATTRIBUTE_DIRECTORY)
        {
            return false;
        }
    }
    return true;
}
} // namespace

UGCInterfaceSteam::UGCInterfaceSteam() = default;

UGCInterfaceSteam::~UGCInterfaceSteam()
{
    // The timer listener and the pending query both point at this object, so they have to be gone
    // before it is.
    ClearItems();
}

bool UGCInterfaceSteam::Initialize()
{
    if (!SteamUGC())
    {
        return false;
    }
    RefreshItems();
    return true;
}

void UGCInterfaceSteam::Shutdown()
{
    ClearItems();
}

std::int32_t UGCInterfaceSteam::GetItemCount() const
{
    return static_cast<std::int32_t>(m_items.size());
}

void UGCInterfaceSteam::GetItems(std::vector<UGCItem*>& items) const
{
    // The pointers are appended and stay owned by this object; they end with the next RefreshItems
    // or Shutdown.
    for (const auto& [index, item] : m_items)
    {
        items.push_back(item);
    }
}

UGCItem* UGCInterfaceSteam::GetItem(std::int32_t localIndex) const
{
    const auto found = m_items.find(localIndex);
    return found == m_items.end() ? nullptr : found->second;
}

std::wstring UGCInterfaceSteam::GetUserIdText() const
{
    ISteamUser* user = SteamUser();
    // The 64-bit user id in decimal digits, or empty text when there is no user interface.
    return user ? std::to_wstring(user->GetSteamID().ConvertToUint64()) : std::wstring();
}

void UGCInterfaceSteam::RefreshItems()
{
    // Deletes the old items, so pointers handed out earlier are invalid from here on, even if the
    // platform turns out to be missing.
    ClearItems();
    ISteamUGC* ugc = SteamUGC();
    if (!ugc)
    {
        return;
    }
    const std::uint32_t count = ugc->GetNumSubscribedItems();
    if (count == 0)
    {
        return;
    }
    std::vector<PublishedFileId_t> ids(count);
    // The number of subscriptions can change between the two calls; the list is cut to what was
    // really delivered.
    ids.resize(ugc->GetSubscribedItems(ids.data(), count));
    for (const PublishedFileId_t id : ids)
    {
        // A subscribed item that is not installed yet is left out until a later refresh finds it
        // on disk.
        if ((ugc->GetItemState(id) & k_EItemStateInstalled) == 0)
        {
            continue;
        }
        char folder[kUGCFolderBufferSize] = {};
        if (!ugc->GetItemInstallInfo(id, nullptr, folder, sizeof(folder), nullptr) || folder[0] == '\0')
        {
            // Without its folder the item could be neither listed nor copied.
            LogConsoleFormat(LOGSOURCE(), L"UGC item # has no install folder: skipped", id);
            continue;
        }
        // Ends the text within the buffer even if the platform filled it completely.
        folder[sizeof(folder) - 1] = '\0';
        // One item per id: with a second one, the id map could point to only one of them and the
        // other would never get its details.
        if (m_itemsById.count(id) != 0)
        {
            continue;
        }
        // Owned through m_items and deleted in ClearItems; m_itemsById only refers to the same
        // object.
        auto* item = new UGCItemSteam(UGCItem::NextLocalIndex(), UGCText(folder), id);
        m_items[item->GetLocalIndex()] = item;
        m_itemsById[id] = item;
    }
    // The list can be used at once; titles and descriptions follow as the answers come in.
    StartDetailsQueries();
}

void UGCInterfaceSteam::StartDetailsQueries()
{
    // Drops an earlier query and its queue, so the old batches do not carry on beside the new
    // ones.
    CancelDetailsQuery();
    if (m_items.empty())
    {
        return;
    }
    for (const auto& [index, item] : m_items)
    {
        m_pending.push_back(item);
    }
    QueryNextBatch();
}

void UGCInterfaceSteam::QueryNextBatch()
{
    if (m_pending.empty())
    {
        return;
    }
    // Steam answers at most 50 items in one query, so 120 items go out as 50, 50 and 20. There is
    // one call binding for the details, so the next batch waits for the answer to the last.
    const std::size_t count = std::min<std::size_t>(m_pending.size(), kNumUGCResultsPerPage);
    std::vector<PublishedFileId_t> ids;
    ids.reserve(count);
    for (std::size_t i = 0; i < count; ++i)
    {
        // The cast holds because RefreshItems puts nothing but UGCItemSteam objects into the list
        // that the queue is filled from.
        ids.push_back(static_cast<UGCItemSteam*>(m_pending[i])->GetId());
    }
    // Taken off the queue before sending, so that the answer handler finds only the batches still
    // to come.
    m_pending.erase(m_pending.begin(), m_pending.begin() + static_cast<std::ptrdiff_t>(count));

    if (ISteamUGC* ugc = SteamUGC())
    {
        const UGCQueryHandle_t handle =
            ugc->CreateQueryUGCDetailsRequest(ids.data(), static_cast<std::uint32_t>(ids.size()));
        if (handle != k_UGCQueryHandleInvalid)
        {
            // Without this Steam delivers only a shortened description.
            ugc->SetReturnLongDescription(handle, true);
            const SteamAPICall_t call = ugc->SendQueryUGCRequest(handle);
            m_detailsQuery.Set(call, this, &UGCInterfaceSteam::OnDetailsQueryCompleted);
        }
    }
    StartUpdate();
}

void UGCInterfaceSteam::StartUpdate()
{
    // The listener is shared by the outstanding queries: the first one adds it, further ones only
    // raise the count.
    if (m_outstandingQueries == 0)
    {
        EventSystem* events = EVENTSYSTEM();
        // Ten times a second (5 ticks at 0.02 s); the small addition only keeps a quotient that
        // rounding left a hair under a whole number from losing a tick.
        const auto interval = static_cast<std::uint16_t>(0.1 / events->GetTickInterval() + 1e-6);
        events->AddListener(kUGCUpdateListenerName,
                            NewCallback<MethodCallback1Param<UGCInterfaceSteam, bool, const EventData&>>(
                                this, &UGCInterfaceSteam::OnUpdate),
                            evtTimer, 0, 0, interval, 0);
    }
    ++m_outstandingQueries;
}

void UGCInterfaceSteam::StopUpdate()
{
    // At the program's end the event system may be gone already, and its listeners with it.
    if (SingletonExists<EventSystem>())
    {
        // The count is not touched here; the callers bring it to 0 themselves.
        EVENTSYSTEM()->RemoveListener(evtTimer, kUGCUpdateListenerName);
    }
}

bool UGCInterfaceSteam::OnUpdate(const EventData&)
{
    // The details answer arrives inside this call, so after the last batch the listener is removed
    // while its own callback is still running.
    SteamAPI_RunCallbacks();
    return false;
}

void UGCInterfaceSteam::OnDetailsQueryCompleted(SteamUGCQueryCompleted_t* result, bool ioFailure)
{
    ISteamUGC* ugc = SteamUGC();
    // A failed batch leaves its items without details, but the steps below still run, so the
    // remaining batches are asked for.
    if (result && ugc && result->m_eResult == k_EResultOK && !ioFailure)
    {
        ISteamUser* user = SteamUser();
        const std::uint64_t userId = user ? user->GetSteamID().ConvertToUint64() : 0;
        for (std::uint32_t index = 0; index < result->m_unNumResultsReturned; ++index)
        {
            SteamUGCDetails_t details = {};
            if (!ugc->GetQueryUGCResult(result->m_handle, index, &details))
            {
                continue;
            }
            // Each item carries its own result code, so one that cannot be read does not spoil the
            // rest of the batch.
            if (details.m_eResult != k_EResultOK)
            {
                LogConsoleFormat(LOGSOURCE(), L"Failed to get details for an UGC item!");
                continue;
            }
            // Answers are matched by id, not by their position in the request.
            const auto found = m_itemsById.find(details.m_nPublishedFileId);
            if (found == m_itemsById.end())
            {
                LogConsoleFormat(LOGSOURCE(), L"Failed to find UGC item with steam id \"#\"",
                                 details.m_nPublishedFileId);
                continue;
            }
            // The texts are arrays of fixed size; the forced end keeps the conversion inside them.
            details.m_rgchTitle[sizeof(details.m_rgchTitle) - 1] = '\0';
            details.m_rgchDescription[sizeof(details.m_rgchDescription) - 1] = '\0';
            UGCItem* item = found->second;
            item->SetTitle(UGCText(details.m_rgchTitle));
            // The flag is only ever set here, not taken back; a refresh starts with new items
            // anyway.
            if (details.m_ulSteamIDOwner == userId)
            {
                item->SetOwnedByCurrentUser(true);
            }
            item->SetDescription(UGCText(details.m_rgchDescription));
        }
    }
    if (result && ugc)
    {
        // Releases the query's memory on the platform, after a failed answer too. It comes after
        // the loop because the loop still reads from the handle.
        ugc->ReleaseQueryUGCRequest(result->m_handle);
    }
    if (!m_pending.empty())
    {
        // Sent before the count goes down, so the listener stays between batches: the count goes
        // from 1 to 2 and back to 1, and reaches 0 only after the last batch.
        QueryNextBatch();
    }
    if (m_outstandingQueries > 0 && --m_outstandingQueries == 0)
    {
        StopUpdate();
    }
}

void UGCInterfaceSteam::CancelDetailsQuery()
{
    // After this no answer reaches the handler. The count of outstanding queries is left as it is;
    // ClearItems resets it.
    m_detailsQuery.Cancel();
    m_pending.clear();
}

void UGCInterfaceSteam::ClearItems()
{
    // The listener and the query go first and the items after them: the queue holds the same
    // pointers that are deleted below, and a late answer would write into them.
    if (m_outstandingQueries >= 1)
    {
        StopUpdate();
        m_outstandingQueries = 0;
    }
    CancelDetailsQuery();
    for (auto& [index, item] : m_items)
    {
        // Deleting through one map only is what keeps each item from being deleted twice.
        delete item;
    }
    m_items.clear();
    m_itemsById.clear();
}

bool UGCInterfaceSteam::ReadItemFile(const std::wstring& folder, std::wstring& idText) const
{
    // Answers false for a folder that is missing or unnamed; the id text is then left unchanged.
    if (folder.empty() || !FolderExists(folder))
    {
        return false;
    }
    return ReadUGCItemIdFile(UGCItemFilePath(folder), idText);
}

bool UGCInterfaceSteam::FindItemIndex(const std::wstring& idText, std::int32_t& localIndex) const
{
    if (idText.empty())
    {
        return false;
    }
    std::uint64_t id = 0;
    ParseUGCItemId(idText, id);
    // Only installed items are in this map, so a valid id that is not installed here is reported
    // as not found. The index is written only on success.
    const auto found = m_itemsById.find(id);
    if (found == m_itemsById.end())
    {
        return false;
    }
    localIndex = found->second->GetLocalIndex();
    return true;
}

bool UGCInterfaceSteam::CopyItemToLocal(std::int32_t localIndex, const std::wstring& targetFolder)
{
    if (targetFolder.empty())
    {
        return false;
    }
    UGCItem* item = GetItem(localIndex);
    if (!item)
    {
        LogConsoleFormat(LOGSOURCE(), L"UGC Item with ID # does not exist.", localIndex);
        return false;
    }
    if (!FolderExists(targetFolder) && !CreateFolderPath(targetFolder))
    {
        LogConsoleWString(LOGSOURCE(), L"Failed to create folder '#'", targetFolder);
        return false;
    }
    const std::wstring& source = item->GetFolder();
    // The prefix ends in a separator so that cutting it off leaves a path relative to the item.
    // With the source "C:\ws\123" it is 10 characters long, and "C:\ws\123\maps\a.xml" becomes
    // "maps\a.xml".
    std::wstring prefix = source;
    if (!prefix.empty() && prefix.back() != L'\\' && prefix.back() != L'/')
    {
        prefix += L"\\";
    }
    // Regular files only, no link followed: nothing outside the item's folder is read.
    std::vector<std::wstring> files;
    FindRegularFiles(source, files);
    for (const std::wstring& file : files)
    {
        // Relies on the found paths starting with the source folder exactly as it is spelled here.
        const std::wstring relative = file.substr(prefix.size());
        const std::wstring destination = JoinPath(targetFolder, relative);
        std::wstring relativeFolder;
        const std::size_t separator = relative.find_last_of(L"\\/");
        // A file directly in the item's folder has no separator, and its folder part stays empty.
        if (separator != std::wstring::npos)
        {
            relativeFolder = relative.substr(0, separator);
        }
        // Makes the folders in lower case while the destination keeps the original spelling; both
        // name the same place because Windows ignores case in paths by default.
        bool copied = PrepareUGCCopyFolder(targetFolder, relativeFolder);
        if (copied && win32::GetOwnFileAttributes(destination.c_str()) == FILE_ATTRIBUTE_REPARSE_POINT)
        {
            // A link in the target is replaced, never written through.
            copied = DeleteFileW(destination.c_str()) != FALSE;
        }
        // FALSE lets an existing file be overwritten, so a repeated copy renews the files. The
        // first failure ends the copy, and files copied before it stay in the target.
        if (!copied || !CopyFileW(file.c_str(), destination.c_str(), FALSE))
        {
            LogConsoleFormat(LOGSOURCE(), L"Failed to copy file '#' to '#'", file, destination);
            return false;
        }
    }
    return true;
}

std::wstring UGCInterfaceSteam::GetLocalCopyItemName(const std::wstring& idText)
{
    if (idText.empty())
    {
        return {};
    }
    std::uint64_t id = 0;
    ParseUGCItemId(idText, id);
    ISteamUGC* ugc = SteamUGC();
    if (!ugc)
    {
        return {};
    }
    // A details query for a list of one, so it works for items that are not in the installed list
    // as well.
    PublishedFileId_t ids[1] = {id};
    const UGCQueryHandle_t handle = ugc->CreateQueryUGCDetailsRequest(ids, 1);
    if (handle == k_UGCQueryHandleInvalid)
    {
        return {};
    }
    const SteamAPICall_t call = ugc->SendQueryUGCRequest(handle);
    std::wstring title;
    bool found = false;
    if (call != k_uAPICallInvalid)
    {
        // Declared before the binding and so destroyed after it: the binding unregisters itself
        // while the receiver still exists.
        UGCNameQueryReceiver receiver;
        CCallResult<UGCNameQueryReceiver, SteamUGCQueryCompleted_t> binding;
        binding.Set(call, &receiver, &UGCNameQueryReceiver::OnCompleted);
        const bool answered = WaitForUGCCallResult(receiver, m_callWaitLimit, L"the item's details query");
        SteamUGCDetails_t details = {};
        // The call, the number of results and the item itself each have to be good; a query can
        // succeed and still report that the item could not be read.
        if (answered && receiver.outcome == k_EResultOK && receiver.count == 1 &&
            ugc->GetQueryUGCResult(handle, 0, &details) && details.m_eResult == k_EResultOK)
        {
            details.m_rgchTitle[sizeof(details.m_rgchTitle) - 1] = '\0';
            title = UGCText(details.m_rgchTitle);
            found = true;
        }
    }
    // Reached with or without an answer, and only after the title has been copied out of the
    // query.
    ugc->ReleaseQueryUGCRequest(handle);
    // Tested by the flag and not by the title, so an item whose title really is empty is not
    // logged as a failure.
    if (!found)
    {
        LogConsoleFormat(LOGSOURCE(), L"Failed to get name for item #", id);
    }
    return title;
}

UGCSystemImpl::EResult UGCInterfaceSteam::CreateNewItem(const std::wstring& folder, std::wstring& idText)
{
    ISteamUGC* ugc = SteamUGC();
    if (folder.empty() || !FolderExists(folder) || !ugc)
    {
        return UGCSystemImpl::eError;
    }
    const SteamAPICall_t call = ugc->CreateItem(UGCAppId(), k_EWorkshopFileTypeCommunity);
    // Lives outside the block because its outcome is read after the binding has gone.
    UGCCreateReceiver receiver;
    bool timedOut = false;
    if (call != k_uAPICallInvalid)
    {
        CCallResult<UGCCreateReceiver, CreateItemResult_t> binding;
        binding.Set(call, &receiver, &UGCCreateReceiver::OnCompleted);
        // Kept apart from done, which is also false when the call could not be sent at all.
        timedOut = !WaitForUGCCallResult(receiver, m_callWaitLimit, L"CreateItem");
    }
    if (receiver.done && receiver.outcome == k_EResultOK)
    {
        const std::string digits = std::to_string(receiver.id);
        const std::wstring path = UGCItemFilePath(folder);
        // The id is stored in the folder before success is reported, so eOK means that PublishItem
        // will find the file. The id text is filled in only after that.
        if (!WriteFileSafely(path, nullptr, 0, digits.data(), digits.size()))
        {
            LogConsoleWString(LOGSOURCE(), L"Failed to create workshop file '#'", path);
            return UGCSystemImpl::eError;
        }
        LogConsoleFormat(LOGSOURCE(), L"Steam workshop item created: '#', ID: #", folder, receiver.id);
        idText = std::to_wstring(receiver.id);
        return UGCSystemImpl::eOK;
    }
    LogConsoleWString(LOGSOURCE(), L"Failed to create UGC item from folder '#'", folder);
    if (timedOut)
    {
        return UGCSystemImpl::eTimeout;
    }
    // Not done and not timed out means that the call was never sent, so there is no platform code
    // to translate.
    return receiver.done ? ToUGCResult(receiver.outcome) : UGCSystemImpl::eError;
}

UGCSystemImpl::EResult UGCInterfaceSteam::PublishItem(const std::wstring& folder, const std::wstring& title,
                                                      UGCSystemImpl::EItemType type)
{
    ISteamUGC* ugc = SteamUGC();
    if (folder.empty() || !ugc)
    {
        return UGCSystemImpl::eError;
    }
    const std::wstring itemFile = UGCItemFilePath(folder);
    std::wstring idText;
    // The id comes from the folder and not from the caller, so a folder without an id file cannot
    // be published.
    if (!ReadUGCItemIdFile(itemFile, idText))
    {
        LogConsoleWString(LOGSOURCE(), L"Failed to open workshop file '#'", itemFile);
        return UGCSystemImpl::eError;
    }
    std::uint64_t id = 0;
    ParseUGCItemId(idText, id);

    // The preview is a regular picture inside the folder itself.
    std::wstring preview;
    std::vector<std::wstring> pictures;
    FindFilesByExtension(folder, L".png", false, pictures, false);
    for (const std::wstring& picture : pictures)
    {
        if (win32::GetOwnFileAttributes(picture.c_str()) == FILE_ATTRIBUTE_NORMAL)
        {
            // The first suitable picture is taken and any others are ignored.
            preview = picture;
            break;
        }
    }
    // Only logged: the update goes on with an empty preview path.
    if (preview.empty())
    {
        LogConsoleWString(LOGSOURCE(), L"Failed to find preview image for UGC item '#'", folder);
    }

    // Opens an update of the existing item. The setters below only collect changes; nothing is
    // sent before SubmitItemUpdate.
    const UGCUpdateHandle_t update = ugc->StartItemUpdate(UGCAppId(), id);
    // This first setter also serves as the test of the handle, so a refused update ends before
    // anything is submitted.
    if (!ugc->SetItemContent(update, UGCPlatformText(folder).c_str()))
    {
        LogConsoleWString(LOGSOURCE(), L"Invalid UGC item handle for '#'.", folder);
        return UGCSystemImpl::eError;
    }
    ugc->SetItemPreview(update, UGCPlatformText(preview).c_str());
    ugc->SetItemTitle(update, UGCPlatformText(title).c_str());
    // Set on every publish, so updating an item also makes it public again.
    ugc->SetItemVisibility(update, k_ERemoteStoragePublishedFileVisibilityPublic);
    // Only levels get a tag; for other types the tags are not part of the update.
    if (type == UGCSystemImpl::eLevel)
    {
        const char* tags[] = {"level"};
        // Points at the local array above, which therefore has to outlive the SetItemTags call.
        const SteamParamStringArray_t tagList = {tags, 1};
        ugc->SetItemTags(update, &tagList);
    }
    const SteamAPICall_t call = ugc->SubmitItemUpdate(update, nullptr);
    UGCSubmitReceiver receiver;
    bool timedOut = false;
    if (call != k_uAPICallInvalid)
    {
        CCallResult<UGCSubmitReceiver, SubmitItemUpdateResult_t> binding;
        binding.Set(call, &receiver, &UGCSubmitReceiver::OnCompleted);
        // The limit ends the wait only; an upload already handed to the platform is not called
        // back.
        timedOut = !WaitForUGCCallResult(receiver, m_callWaitLimit, L"SubmitItemUpdate");
    }
    if (receiver.done && receiver.outcome == k_EResultOK)
    {
        LogConsoleFormat(LOGSOURCE(), L"Steam workshop item updated: '#', ID: #", folder, id);
        // The upload has succeeded in both cases; eAcceptAgreements tells the caller that the user
        // still has to accept the terms.
        return receiver.acceptAgreement ? UGCSystemImpl::eAcceptAgreements : UGCSystemImpl::eOK;
    }
    LogConsoleWString(LOGSOURCE(), L"Failed to upload UGC item from folder '#'", folder);
    if (timedOut)
    {
        return UGCSystemImpl::eTimeout;
    }
    return receiver.done ? ToUGCResult(receiver.outcome) : UGCSystemImpl::eError;
}

void UGCInterfaceSteam::OpenItemPage(const std::wstring& idText)
{
    ISteamFriends* friends = SteamFriends();
    std::uint64_t id = 0;
    if (idText.empty() || !friends)
    {
        return;
    }
    // Zero is refused along with unreadable text, since it names no item.
    if (!ParseUGCItemId(idText, id) || id == 0)
    {
        LogConsoleWString(LOGSOURCE(), L"No item page for the id text '#'", idText);
        return;
    }
    friends->ActivateGameOverlayToWebPage(ItemPageAddress(id).c_str(), k_EActivateGameOverlayToWebPageMode_Default);
}

std::string UGCInterfaceSteam::ItemPageAddress(std::uint64_t id)
{
    // Only digits follow the fixed prefix, so no raw text from an id file gets into the address.
    return kUGCItemPagePrefix + std::to_string(id);
}

// Narrows the platform's codes to those the game tells apart; the rest become eError. A timeout
// reported by the platform gives the same result as the one from the local wait.
UGCSystemImpl::EResult UGCInterfaceSteam::ToUGCResult(std::int32_t platformResult)
{
    switch (platformResult)
    {
    case k_EResultOK:
        return UGCSystemImpl::eOK;
    case k_EResultTimeout:
        return UGCSystemImpl::eTimeout;
    case k_EResultNotLoggedOn:
        return UGCSystemImpl::eNotLoggedIn;
    case k_EResultInsufficientPrivilege:
        return UGCSystemImpl::eNotAllowed;
    case k_EResultLimitExceeded:
        return UGCSystemImpl::eLimitExceeded;
    default:
        return UGCSystemImpl::eError;
    }
}
