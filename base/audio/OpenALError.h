#pragma once
// OpenAL error codes as the texts written to the debugger output.
#include <cstdint>

// "OAL: invalid name" ... "OAL: out of memory"; null for codes without a text (AL_NO_ERROR too).
const char* GetOpenALErrorText(std::int32_t code);
// Writes the code's text, when it has one, to the debugger output.
void LogOpenALError(std::int32_t code);
