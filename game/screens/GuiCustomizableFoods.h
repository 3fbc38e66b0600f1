#pragma once
// The foods the avatar may carry and the inventory and the customisation screen offer alike.
#include <string>
#include <vector>

// The data-store folder of the food items.
inline constexpr const wchar_t* kGuiFoodFolder = L"item\\food";

// The names of the food items that hang from a node or lay a texture on the carrier and are not
// marked "notcustomizeable", in the data store's order. The data store must exist.
std::vector<std::wstring> GuiCustomizableFoodNames();
