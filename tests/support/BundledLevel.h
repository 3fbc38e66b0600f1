#pragma once
// A bundled level in the running game, for the end-to-end tests over the bundled data: the data
// store on the project's data folder, and a level document loaded as a location state loads it.
#include <filesystem>
#include <string>

namespace testsupport
{
// The project's bundled data folder as a host path (found as BundledDataFolder finds it).
std::filesystem::path BundledDataPath();
// Starts the data store on the bundled data (objects and types of "init") and the ground
// surfaces, and lets the terrain start without water simulation; false when the store fails.
bool StartBundledData();
// Loads the level document (a level file's text) into the running game as a location: the
// terrain block through the terrain layer, then the objects. False when the game refuses it.
bool LoadLevelText(const std::string& text);
} // namespace testsupport
