#pragma once
// What the AI framework needs of the game above it: being told of every requested AI state
// change of an actor (the game forwards it to the online layer). The program installs it in one
// call before its entry (game/main); an empty entry does nothing.
#include "base/GameObject/GameObjectPtr.h"

#include <cstdint>

using AIStateChangeHook = void (*)(const GameObjectPtr& object, std::int32_t newTarget);

struct AIHooks
{
    AIStateChangeHook aiStateChange = nullptr;
};

// Replaces every hook at once; AIHooks{} brings back the empty entries.
void InstallAIHooks(const AIHooks& hooks);
const AIHooks& GetAIHooks();
