/*
 * Problem messages get a prefix and a newline and go to the debugger; the once-only variant sets
 * the caller's flag before it logs.
 */
#include "engine/particles/ParticleLog.h"

#include "platform/win32/DebugOutput.h"

#include <string>

void LogParticleProblem(const char* reason)
{
    const std::string line = std::string("Particles: ") + reason + "\n";
    OutputDebugStringA(line.c_str());
}

void LogParticleProblemOnce(bool& reported, const char* reason)
{
    if (!reported)
    {
        reported = true;
        LogParticleProblem(reason);
    }
}
