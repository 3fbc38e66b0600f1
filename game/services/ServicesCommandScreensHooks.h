#pragma once
// The pie menu's calls into the game services: the message log and the level settings.
struct ScreensHooks;

void AddServicesCommandScreensHooks(ScreensHooks& hooks);
