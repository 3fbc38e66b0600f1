#pragma once
// The pie menu's calls into the object layer: opening and closing, and objects leaving the game.
struct ScreensHooks;

void AddObjectCommandScreensHooks(ScreensHooks& hooks);
