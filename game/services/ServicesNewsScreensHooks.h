#pragma once
// The news screens' and the quest list's calls into the game services: the player's message log
// and the level settings.
struct ScreensHooks;

void AddServicesNewsScreensHooks(ScreensHooks& hooks);
