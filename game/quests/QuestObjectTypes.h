#pragma once
// What the quest commands that make objects ask of a type before making one: the game-object
// layer makes an empty object for a name the data store does not know, which would then stand in
// the park or go on offer.
#include <string>

// The data store holds the type (names compared as the store keeps them, lower-case).
bool QuestTypeExists(const std::wstring& name, const std::wstring& folder);
