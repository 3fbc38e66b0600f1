/*
 * Gives the shader code a switchable debug trace, path pieces copied into caller buffers, and
 * replacement of owned C strings. The path getters split the path into parts first and then copy
 * out the piece they need: directory and file name whole or not at all, the extension cut to fit.
 */
#include "engine/renderer/shaders/ShaderUtilities.h"

#include "platform/win32/DebugOutput.h"

#include <algorithm>
#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

namespace
{
// Relaxed access is enough, as the flag guards no other data.
std::atomic<bool> s_bShaderMessages{true};

bool CopyWhole(const std::string& text, char* output, std::size_t outputSize)
{
    // The terminator counts too: a text of 6 characters needs an output of 7 bytes.
    if (!output || outputSize < text.size() + 1)
    {
        return false;
    }
    std::memcpy(output, text.c_str(), text.size() + 1);
    return true;
}
} // namespace

void ShaderDebugMessage(const char* format, ...)
{
    if (!s_bShaderMessages.load(std::memory_order_relaxed) || !format)
    {
        return;
    }
    // Room for 1024 characters and the terminator; vsnprintf cuts longer text and still terminates
    // it.
    char buffer[1025];
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(buffer, sizeof(buffer), format, arguments);
    va_end(arguments);
    OutputDebugStringA(buffer);
}

void EnableShaderDebugMessages(bool enable)
{
    s_bShaderMessages.store(enable, std::memory_order_relaxed);
}

bool ShaderDebugMessagesEnabled()
{
    return s_bShaderMessages.load(std::memory_order_relaxed);
}

bool SplitPath(const char* path, PathParts& parts)
{
    SplitPathIntoParts(path, parts);
    return true;
}

bool GetPathDirectory(const char* path, char* output, std::size_t outputSize)
{
    PathParts parts;
    SplitPath(path, parts);
    return CopyWhole(parts.m_kDrive + parts.m_kDir, output, outputSize);
}

bool GetPathFileName(const char* path, char* output, std::size_t outputSize)
{
    PathParts parts;
    SplitPath(path, parts);
    return CopyWhole(parts.m_kFname, output, outputSize);
}

bool GetPathExtension(const char* path, char* output, std::size_t outputSize)
{
    PathParts parts;
    SplitPath(path, parts);
    if (output && outputSize > 0)
    {
        // One byte is held back for the terminator, so ".fxo" in an output of 4 bytes becomes
        // ".fx".
        const std::size_t length = std::min(parts.m_kExt.size(), outputSize - 1);
        std::memcpy(output, parts.m_kExt.data(), length);
        output[length] = '\0';
    }
    return true;
}

void SetStringCopy(char*& slot, const char* text)
{
    if (!text || !*text)
    {
        delete[] slot;
        slot = nullptr;
        return;
    }
    const std::size_t length = std::strlen(text);
    // The buffer's capacity is not stored, so the present string's length stands in as a lower
    // bound. With "shader" in the slot, "pass" reuses the buffer; a following "decals" allocates
    // anew, because only 4 characters are then known to fit. The text must not point into the
    // slot's own buffer, which may be freed here.
    if (!slot || std::strlen(slot) <= length)
    {
        delete[] slot;
        slot = new char[length + 1];
    }
    std::memcpy(slot, text, length + 1);
}
