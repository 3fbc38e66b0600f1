#pragma once
// The game's answers to the quest system and the GUI manager: what a completed, progressing,
// given or aborted quest does to the player's quest list, instruction panel and message log,
// and the pressed buttons and shown or hidden containers turned into objective events.
#include <cstdint>
#include <string>

class QuestHandle;

// A null quest is refused (false) and stays with the quest system.
// The quest leaves the avatar's quest list, not the quest system (its post commands still run).
bool OnQuestCompleted(QuestHandle quest);
// The avatar's quest list screen is rebuilt.
bool OnQuestProgress(QuestHandle quest);
// The instruction panel is hidden and the quest leaves the avatar's quest list.
bool OnQuestAborted(QuestHandle quest);
// Nothing in the main menu or for an invisible quest; else the quest's text in the instruction
// panel, or (an optional quest, or one without text) its news text as a quest message.
void OnQuestGiven(QuestHandle quest);

void OnGuiButtonPressed(const std::string& buttonName, const std::string& buttonLayer);
void OnGuiContainerShown(const std::string& containerName);
void OnGuiContainerHidden(const std::string& containerName);

// The first object of the quest's objectives that is active and not a camera; 0 when none (or
// no quest of that id).
std::uint32_t FindQuestTargetObject(std::int32_t questId);
