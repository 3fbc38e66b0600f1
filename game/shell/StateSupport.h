#pragma once
// What several of the game's states do alike: the load bar of a change, the music list of their
// data object, loading the location from the level folders, aiming the camera at the actor the
// player controls and refilling the avatar's inventory screen.
#include <string>
#include <vector>

namespace game
{
// Whether the change has a load bar; a missing one is reported (and the exit asked) in there.
bool TakeStateLoadBar();
// Advances the load bar when there is one.
void AdvanceStateLoadBar(bool loadBar, const std::wstring& label);
// The string list of the data object "." in the folder, widened; empty when either is missing.
std::vector<std::wstring> ReadMusicList(const std::wstring& folder, const char* key);
// Loads the path from each level folder in order until one succeeds.
bool LoadFromLevelFolders(const std::wstring& path);
// The direct camera follows the controlled actor of the user's avatar and looks at the avatar.
// With requireActorFlag the actor's ACTOR must be set. False (the camera unchanged) without one.
bool FollowControlledActor(bool requireActorFlag);
// Refills the avatar's inventory screen when it is shown. It is found by its role: its layer name
// "inventory" is shared with the achievement menu.
void RefreshInventoryScreen();
} // namespace game
