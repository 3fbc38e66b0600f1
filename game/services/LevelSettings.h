#pragma once
// The settings of the current location that its level file sets. So far the three flags the game
// clears when it starts: an unlimited credit line ("unlimitedcreditline"), every facility
// unlocked ("unlockedfacilities") and a park level that does not change ("lockedparklevel").
class LevelSettings
{
public:
    LevelSettings() = default;
    virtual ~LevelSettings();
    LevelSettings(const LevelSettings&) = delete;
    LevelSettings& operator=(const LevelSettings&) = delete;

    // Every flag back to false.
    void ClearLocationFlags();
    // A new or loaded location starts from the defaults.
    void Reset();

    bool unlimitedCreditLine = false;
    bool unlockedFacilities = false;
    bool lockedParkLevel = false;
};

LevelSettings* LEVELSETTINGS();

struct EconomyHooks;
// The economy asks the current location for its unlimited credit line.
void AddLevelSettingsHooks(EconomyHooks& hooks);
