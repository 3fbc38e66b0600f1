#pragma once
// The trade shop's and the inventory's calls into the game: the marketplace's lists and trades,
// a bought staff member's work area, the animal limit, the deposit, the avatar's inventory and
// the object layer's naming and activation.
struct ScreensHooks;

void AddTradeShopScreensHooks(ScreensHooks& hooks);
