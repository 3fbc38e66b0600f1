#pragma once
// The quest system's share of the program: "Init QuestSystem" (the quest folders below every
// data folder, the developer flag, the timer listener and the random quests) and, at shutdown,
// the active quests released. The program installs them (game/main).
class Application;

bool StartQuestSystem(Application& application);
// After each reading of the start options: the quest system's developer flag.
bool SetQuestDeveloperMode(Application& application);
void ShutdownQuestSystem(Application& application);
