#pragma once
// The objects a quest marker names: the game-object manager's objects of a folder (every object
// when the folder is empty) whose wide OBJECTMARKER equals the marker.
#include <cstdint>
#include <string>
#include <vector>

class GameObjectManager;

// Appends their ids in the manager's order; objects without the variable are skipped.
void CollectMarkedObjectIds(GameObjectManager& manager, std::vector<std::uint32_t>& out, const std::wstring& folder,
                            const std::wstring& marker);
