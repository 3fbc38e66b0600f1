#pragma once
// Setting the indication the indication controllers choose: always without overlay amount and
// offset, and only when it differs from what the object shows (a word set again on every update
// would raise the graphic's change flag each time for nothing).
#include "base/GameObject/GameObjectPtr.h"

#include <string>

// The object's INDICATIONOBJECTVISUALISATION, empty when it has none.
std::wstring ShownIndication(const GameObjectPtr& object);
// An empty word clears the indication.
void ShowIndication(const GameObjectPtr& object, const std::wstring& word);
