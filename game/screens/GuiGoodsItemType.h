#pragma once
// What the goods screen shows of an item type, from the AI's facility table.
#include <cstdint>
#include <string>

struct GuiGoodsItemType
{
    // The type's name: the item's text key in the language folder "item".
    std::wstring path;
    std::int32_t maintenance = 0;
    float attractiveness = 0.0f;
    // -1: no price cap.
    std::int32_t maxFee = -1;
};
