#pragma once
// The pie menu's calls into the game's AI: guest books, the animals' breeding state, staff for an
// action, the visitor homes and the rails.
struct ScreensHooks;

void AddAICommandScreensHooks(ScreensHooks& hooks);
