#pragma once
// One group of a shop's catalogue as the shop screen lists it: the data-store folder its items
// come from and their object names, in catalogue order.
#include <string>
#include <vector>

struct GuiShopGroup
{
    std::wstring folder;
    std::vector<std::wstring> items;
};
