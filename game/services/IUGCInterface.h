#pragma once
// The back end of the user-made content system: the installed items, the item-id file of a level
// folder ("workshop.txt"), copying an item into a local level folder, creating and publishing an
// item and its overlay page. All texts are wide; an "id text" is the decimal text of a platform
// item id.
#include "game/services/UGCSystem.h"

#include <cstdint>
#include <string>
#include <vector>

class UGCItem;

class IUGCInterface
{
public:
    virtual ~IUGCInterface() = default;

    // False when the platform's content interface is not available; otherwise builds the item
    // tables.
    virtual bool Initialize() = 0;
    virtual void Shutdown() = 0;
    virtual std::int32_t GetItemCount() const = 0;
    // Appends every installed item (the list is not cleared first).
    virtual void GetItems(std::vector<UGCItem*>& items) const = 0;
    // Null when no item has that local index.
    virtual UGCItem* GetItem(std::int32_t localIndex) const = 0;
    // The current platform user's id text, empty without the platform's user interface.
    virtual std::wstring GetUserIdText() const = 0;
    // The id text held by the folder's "workshop.txt"; false when there is none.
    virtual bool ReadItemFile(const std::wstring& folder, std::wstring& idText) const = 0;
    // Copies the item's files (regular files only) into the target folder, keeping sub-folders.
    virtual bool CopyItemToLocal(std::int32_t localIndex, const std::wstring& targetFolder) = 0;
    // The item's title from the platform (a blocking query), empty on any failure.
    virtual std::wstring GetLocalCopyItemName(const std::wstring& idText) = 0;
    // The local index of the installed item with that id text.
    virtual bool FindItemIndex(const std::wstring& idText, std::int32_t& localIndex) const = 0;
    virtual UGCSystemImpl::EResult CreateNewItem(const std::wstring& folder, std::wstring& idText) = 0;
    virtual UGCSystemImpl::EResult PublishItem(const std::wstring& folder, const std::wstring& title,
                                               UGCSystemImpl::EItemType type) = 0;
    virtual void OpenItemPage(const std::wstring& idText) = 0;
};
