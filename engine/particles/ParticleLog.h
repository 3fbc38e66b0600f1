#pragma once
// Why the particle library refused or repaired something; goes to the debugger channel.
void LogParticleProblem(const char* reason);
