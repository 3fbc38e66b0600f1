/*
 * Formats printf-style lines into a fixed stack buffer and hands them to one process-wide
 * callback, with an error flag set by the entry point used.
 */
#include "engine/main/input/NiInputTrace.h"

#include <cstdarg>
#include <cstdio>

namespace
{
NiInputTraceFunction g_traceFunction = nullptr;

void Emit(bool isError, const char* format, va_list arguments)
{
    char buffer[2048];
    std::vsnprintf(buffer, sizeof(buffer), format, arguments);
    // The text lives in this stack frame, so the callback must copy what it wants to keep.
    if (g_traceFunction)
    {
        g_traceFunction(isError, buffer);
    }
}
} // namespace

void NiInputSetTraceFunction(NiInputTraceFunction function)
{
    g_traceFunction = function;
}

NiInputTraceFunction NiInputGetTraceFunction()
{
    return g_traceFunction;
}

void NiInputTrace(const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    Emit(false, format, arguments);
    va_end(arguments);
}

void NiInputTraceError(const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    Emit(true, format, arguments);
    va_end(arguments);
}
