#pragma once
// At start, before anything is written: the temporaries of safe writes that a killed or crashed
// run left beside the player's files (settings, saves, user files, screenshots) are taken back,
// each with one line on the debugger output. A temporary of a writer that still runs stays.
#include <string>
#include <vector>

// Removes the leftovers below the user's folder and the given save folders (program paths);
// returns how many went.
std::size_t TakeBackInterruptedWrites(const std::vector<std::wstring>& saveFolders);
