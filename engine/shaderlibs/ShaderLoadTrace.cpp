/*
 * Formats each line into a 1024-byte buffer, cutting longer text, then sends it to the debug
 * output and keeps it.
 */
#include "engine/shaderlibs/ShaderLoadTrace.h"

#include "engine/renderer/shaders/ShaderUtilities.h"

#include <cstdarg>
#include <cstdio>

void ShaderLoadTrace::Add(const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    char text[1024];
    std::vsnprintf(text, sizeof(text), format, arguments);
    va_end(arguments);
    ShaderDebugMessage("%s", text);
    m_kLines.emplace_back(text);
}
