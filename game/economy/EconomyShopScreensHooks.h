#pragma once
// The shop screen's calls into the economy: the catalogue of a shop object, the usage rules of
// the inventory and buying.
struct ScreensHooks;

void AddEconomyShopScreensHooks(ScreensHooks& hooks);
