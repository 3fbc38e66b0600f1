#pragma once
// What the quest engine needs of the game above it: the quest list on the player's status screen
// is refreshed when an objective's shown figure changes. The program installs it in one call
// before its entry (game/main); an empty entry does nothing.
#include "platform/win32/HookTable.h"

struct SystemHooks;

struct QuestHooks : HookTable<QuestHooks>
{
    void (*refreshQuestList)() = nullptr;
};

// The entry as the engine calls it.
void RefreshQuestList();

// The application's table: the quest system's developer flag after each reading of the start
// options (QuestStartSteps.cpp).
void AddQuestSystemHooks(SystemHooks& hooks);
