#pragma once
// The player's selection: one object the object windows and the focus show. So far the
// selection itself; the windows and the focus join it as they arrive.
#include <cstdint>

// Makes the object (0: none) the selected one; keepDialogs leaves the open object windows.
void SelectGameObject(std::uint32_t objectId, bool keepDialogs);
// 0 while nothing is selected.
std::uint32_t GetSelectedObjectId();
