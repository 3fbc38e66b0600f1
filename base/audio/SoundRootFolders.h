#pragma once
// The audio root folders the sound file index is built from, ordered by character code: the
// root that sorts first keeps a title that several roots hold.
#include <set>
#include <string>
#include <vector>

using SoundRootFolders = std::set<std::wstring>;

// The configured folders as a root set (empty entries dropped).
SoundRootFolders MakeSoundRootFolders(const std::vector<std::wstring>& folders);
