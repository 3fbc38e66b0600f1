#pragma once
// What the quest commands that make objects ask before making them: whether the data store knows
// the type (the game-object layer makes an empty object for a name it does not know, which would
// then stand in the park or go on offer), and how many a quest may make at once.
#include <cstdint>
#include <string>

// The most objects one command makes in one execution. A damaged quest asking for two billion
// would stall the game in the quest check; no park holds this many of one kind from one quest.
inline constexpr std::uint32_t kQuestObjectCountLimit = 1000;

// The data store holds the type (names compared as the store keeps them, lower-case).
bool QuestTypeExists(const std::wstring& name, const std::wstring& folder);
// The count cut to kQuestObjectCountLimit with a console line naming the command and the type.
std::uint32_t QuestObjectCount(std::uint32_t wanted, const wchar_t* command, const std::wstring& name,
                               const std::wstring& folder);
