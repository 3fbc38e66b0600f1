#include "engine/particles/ParticleLog.h"

#include "platform/win32/DebugOutput.h"

#include <string>

void LogParticleProblem(const char* reason)
{
    const std::string line = std::string("Particles: ") + reason + "\n";
    OutputDebugStringA(line.c_str());
}
