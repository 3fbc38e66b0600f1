// What the building screens ask of the current level's settings.
#include "game/screens/ScreensHooks.h"
#include "game/services/LevelSettings.h"

void AddLevelSettingsScreensHooks(ScreensHooks& hooks)
{
    hooks.levelUnlocksFacilities = [] { return LEVELSETTINGS()->unlockedFacilities; };
    hooks.getHiddenBuildCategories = [] { return LEVELSETTINGS()->hiddenBuildCategories; };
}
