// What the building screens ask of the current level's settings.
#include "game/screens/ScreensHooks.h"
#include "game/services/LevelSettings.h"

void AddLevelSettingsScreensHooks(ScreensHooks& hooks)
{
    hooks.levelUnlocksFacilities = [] { return LEVELSETTINGS()->unlockedFacilities; };
    hooks.getHiddenBuildCategories = [] { return LEVELSETTINGS()->hiddenBuildCategories; };
    // The in-game options start the running level again with its settings.
    hooks.getCurrentLevelSettings = [] { return LEVELSETTINGS()->GetCurrent(LevelSettingsRecord{}); };
}
