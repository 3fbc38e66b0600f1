#pragma once
// The object folder registry: fixed keys of the game's object types mapped to the data-store
// folders actually used ("folder.ini" may rename them), and screen sizes ("1024x768") mapped to
// folders of GUI layouts made for them.
#include <string>
#include <vector>

// Starts again from the built-in folders and no screen-size relations, then reads "folder.ini" from
// the first init folder that has one.
// False when no file could be read; the defaults stay in place either way.
bool InitFolders(const std::vector<std::wstring>& initFolders);

// The folder of a key; a key without entry answers itself, in its own case.
std::wstring GetFolder(const std::string& key);

// The layout folder of a screen size; a size without entry answers itself with found clear.
std::wstring GetGuiRelation(const std::wstring& key, bool& found);
