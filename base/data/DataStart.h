#pragma once
// The data store's part of the application start: every data folder of the version file's
// "initpath" list goes to both folder lists (objects and "datatypes.ini"), in the list's order,
// then the store starts. The catalogue's size and the time it took go to the console log. The
// caller stops the start-up on false ("DATA().Init() failed!").
#include <string>
#include <vector>

struct GameObjectHooks;

bool StartDataStore(const std::vector<std::wstring>& dataFolders);

// The data store's share of the game-object hooks, which the program installs with the others:
// objects take the parameters of the newest store when they are built, the store's typed
// parameters are not saved with objects, and objects run the graphic set-up while
// UseGraphicVariables has a path index.
void AddDataStoreHooks(GameObjectHooks& hooks);
