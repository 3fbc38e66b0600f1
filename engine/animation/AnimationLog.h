#pragma once
// Why the animation library refused or repaired something read from a file; goes to the
// debugger channel.
void LogAnimationProblem(const char* reason);
