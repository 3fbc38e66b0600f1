#pragma once
// The event of an item put on by the inventory, naming the item's type (name and folder). The
// quests' "itemequipped" objectives, which compare it with their target, come with the item
// objectives.
#include "base/quest/ObjectEvent.h"

#include <cstdint>
#include <string>

inline constexpr std::int32_t kItemEquippedTypeCode = 301;

class ItemEquipped : public ObjectEvent
{
public:
    ItemEquipped(const std::wstring& objectName, const std::wstring& folderName)
        : ObjectEvent(kItemEquippedTypeCode, objectName, folderName, std::wstring())
    {
    }
};
