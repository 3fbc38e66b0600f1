#pragma once
// Why the particle library refused or repaired something; goes to the debugger channel.
void LogParticleProblem(const char* reason);

// Logs the reason the first time only, for problems that would otherwise repeat every step; the
// flag belongs to the object that has the problem.
void LogParticleProblemOnce(bool& reported, const char* reason);
