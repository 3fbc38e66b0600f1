/*
 * Carries the calls for notices, level access, user-made content and object selection from the
 * screens to the installed ScreensHooks entries. Results come back as the return value, often with
 * a reference that the entry fills. When an entry is missing, the reference stays untouched and
 * the default given to Ask is returned, so callers check the result before they read the
 * reference.
 */
#include "game/screens/ScreensHooks.h"

bool FindNoticeStyle(const std::string& name, GuiNoticeStyle& style)
{
    // After false, a freshly made style still holds its own defaults, Arial 14 in white, and can
    // be used as it is.
    return ScreensHooks::Ask(&ScreensHooks::findNotice, false, name, style);
}

bool ScanLevelMaps(std::vector<MapScanRecord>& out)
{
    // False means that there is no list at all, which differs from true with an empty one.
    return ScreensHooks::Ask(&ScreensHooks::scanMaps, false, out);
}

bool GetLevelMissionList(std::vector<std::wstring>& out)
{
    return ScreensHooks::Ask(&ScreensHooks::getMissionList, false, out);
}

bool FindFreeMapBits(const std::wstring& fileName, std::uint32_t& bits)
{
    // The bits combine the LevelAccessBits flags: 3 is a level that is available and solved.
    return ScreensHooks::Ask(&ScreensHooks::findFreeMapBits, false, fileName, bits);
}

bool FindMissionBits(const std::wstring& fileName, std::uint32_t& bits)
{
    return ScreensHooks::Ask(&ScreensHooks::findMissionBits, false, fileName, bits);
}

int StartLevelMap(const std::wstring& fileName, const std::wstring& folder, std::int32_t kind,
                  const LevelSettingsRecord& record)
{
    // The default must be kFailed: a plain 0 would be kStarted and report a level that never
    // started.
    return ScreensHooks::Ask(&ScreensHooks::startMap, LevelStartResult::kFailed, fileName, folder, kind, record);
}

int StartLevelMission(const std::wstring& fileName, const LevelSettingsRecord& record)
{
    return ScreensHooks::Ask(&ScreensHooks::startMission, LevelStartResult::kFailed, fileName, record);
}

bool ResetLevelMap(const std::wstring& fileName)
{
    return ScreensHooks::Ask(&ScreensHooks::resetMap, false, fileName);
}

bool ResetLevelMission(const std::wstring& fileName)
{
    return ScreensHooks::Ask(&ScreensHooks::resetMission, false, fileName);
}

std::wstring GetLevelSaveGamePath(const std::wstring& entryName)
{
    // An empty string stands for no path, so callers test for it before opening a file.
    return ScreensHooks::Ask(&ScreensHooks::getSaveGamePath, std::wstring(), entryName);
}

std::wstring FindLevelMapPath(const std::wstring& fileName)
{
    return ScreensHooks::Ask(&ScreensHooks::findMapPath, std::wstring(), fileName);
}

bool ReadLevelSettingsFlags(XMLDocument& document, LevelSettingsRecord& record)
{
    return ScreensHooks::Ask(&ScreensHooks::readLevelSettings, false, document, record);
}

bool HasContentBackEnd()
{
    return ScreensHooks::Ask(&ScreensHooks::hasContentBackEnd, false);
}

bool FindContentItem(std::int32_t index, std::wstring& title, std::wstring& description)
{
    return ScreensHooks::Ask(&ScreensHooks::findContentItem, false, index, title, description);
}

bool ReleaseBuildPress()
{
    return ScreensHooks::Ask(&ScreensHooks::releaseBuildPress, false);
}

bool HoldsUnplaceableBuildObject()
{
    return ScreensHooks::Ask(&ScreensHooks::holdsUnplaceableBuildObject, false);
}

void SelectAndFocusInWorld(const GameObjectPtr& object)
{
    ScreensHooks::Tell(&ScreensHooks::selectAndFocusObject, object);
}
