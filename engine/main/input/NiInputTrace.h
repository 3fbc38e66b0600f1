#pragma once
// The input code's trace lines. The engine writes no log of its own: the lines go to the function
// the owner installs (the framework routes them into its logs) and are dropped without one.
#include <cstdint>

// isError marks lines about bad input (a pad unplugged while read, a scan code the key table
// does not know, an action naming a device that is not there) as opposed to progress notes.
using NiInputTraceFunction = void (*)(bool isError, const char* text);

void NiInputSetTraceFunction(NiInputTraceFunction function);
NiInputTraceFunction NiInputGetTraceFunction();

// printf-style; the text is cut at 2,047 characters.
void NiInputTrace(const char* format, ...) __attribute__((format(printf, 1, 2)));
void NiInputTraceError(const char* format, ...) __attribute__((format(printf, 1, 2)));
