#pragma once
// The offline store of user-made content items behind ISteamUGC: every folder of the content root
// named by a decimal id is an item the user subscribed to and that is installed; its title,
// description, owner, visibility and tags are in the side file "<id>.item" beside it (UTF-8 lines
// "key=value"). A created item that was never submitted has only its side file.
#include "platform/steam/SteamApi.h"

#include <map>
#include <string>
#include <vector>

namespace steam
{
class ContentStore final : public ISteamUGC
{
public:
    std::uint32_t GetNumSubscribedItems() override;
    std::uint32_t GetSubscribedItems(PublishedFileId_t* ids, std::uint32_t maxEntries) override;
    std::uint32_t GetItemState(PublishedFileId_t id) override;
    bool GetItemInstallInfo(PublishedFileId_t id, std::uint64_t* sizeOnDisk, char* folder, std::uint32_t folderSize,
                            std::uint32_t* timeStamp) override;
    UGCQueryHandle_t CreateQueryUGCDetailsRequest(PublishedFileId_t* ids, std::uint32_t count) override;
    bool SetReturnLongDescription(UGCQueryHandle_t handle, bool longDescription) override;
    SteamAPICall_t SendQueryUGCRequest(UGCQueryHandle_t handle) override;
    bool GetQueryUGCResult(UGCQueryHandle_t handle, std::uint32_t index, SteamUGCDetails_t* details) override;
    bool ReleaseQueryUGCRequest(UGCQueryHandle_t handle) override;
    SteamAPICall_t CreateItem(AppId_t consumerAppId, EWorkshopFileType type) override;
    UGCUpdateHandle_t StartItemUpdate(AppId_t consumerAppId, PublishedFileId_t id) override;
    bool SetItemTitle(UGCUpdateHandle_t handle, const char* title) override;
    bool SetItemVisibility(UGCUpdateHandle_t handle, ERemoteStoragePublishedFileVisibility visibility) override;
    bool SetItemTags(UGCUpdateHandle_t handle, const SteamParamStringArray_t* tags) override;
    bool SetItemContent(UGCUpdateHandle_t handle, const char* contentFolder) override;
    bool SetItemPreview(UGCUpdateHandle_t handle, const char* previewFile) override;
    SteamAPICall_t SubmitItemUpdate(UGCUpdateHandle_t handle, const char* changeNote) override;

    // Forgets open queries and updates (the library's shutdown).
    void Reset();

    // The installed items' ids in ascending order.
    static std::vector<PublishedFileId_t> ListInstalledItems();

private:
    struct Query
    {
        std::vector<PublishedFileId_t> ids;
        std::vector<SteamUGCDetails_t> details;
        bool sent = false;
        bool answered = false;
    };
    struct Update
    {
        PublishedFileId_t id = 0;
        std::string title;
        bool hasTitle = false;
        std::string tags;
        bool hasTags = false;
        int visibility = -1;
        std::string contentFolder;
        std::string previewFile;
    };

    std::map<UGCQueryHandle_t, Query> m_queries;
    std::map<UGCUpdateHandle_t, Update> m_updates;
    std::uint64_t m_nextHandle = 1;
};
} // namespace steam
