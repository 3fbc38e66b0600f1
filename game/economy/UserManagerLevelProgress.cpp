// The user's share of the level access: the avatar's mission and map lists carried through the
// user file.
#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectPtr.h"
#include "base/GameObject/KeyVocabulary.h"
#include "game/economy/UserManager.h"

#include <algorithm>

// Gives the avatar the stored lists only when it has none of the four. One existing list is enough
// to leave the avatar untouched and return true, since mixing its own lists with stored ones would
// break the pairing of names and flags. The additions are chained, so the first that fails stops
// the rest and gives false.
bool UserManager::RestoreLevelProgress(const GameObjectPtr& avatar)
{
    if (!avatar)
    {
        return false;
    }
    if (avatar->HasStringList(MISSIONLIST) || avatar->HasULongList(MISSIONDATA) || avatar->HasStringList(MAPLIST) ||
        avatar->HasULongList(MAPDATA))
    {
        return true;
    }
    const LevelProgress& stored = m_storedLevelProgress;
    return avatar->AddStringList("missionlist", stored.missions) &&
           avatar->AddULongList("missiondata", stored.missionFlags) && avatar->AddStringList("maplist", stored.maps) &&
           avatar->AddULongList("mapdata", stored.mapFlags);
}

void UserManager::CaptureLevelProgress()
{
    GameObjectPtr avatar;
    // Without an avatar the progress stored earlier stays as it is.
    if (!GetAvatar(avatar) || !avatar)
    {
        return;
    }
    bool found = false;
    LevelProgress progress;
    if (const auto* list = avatar->GetStringList(MISSIONLIST, &found); found && list)
    {
        progress.missions = *list;
    }
    // The flag is shared by the four lookups and reset before each, so an earlier hit cannot count
    // for a later list.
    found = false;
    if (const auto* list = avatar->GetULongList(MISSIONDATA, &found); found && list)
    {
        progress.missionFlags = *list;
    }
    found = false;
    if (const auto* list = avatar->GetStringList(MAPLIST, &found); found && list)
    {
        progress.maps = *list;
    }
    found = false;
    if (const auto* list = avatar->GetULongList(MAPDATA, &found); found && list)
    {
        progress.mapFlags = *list;
    }
    // A name without its flags (or flags without a name) has no meaning: the lists pair up.
    progress.missions.resize(std::min(progress.missions.size(), progress.missionFlags.size()));
    // The names were already cut to the shorter length, so their size now serves for the flags: 3
    // missions with 2 flags become 2 and 2, and the third mission is dropped. If either list is
    // missing, both end up empty.
    progress.missionFlags.resize(progress.missions.size());
    progress.maps.resize(std::min(progress.maps.size(), progress.mapFlags.size()));
    progress.mapFlags.resize(progress.maps.size());
    m_storedLevelProgress = std::move(progress);
}
