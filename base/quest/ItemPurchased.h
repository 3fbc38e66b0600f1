#pragma once
// The event of an item bought in a shop, naming the item's type (name and folder). The quests'
// "itempurchased" objectives, which compare it with their target, come with the item objectives.
#include "base/quest/ObjectEvent.h"

#include <cstdint>
#include <string>

inline constexpr std::int32_t kItemPurchasedTypeCode = 304;

class ItemPurchased : public ObjectEvent
{
public:
    ItemPurchased(const std::wstring& objectName, const std::wstring& folderName)
        : ObjectEvent(kItemPurchasedTypeCode, objectName, folderName, std::wstring())
    {
    }
};
