/*
 * Sends one prefixed, newline-ended line to the Windows debugger; reason must be non-null.
 */
#include "engine/collision/CollisionLog.h"

#include "platform/win32/DebugOutput.h"

#include <string>

void LogCollisionProblem(const char* reason)
{
    const std::string line = std::string("Collision: ") + reason + "\n";
    OutputDebugStringA(line.c_str());
}
