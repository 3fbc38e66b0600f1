// The deposit panel's and the in-game options' calls into the modules above.
#include "game/screens/ScreensHooks.h"

void SetScreenDeposit(std::int64_t value)
{
    // Tell hands nothing back, so a caller cannot learn here whether the value was taken.
    ScreensHooks::Tell(&ScreensHooks::setDeposit, value);
}

bool GetScreenDeposit(std::int64_t& out)
{
    // The wrapper leaves out as the caller passed it, so test the result before reading it: with
    // the default false, out still holds its old contents.
    return ScreensHooks::Ask(&ScreensHooks::getDeposit, false, out);
}

bool GetScreenCurrentLevelName(std::wstring& out)
{
    return ScreensHooks::Ask(&ScreensHooks::getCurrentLevelName, false, out);
}

bool IsScreenMissionLevel()
{
    return ScreensHooks::Ask(&ScreensHooks::isMissionLevel, false);
}

bool IsScreenMapLevel()
{
    return ScreensHooks::Ask(&ScreensHooks::isMapLevel, false);
}

LevelSettingsRecord GetScreenCurrentLevelSettings()
{
    // The default is a value-initialised record, which a caller cannot tell from a real one with
    // the same contents.
    return ScreensHooks::Ask(&ScreensHooks::getCurrentLevelSettings, LevelSettingsRecord{});
}

std::wstring GetScreenLevelEditorFolder()
{
    return ScreensHooks::Ask(&ScreensHooks::getLevelEditorFolder, std::wstring());
}

void PublishScreenLevelFolder(const std::wstring& folder)
{
    ScreensHooks::Tell(&ScreensHooks::publishLevelFolder, folder);
}
