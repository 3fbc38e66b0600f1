#pragma once
// The AI framework's share of the program: its steps of the application start and shutdown
// (the animation and then the need code tables, "Init AISystem" with the terrain clock set from
// AI time; at shutdown the AI system's controllers go, and the code tables are freed in the same
// order), the
// controller lookup of the game objects' influence queries, and the AI figures of the
// performance report. The program installs them (game/main).
class Application;
struct GameObjectHooks;
struct MemoryReportSources;
struct SystemSteps;

bool StartAICodeTables(Application& application);
bool StartAISystem(Application& application);
void ShutdownAISystem(Application& application);
void ShutdownAICodeTables(Application& application);

void AddAISteps(SystemSteps& steps);
void AddAIGameObjectHooks(GameObjectHooks& hooks);
void AddAIReportSources(MemoryReportSources& sources);
