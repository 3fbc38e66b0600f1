#pragma once
// A bundled level in the running game, for the end-to-end tests over the bundled data: the data
// store on the project's data folder, and a level document loaded as a location state loads it.
#include <filesystem>
#include <string>

class FolderFileIndex;
struct AppGameObjectHooks;

namespace testsupport
{
// The project's bundled data folder as a host path (found as BundledDataFolder finds it).
std::filesystem::path BundledDataPath();
// Starts the game object layer over the bundled data: the animation and need tables, the
// game-object hooks of the data store and of the object layer (the game's variable schema among
// them), the data store on the bundled data (objects and types of "init") and the ground
// surfaces; the terrain starts without water simulation. False when the store fails.
bool StartBundledData();
// Releases the tables and the game-object hooks StartBundledData installed (the singletons go
// with DestroySingletons, first).
void StopBundledData();
// The bundled park's object layer as the game starts it before a level: the graphic variables
// over the index (of the bundled "init" folder: sizes come from the types' "size"), the
// path-finding module, the object-layer hooks given (the AI's among them), the bundled data
// (StartBundledData) and the actors' index. False when the data store fails.
bool StartBundledPark(FolderFileIndex& index, const AppGameObjectHooks& layer);
// Its end, once the caller's objects and application are gone: the game objects, the hooks,
// every singleton, the tables, the path-finding module and the graphic variables.
void StopBundledPark();
// Loads the level document (a level file's text) into the running game as a location: the
// terrain block through the terrain layer, then the objects. False when the game refuses it.
bool LoadLevelText(const std::string& text);
} // namespace testsupport
