#pragma once
// The event of an item (or an owned actor) coming into an inventory (amount +1) or leaving it
// (-1), naming its type (name and folder).
#include "base/quest/ObjectEvent.h"

#include <cstdint>
#include <string>

inline constexpr std::int32_t kItemsInInventoryTypeCode = 303;

class ItemsInInventoryEvent : public ObjectEvent
{
public:
    ItemsInInventoryEvent(const std::wstring& objectName, const std::wstring& folderName, std::int32_t amount)
        : ObjectEvent(kItemsInInventoryTypeCode, objectName, folderName, std::wstring()), m_amount(amount)
    {
    }

    std::int32_t GetAmount() const { return m_amount; }

private:
    std::int32_t m_amount;
};
