/*
 * Turns a reason, which must not be null, into one prefixed line for the debugger.
 */
#include "engine/animation/AnimationLog.h"

#include "platform/win32/DebugOutput.h"

#include <string>

void LogAnimationProblem(const char* reason)
{
    const std::string line = std::string("Animation: ") + reason + "\n";
    OutputDebugStringA(line.c_str());
}
