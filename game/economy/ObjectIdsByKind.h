#pragma once
// The ids of the game objects of one kind (string KIND) in a folder of the object manager.
#include <cstdint>
#include <string>
#include <vector>

// Appends the ids of the objects in the folder (every object when the folder is empty) whose
// KIND equals kind; objects without KIND are not of any kind.
void CollectObjectIdsByKind(std::vector<std::uint32_t>& out, const std::wstring& folder, const std::string& kind);
