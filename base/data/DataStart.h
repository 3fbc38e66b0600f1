#pragma once
// The data store's part of the application start: every data folder of the version file's
// "initpath" list goes to both folder lists (objects and "datatypes.ini"), in the list's order,
// then the store starts. The catalogue's size and the time it took go to the console log. The
// caller stops the start-up on false ("DATA().Init() failed!").
#include <string>
#include <vector>

bool StartDataStore(const std::vector<std::wstring>& dataFolders);
