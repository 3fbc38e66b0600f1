/*
 * Turns an OpenAL error code into a fixed text and sends it to the debugger; a code without a text
 * writes nothing, so the result of alGetError can be passed on unchecked.
 */
#include "base/audio/OpenALError.h"

#include "platform/win32/DebugOutput.h"

#include <AL/al.h>

const char* GetOpenALErrorText(std::int32_t code)
{
    switch (code)
    {
    case AL_INVALID_NAME:
        return "OAL: invalid name";
    case AL_INVALID_ENUM:
        return "OAL: invalid enum";
    case AL_INVALID_VALUE:
        return "OAL: invalid value";
    case AL_INVALID_OPERATION:
        return "OAL: invalid operation";
    case AL_OUT_OF_MEMORY:
        return "OAL: out of memory";
    default:
        return nullptr;
    }
}

void LogOpenALError(std::int32_t code)
{
    if (const char* text = GetOpenALErrorText(code))
    {
        OutputDebugStringA(text);
    }
}
