#pragma once
// Why the collision library refused something read from a file; goes to the debugger channel.
void LogCollisionProblem(const char* reason);
