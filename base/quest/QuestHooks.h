#pragma once
// What the quest engine needs of the game above it: the quest list on the player's status screen
// is refreshed when an objective's shown figure changes. The program installs it in one call
// before its entry (game/main); an empty entry does nothing.
struct QuestHooks
{
    void (*refreshQuestList)() = nullptr;
};

// Replaces every hook at once; QuestHooks{} brings back the empty entries.
void InstallQuestHooks(const QuestHooks& hooks);
const QuestHooks& GetQuestHooks();
// The entry as the engine calls it.
void RefreshQuestList();
