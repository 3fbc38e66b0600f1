#pragma once
// The regular files below a folder, for copies of content from outside the game.
#include <string>
#include <vector>

// Appends every regular file below the folder (sub-folders too), paths keeping their case on
// disk; symbolic links, to files or folders, are neither listed nor followed, so nothing outside
// the folder is reached.
int FindRegularFiles(const std::wstring& folder, std::vector<std::wstring>& out);
