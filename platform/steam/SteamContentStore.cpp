#include "platform/steam/SteamContentStore.h"

#include "platform/steam/SteamCallQueue.h"
#include "platform/win32/PathResolver.h"
#include "platform/win32/SafeFileWriter.h"
#include "platform/win32/ShellFolders.h"
#include "platform/win32/TextEncoding.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <system_error>

namespace fs = std::filesystem;

namespace
{
// Side files are small; anything longer is damaged and read only this far.
constexpr std::size_t kSideFileLimit = 64 * 1024;
// The first id a new item gets in an empty content root.
constexpr PublishedFileId_t kFirstCreatedId = 1000;

// A folder or side-file name that is an item id: decimal digits without sign or leading zero,
// not 0, within 64 bits.
bool ParseContentItemId(const std::string& text, PublishedFileId_t& id)
{
    if (text.empty() || text.size() > 20 || text[0] == '0')
    {
        return false;
    }
    PublishedFileId_t value = 0;
    for (const char ch : text)
    {
        if (ch < '0' || ch > '9')
        {
            return false;
        }
        const PublishedFileId_t digit = static_cast<PublishedFileId_t>(ch - '0');
        if (value > (~PublishedFileId_t{0} - digit) / 10)
        {
            return false;
        }
        value = value * 10 + digit;
    }
    id = value;
    return true;
}

fs::path ItemFolderPath(PublishedFileId_t id)
{
    return fs::path(steam::ContentRoot()) / std::to_string(id);
}

fs::path SideFilePath(PublishedFileId_t id)
{
    return fs::path(steam::ContentRoot()) / (std::to_string(id) + ".item");
}

// A real folder, not a link to one.
bool IsPlainFolder(const fs::path& path)
{
    std::error_code error;
    return fs::symlink_status(path, error).type() == fs::file_type::directory;
}

bool IsPlainFile(const fs::path& path)
{
    std::error_code error;
    return fs::symlink_status(path, error).type() == fs::file_type::regular;
}

// A program path handed in as UTF-8 ("Z:\..."), as a host path.
std::string HostPathOf(const char* programPath)
{
    if (!programPath || !*programPath)
    {
        return {};
    }
    return win32::ResolvePath(win32::Utf8ToWide(programPath));
}

std::string EscapeSideValue(const std::string& value)
{
    std::string out;
    for (const char ch : value)
    {
        if (ch == '\\')
        {
            out += "\\\\";
        }
        else if (ch == '\n')
        {
            out += "\\n";
        }
        else if (ch != '\r')
        {
            out += ch;
        }
    }
    return out;
}

std::string UnescapeSideValue(const std::string& value)
{
    std::string out;
    for (std::size_t i = 0; i < value.size(); ++i)
    {
        if (value[i] == '\\' && i + 1 < value.size())
        {
            ++i;
            out += value[i] == 'n' ? '\n' : value[i];
        }
        else
        {
            out += value[i];
        }
    }
    return out;
}

using SideValues = std::map<std::string, std::string>;

SideValues ReadSideFile(PublishedFileId_t id)
{
    SideValues values;
    std::ifstream in(SideFilePath(id), std::ios::binary);
    if (!in)
    {
        return values;
    }
    std::string text(kSideFileLimit, '\0');
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    text.resize(static_cast<std::size_t>(in.gcount()));
    std::size_t start = 0;
    while (start < text.size())
    {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos)
        {
            end = text.size();
        }
        const std::string line = text.substr(start, end - start);
        const std::size_t equals = line.find('=');
        if (equals != std::string::npos)
        {
            values[line.substr(0, equals)] = UnescapeSideValue(line.substr(equals + 1));
        }
        start = end + 1;
    }
    return values;
}

bool WriteSideFile(PublishedFileId_t id, const SideValues& values)
{
    std::error_code error;
    fs::create_directories(steam::ContentRoot(), error);
    std::string text;
    for (const auto& [key, value] : values)
    {
        text += key + "=" + EscapeSideValue(value) + "\n";
    }
    win32::SafeFileWriter writer(win32::ToProgramPath(SideFilePath(id).string()));
    return writer.Open() && writer.Write(text.data(), text.size()) && writer.Commit();
}

// Copies at most size - 1 bytes and a terminator, never cutting a UTF-8 character in two.
void CopyContentText(char* target, std::size_t size, const std::string& text)
{
    std::size_t length = std::min(text.size(), size - 1);
    if (length < text.size())
    {
        while (length > 0 && (static_cast<unsigned char>(text[length]) & 0xC0) == 0x80)
        {
            --length;
        }
    }
    std::memcpy(target, text.data(), length);
    target[length] = '\0';
}

std::uint64_t ParseSideNumber(const SideValues& values, const char* key, std::uint64_t fallback)
{
    const auto found = values.find(key);
    if (found == values.end() || found->second.empty())
    {
        return fallback;
    }
    char* end = nullptr;
    const unsigned long long value = std::strtoull(found->second.c_str(), &end, 10);
    return end && *end == '\0' ? value : fallback;
}

EResult FaultResult()
{
    if (steam::HasFault("notloggedon"))
    {
        return k_EResultNotLoggedOn;
    }
    if (steam::HasFault("timeout"))
    {
        return k_EResultTimeout;
    }
    if (steam::HasFault("limit"))
    {
        return k_EResultLimitExceeded;
    }
    if (steam::HasFault("notallowed"))
    {
        return k_EResultInsufficientPrivilege;
    }
    // A failed transfer carries no outcome of its own: it never reads as success.
    return steam::HasFault("iofailure") ? k_EResultIOFailure : k_EResultOK;
}

// Copies the regular files and folders below source into target; links and special files are
// left out and never followed.
bool CopyContentTree(const fs::path& source, const fs::path& target)
{
    std::error_code error;
    fs::create_directories(target, error);
    if (error)
    {
        return false;
    }
    fs::recursive_directory_iterator it(source, fs::directory_options::none, error);
    if (error)
    {
        return false;
    }
    for (; it != fs::recursive_directory_iterator(); it.increment(error))
    {
        if (error)
        {
            return false;
        }
        const fs::file_type type = it->symlink_status(error).type();
        const fs::path destination = target / fs::relative(it->path(), source, error);
        if (type == fs::file_type::directory)
        {
            fs::create_directories(destination, error);
        }
        else if (type == fs::file_type::regular)
        {
            fs::copy_file(it->path(), destination, fs::copy_options::overwrite_existing, error);
        }
        if (error)
        {
            return false;
        }
    }
    return true;
}

// Whether inner lies in or is outer.
bool IsWithinFolder(const fs::path& inner, const fs::path& outer)
{
    std::error_code error;
    const fs::path a = fs::weakly_canonical(inner, error);
    const fs::path b = fs::weakly_canonical(outer, error);
    auto ai = a.begin();
    for (auto bi = b.begin(); bi != b.end(); ++bi, ++ai)
    {
        if (bi->empty())
        {
            continue;
        }
        if (ai == a.end() || *ai != *bi)
        {
            return false;
        }
    }
    return true;
}
} // namespace

namespace steam
{
std::vector<PublishedFileId_t> ContentStore::ListInstalledItems()
{
    std::vector<PublishedFileId_t> ids;
    std::error_code error;
    for (fs::directory_iterator it(ContentRoot(), error), end; !error && it != end; it.increment(error))
    {
        PublishedFileId_t id = 0;
        if (ParseContentItemId(it->path().filename().string(), id) &&
            it->symlink_status(error).type() == fs::file_type::directory)
        {
            ids.push_back(id);
        }
    }
    std::sort(ids.begin(), ids.end());
    return ids;
}

std::uint32_t ContentStore::GetNumSubscribedItems()
{
    return static_cast<std::uint32_t>(ListInstalledItems().size());
}

std::uint32_t ContentStore::GetSubscribedItems(PublishedFileId_t* ids, std::uint32_t maxEntries)
{
    if (!ids)
    {
        return 0;
    }
    const std::vector<PublishedFileId_t> items = ListInstalledItems();
    const std::uint32_t count = std::min<std::uint32_t>(maxEntries, static_cast<std::uint32_t>(items.size()));
    std::copy_n(items.begin(), count, ids);
    return count;
}

std::uint32_t ContentStore::GetItemState(PublishedFileId_t id)
{
    return id != 0 && IsPlainFolder(ItemFolderPath(id)) ? k_EItemStateSubscribed | k_EItemStateInstalled
                                                        : k_EItemStateNone;
}

bool ContentStore::GetItemInstallInfo(PublishedFileId_t id, std::uint64_t* sizeOnDisk, char* folder,
                                      std::uint32_t folderSize, std::uint32_t* timeStamp)
{
    const fs::path path = ItemFolderPath(id);
    if (id == 0 || !IsPlainFolder(path) || !folder || folderSize == 0)
    {
        return false;
    }
    const std::string text = win32::WideToUtf8(win32::ToProgramPath(path.string()));
    if (text.size() + 1 > folderSize)
    {
        folder[0] = '\0';
        return false;
    }
    std::memcpy(folder, text.c_str(), text.size() + 1);
    if (sizeOnDisk)
    {
        *sizeOnDisk = 0;
        std::error_code error;
        for (fs::recursive_directory_iterator it(path, error), end; !error && it != end; it.increment(error))
        {
            if (it->symlink_status(error).type() == fs::file_type::regular)
            {
                *sizeOnDisk += it->file_size(error);
            }
        }
    }
    if (timeStamp)
    {
        struct stat info = {};
        *timeStamp = ::stat(path.c_str(), &info) == 0 ? static_cast<std::uint32_t>(info.st_mtime) : 0;
    }
    return true;
}

UGCQueryHandle_t ContentStore::CreateQueryUGCDetailsRequest(PublishedFileId_t* ids, std::uint32_t count)
{
    if (!ids || count == 0 || count > kNumUGCResultsPerPage)
    {
        return k_UGCQueryHandleInvalid;
    }
    const UGCQueryHandle_t handle = m_nextHandle++;
    m_queries[handle].ids.assign(ids, ids + count);
    return handle;
}

bool ContentStore::SetReturnLongDescription(UGCQueryHandle_t handle, bool)
{
    return m_queries.count(handle) != 0;
}

SteamAPICall_t ContentStore::SendQueryUGCRequest(UGCQueryHandle_t handle)
{
    const auto found = m_queries.find(handle);
    if (found == m_queries.end() || found->second.sent)
    {
        return k_uAPICallInvalid;
    }
    Query& query = found->second;
    query.sent = true;
    if (HasFault("noanswer"))
    {
        return UnansweredCall();
    }
    SteamUGCQueryCompleted_t result = {};
    result.m_handle = handle;
    result.m_eResult = FaultResult();
    const bool ioFailure = HasFault("iofailure");
    if (result.m_eResult == k_EResultOK)
    {
        // The answer is what the store holds now.
        for (const PublishedFileId_t id : query.ids)
        {
            SteamUGCDetails_t details = {};
            details.m_nPublishedFileId = id;
            const SideValues values = ReadSideFile(id);
            if (values.empty() && !IsPlainFolder(ItemFolderPath(id)))
            {
                details.m_eResult = k_EResultFileNotFound;
            }
            else
            {
                details.m_eResult = k_EResultOK;
                details.m_eFileType = k_EWorkshopFileTypeCommunity;
                details.m_nConsumerAppID = static_cast<AppId_t>(ParseSideNumber(values, "app", 0));
                details.m_ulSteamIDOwner = ParseSideNumber(values, "owner", 0);
                details.m_eVisibility =
                    static_cast<ERemoteStoragePublishedFileVisibility>(ParseSideNumber(values, "visibility", 0));
                const auto text = [&values](const char* key)
                {
                    const auto value = values.find(key);
                    return value == values.end() ? std::string() : value->second;
                };
                CopyContentText(details.m_rgchTitle, sizeof(details.m_rgchTitle), text("title"));
                CopyContentText(details.m_rgchDescription, sizeof(details.m_rgchDescription), text("description"));
                CopyContentText(details.m_rgchTags, sizeof(details.m_rgchTags), text("tags"));
            }
            query.details.push_back(details);
        }
        result.m_unNumResultsReturned = static_cast<std::uint32_t>(query.details.size());
        result.m_unTotalMatchingResults = result.m_unNumResultsReturned;
        query.answered = true;
    }
    return QueueCallResult(result, ioFailure);
}

bool ContentStore::GetQueryUGCResult(UGCQueryHandle_t handle, std::uint32_t index, SteamUGCDetails_t* details)
{
    const auto found = m_queries.find(handle);
    if (found == m_queries.end() || !found->second.answered || index >= found->second.details.size() || !details)
    {
        return false;
    }
    *details = found->second.details[index];
    return true;
}

bool ContentStore::ReleaseQueryUGCRequest(UGCQueryHandle_t handle)
{
    return m_queries.erase(handle) != 0;
}

SteamAPICall_t ContentStore::CreateItem(AppId_t consumerAppId, EWorkshopFileType)
{
    if (HasFault("noanswer"))
    {
        return UnansweredCall();
    }
    CreateItemResult_t result = {};
    result.m_eResult = FaultResult();
    result.m_bUserNeedsToAcceptWorkshopLegalAgreement = HasFault("agreement");
    const bool ioFailure = HasFault("iofailure");
    if (result.m_eResult == k_EResultOK)
    {
        // A new id above every id the root knows, installed or only created.
        PublishedFileId_t id = kFirstCreatedId - 1;
        std::error_code error;
        for (fs::directory_iterator it(ContentRoot(), error), end; !error && it != end; it.increment(error))
        {
            std::string name = it->path().filename().string();
            if (name.size() > 5 && name.compare(name.size() - 5, 5, ".item") == 0)
            {
                name.resize(name.size() - 5);
            }
            PublishedFileId_t known = 0;
            if (ParseContentItemId(name, known))
            {
                id = std::max(id, known);
            }
        }
        if (id == ~PublishedFileId_t{0})
        {
            result.m_eResult = k_EResultLimitExceeded;
        }
        else
        {
            ++id;
            const SideValues values = {{"app", std::to_string(consumerAppId)},
                                       {"owner", std::to_string(kOfflineUserId)},
                                       {"visibility", std::to_string(k_ERemoteStoragePublishedFileVisibilityPrivate)}};
            if (WriteSideFile(id, values))
            {
                result.m_nPublishedFileId = id;
            }
            else
            {
                result.m_eResult = k_EResultIOFailure;
            }
        }
    }
    return QueueCallResult(result, ioFailure);
}

UGCUpdateHandle_t ContentStore::StartItemUpdate(AppId_t, PublishedFileId_t id)
{
    if (id == 0)
    {
        return k_UGCUpdateHandleInvalid;
    }
    const UGCUpdateHandle_t handle = m_nextHandle++;
    m_updates[handle].id = id;
    return handle;
}

bool ContentStore::SetItemTitle(UGCUpdateHandle_t handle, const char* title)
{
    const auto found = m_updates.find(handle);
    if (found == m_updates.end() || !title || std::strlen(title) > 128)
    {
        return false;
    }
    found->second.title = title;
    found->second.hasTitle = true;
    return true;
}

bool ContentStore::SetItemVisibility(UGCUpdateHandle_t handle, ERemoteStoragePublishedFileVisibility visibility)
{
    const auto found = m_updates.find(handle);
    if (found == m_updates.end())
    {
        return false;
    }
    found->second.visibility = visibility;
    return true;
}

bool ContentStore::SetItemTags(UGCUpdateHandle_t handle, const SteamParamStringArray_t* tags)
{
    const auto found = m_updates.find(handle);
    if (found == m_updates.end() || !tags || tags->m_nNumStrings < 0 || (tags->m_nNumStrings > 0 && !tags->m_ppStrings))
    {
        return false;
    }
    std::string list;
    for (std::int32_t i = 0; i < tags->m_nNumStrings; ++i)
    {
        if (!tags->m_ppStrings[i] || std::strchr(tags->m_ppStrings[i], ','))
        {
            return false;
        }
        list += (i ? "," : "") + std::string(tags->m_ppStrings[i]);
    }
    found->second.tags = list;
    found->second.hasTags = true;
    return true;
}

bool ContentStore::SetItemContent(UGCUpdateHandle_t handle, const char* contentFolder)
{
    const auto found = m_updates.find(handle);
    if (found == m_updates.end() || !contentFolder || !*contentFolder)
    {
        return false;
    }
    found->second.contentFolder = HostPathOf(contentFolder);
    return true;
}

bool ContentStore::SetItemPreview(UGCUpdateHandle_t handle, const char* previewFile)
{
    const auto found = m_updates.find(handle);
    if (found == m_updates.end() || !previewFile)
    {
        return false;
    }
    found->second.previewFile = HostPathOf(previewFile);
    return true;
}

SteamAPICall_t ContentStore::SubmitItemUpdate(UGCUpdateHandle_t handle, const char*)
{
    const auto found = m_updates.find(handle);
    if (found == m_updates.end())
    {
        return k_uAPICallInvalid;
    }
    const Update update = found->second;
    m_updates.erase(found);
    if (HasFault("noanswer"))
    {
        return UnansweredCall();
    }

    SubmitItemUpdateResult_t result = {};
    result.m_nPublishedFileId = update.id;
    result.m_eResult = FaultResult();
    result.m_bUserNeedsToAcceptWorkshopLegalAgreement = HasFault("agreement");
    const bool ioFailure = HasFault("iofailure");
    SideValues values = ReadSideFile(update.id);
    const fs::path root = ContentRoot();
    if (result.m_eResult != k_EResultOK)
    {
        // A fault is the whole answer: nothing changes in the store.
        return QueueCallResult(result, ioFailure);
    }
    if (values.empty() && !IsPlainFolder(ItemFolderPath(update.id)))
    {
        result.m_eResult = k_EResultFileNotFound;
    }
    else if (!update.contentFolder.empty() &&
             (!IsPlainFolder(update.contentFolder) || IsWithinFolder(root, update.contentFolder)))
    {
        // A missing folder, a link, or one holding the store itself (it would copy into itself).
        result.m_eResult = k_EResultInvalidParam;
    }
    else
    {
        if (!update.contentFolder.empty())
        {
            const fs::path staging = root / ("." + std::to_string(update.id) + ".staging");
            const fs::path target = ItemFolderPath(update.id);
            std::error_code error;
            fs::remove_all(staging, error);
            bool copied = CopyContentTree(update.contentFolder, staging);
            if (copied)
            {
                fs::remove_all(target, error);
                fs::rename(staging, target, error);
                copied = !error;
            }
            if (!copied)
            {
                fs::remove_all(staging, error);
                result.m_eResult = k_EResultIOFailure;
            }
        }
        if (result.m_eResult == k_EResultOK && !update.previewFile.empty())
        {
            // Only a regular file becomes the preview, never what a link points at.
            std::error_code error;
            if (IsPlainFile(update.previewFile))
            {
                fs::copy_file(update.previewFile, root / (std::to_string(update.id) + ".png"),
                              fs::copy_options::overwrite_existing, error);
            }
            else
            {
                EmitWarning(1, "content item preview is not a regular file: left out");
            }
        }
        if (result.m_eResult == k_EResultOK)
        {
            if (update.hasTitle)
            {
                values["title"] = update.title;
            }
            if (update.hasTags)
            {
                values["tags"] = update.tags;
            }
            if (update.visibility >= 0)
            {
                values["visibility"] = std::to_string(update.visibility);
            }
            if (values.find("owner") == values.end())
            {
                values["owner"] = std::to_string(kOfflineUserId);
            }
            if (!WriteSideFile(update.id, values))
            {
                result.m_eResult = k_EResultIOFailure;
            }
        }
    }
    return QueueCallResult(result, ioFailure);
}

void ContentStore::Reset()
{
    m_queries.clear();
    m_updates.clear();
}

std::string ContentRoot()
{
    if (const char* root = std::getenv("MENAGERIE_CONTENT_ROOT"); root && *root == '/')
    {
        return root;
    }
    return win32::DataHomeFolder() + "/menagerie/platform/content";
}

bool HasFault(const char* name)
{
    const char* faults = std::getenv("MENAGERIE_STEAM_FAULTS");
    if (!faults || !name)
    {
        return false;
    }
    const std::string list = std::string(",") + faults + ",";
    return list.find(std::string(",") + name + ",") != std::string::npos;
}
} // namespace steam
