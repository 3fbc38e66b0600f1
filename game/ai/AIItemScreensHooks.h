#pragma once
// What the item buttons of the screens ask of the AI: attractiveness and staff skills.
struct ScreensHooks;

void AddAIItemScreensHooks(ScreensHooks& hooks);
