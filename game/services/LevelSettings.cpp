#include "game/services/LevelSettings.h"

#include "base/utils/Singleton.h"
#include "game/economy/EconomyHooks.h"

LevelSettings* LEVELSETTINGS()
{
    return AccessSingleton<LevelSettings>();
}

LevelSettings::~LevelSettings()
{
    ReleaseSingleton(this);
}

void LevelSettings::ClearLocationFlags()
{
    unlimitedCreditLine = false;
    unlockedFacilities = false;
    lockedParkLevel = false;
}

void LevelSettings::Reset()
{
    ClearLocationFlags();
}

void AddLevelSettingsHooks(EconomyHooks& hooks)
{
    hooks.hasUnlimitedCreditLine = [] { return LEVELSETTINGS()->unlimitedCreditLine; };
}
