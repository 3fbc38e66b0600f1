#pragma once
// The event of an item bought in a shop, naming the item's type (name and folder). The
// game's item objectives of the same code (game/quests) take it as their own event.
#include "base/quest/ObjectEvent.h"

#include <cstdint>
#include <string>

inline constexpr std::int32_t kItemPurchasedTypeCode = 304;

class ItemPurchasedEvent : public ObjectEvent
{
public:
    ItemPurchasedEvent(const std::wstring& objectName, const std::wstring& folderName)
        : ObjectEvent(kItemPurchasedTypeCode, objectName, folderName, std::wstring())
    {
    }
};
