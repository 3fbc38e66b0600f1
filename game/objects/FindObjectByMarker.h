#pragma once
// Finding a placed object by the marker its level gives it (a building marked "camphut", ...).
#include <string>

class GameObjectManager;
class GameObjectPtr;

// The object of the folder (of every folder when it is empty) whose OBJECTMARKER equals the
// marker (the lowest id when several do); out is replaced only when one is found.
bool FindObjectByMarker(GameObjectManager& manager, GameObjectPtr& out, const std::wstring& folder,
                        const std::wstring& marker);
