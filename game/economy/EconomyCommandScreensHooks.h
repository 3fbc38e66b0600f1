#pragma once
// The pie menu's calls into the economy: blocked accounts and the achievements.
struct ScreensHooks;

void AddEconomyCommandScreensHooks(ScreensHooks& hooks);
