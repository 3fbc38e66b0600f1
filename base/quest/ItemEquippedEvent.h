#pragma once
// The event of an item put on by the inventory, naming the item's type (name and folder). The
// game's item objectives of the same code (game/quests) take it as their own event.
#include "base/quest/ObjectEvent.h"

#include <cstdint>
#include <string>

inline constexpr std::int32_t kItemEquippedTypeCode = 301;

class ItemEquippedEvent : public ObjectEvent
{
public:
    ItemEquippedEvent(const std::wstring& objectName, const std::wstring& folderName)
        : ObjectEvent(kItemEquippedTypeCode, objectName, folderName, std::wstring())
    {
    }
};
