#pragma once
// The event of an item taken off by the inventory, naming the item's type (name and folder).
#include "base/quest/ObjectEvent.h"

#include <cstdint>
#include <string>

inline constexpr std::int32_t kItemUnEquippedTypeCode = 302;

class ItemUnEquippedEvent : public ObjectEvent
{
public:
    ItemUnEquippedEvent(const std::wstring& objectName, const std::wstring& folderName)
        : ObjectEvent(kItemUnEquippedTypeCode, objectName, folderName, std::wstring())
    {
    }
};
