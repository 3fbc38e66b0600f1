#pragma once
// The workshop back end over the platform library: the table of subscribed and installed items,
// their details fetched in batches of at most 50 ids with one query outstanding (the timed
// listener "UGCInterfaceSteam::Update" pumps the platform's callbacks while one is), copying an
// item into a local level folder, creating and publishing items and their overlay page.
#include "game/services/IUGCInterface.h"
#include "platform/steam/SteamApi.h"

#include <chrono>
#include <cstdint>
#include <map>
#include <unordered_map>
#include <vector>

struct EventData;

class UGCInterfaceSteam final : public IUGCInterface
{
public:
    UGCInterfaceSteam();
    ~UGCInterfaceSteam() override;

    bool Initialize() override;
    void Shutdown() override;
    std::int32_t GetItemCount() const override;
    void GetItems(std::vector<UGCItem*>& items) const override;
    UGCItem* GetItem(std::int32_t localIndex) const override;
    std::wstring GetUserIdText() const override;
    bool ReadItemFile(const std::wstring& folder, std::wstring& idText) const override;
    bool CopyItemToLocal(std::int32_t localIndex, const std::wstring& targetFolder) override;
    std::wstring GetLocalCopyItemName(const std::wstring& idText) override;
    bool FindItemIndex(const std::wstring& idText, std::int32_t& localIndex) const override;
    UGCSystemImpl::EResult CreateNewItem(const std::wstring& folder, std::wstring& idText) override;
    UGCSystemImpl::EResult PublishItem(const std::wstring& folder, const std::wstring& title,
                                       UGCSystemImpl::EItemType type) override;
    void OpenItemPage(const std::wstring& idText) override;

    // Builds the item tables anew (new local indices) and starts the details queries.
    void RefreshItems();
    void ClearItems();

    // The platform result code as the content system's result.
    static UGCSystemImpl::EResult ToUGCResult(std::int32_t platformResult);
    // The overlay address of an item's community page, built from the number alone.
    static std::string ItemPageAddress(std::uint64_t id);

    // How long the blocking calls (creating, publishing, the title query) wait for the platform's
    // answer before they give up with eTimeout or an empty title.
    static constexpr std::chrono::milliseconds kCallWaitLimit{5000};
    void SetCallWaitLimit(std::chrono::milliseconds limit) { m_callWaitLimit = limit; }

    // For tests: the details queries still waiting and those sent but not answered.
    std::size_t GetPendingCount() const { return m_pending.size(); }
    std::int32_t GetOutstandingQueryCount() const { return m_outstandingQueries; }

private:
    void StartDetailsQueries();
    void QueryNextBatch();
    void CancelDetailsQuery();
    void StartUpdate();
    void StopUpdate();
    bool OnUpdate(const EventData& event);
    void OnDetailsQueryCompleted(SteamUGCQueryCompleted_t* result, bool ioFailure);

    std::int32_t m_outstandingQueries = 0;
    std::chrono::milliseconds m_callWaitLimit = kCallWaitLimit;
    // Ordered by local index, so lists of the items come in the order they were found.
    std::map<std::int32_t, UGCItem*> m_items;
    std::unordered_map<std::uint64_t, UGCItem*> m_itemsById;
    std::vector<UGCItem*> m_pending;
    CCallResult<UGCInterfaceSteam, SteamUGCQueryCompleted_t> m_detailsQuery;
};
