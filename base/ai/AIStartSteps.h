#pragma once
// The AI framework's share of the program: its steps of the application start and shutdown
// (the animation and then the need code tables, "Init AISystem" with the terrain clock set from
// AI time; at shutdown the AI system's controllers go, and the code tables are freed in the same
// order). The controller lookup of the game objects' influence queries and the AI figures of the
// performance report are declared in AIHooks.h.
class Application;

bool StartAICodeTables(Application& application);
bool StartAISystem(Application& application);
void ShutdownAISystem(Application& application);
void ShutdownAICodeTables(Application& application);
