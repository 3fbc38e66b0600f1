/*
 * Reads and writes the basic values of a binary shader file on top of the stream functions. Each
 * read that comes up short goes through Fail, which keeps a reason and returns false, so callers
 * can chain reads and ask for the error once at the end. Writes report failure by their result
 * alone and record no reason.
 */
#include "engine/shaderlibs/NSBStreamContext.h"

#include "engine/main/core/NiBinaryStream.h"
#include "engine/renderer/shaders/ShaderStreamFunctions.h"

#include <cstring>

namespace
{
std::string Truncated(const char* what)
{
    return std::string("file ends inside ") + (what ? what : "a record");
}
} // namespace

bool NSBStreamContext::ReadU32(std::uint32_t& value, const char* what)
{
    // Fail returns false, so the expression gives the read's own result and records a reason only
    // when it failed.
    return ReadStreamUInts(m_kStream, &value, 1) || Fail(Truncated(what));
}

bool NSBStreamContext::WriteU32(std::uint32_t value)
{
    return WriteStreamUInt(m_kStream, value);
}

bool NSBStreamContext::ReadBool(bool& value, const char* what)
{
    std::uint32_t word = 0;
    if (!ReadU32(word, what))
    {
        return false;
    }
    value = word != 0;
    return true;
}

bool NSBStreamContext::WriteBool(bool value)
{
    return WriteU32(value ? 1 : 0);
}

bool NSBStreamContext::ReadText(std::string& text, const char* what)
{
    char* slot = nullptr;
    const bool read = ReadStreamString(m_kStream, slot);
    // The stream function allocates the buffer and this method frees it. Without a buffer the text
    // keeps its old content.
    if (slot)
    {
        text = slot;
        delete[] slot;
    }
    return read || Fail(Truncated(what));
}

bool NSBStreamContext::WriteText(const std::string& text)
{
    return WriteStreamString(m_kStream, text.empty() ? nullptr : text.c_str());
}

bool NSBStreamContext::ReadBlock(std::vector<std::uint8_t>& data, const char* what)
{
    std::uint8_t* slot = nullptr;
    std::uint32_t size = 0;
    const bool read = ReadStreamBlock(m_kStream, slot, size);
    // Replaces the old content even when the size is 0, unlike ReadText.
    data.assign(slot, slot + size);
    delete[] slot;
    return read || Fail(Truncated(what));
}

bool NSBStreamContext::WriteBlock(const void* data, std::uint32_t size)
{
    // Null data is written as an empty block, whatever size was passed.
    return WriteStreamBlock(m_kStream, data, data ? size : 0);
}

bool NSBStreamContext::ReadFloats(float* values, std::uint32_t count, const char* what)
{
    static_assert(sizeof(float) == sizeof(std::uint32_t));
    return ReadStreamUInts(m_kStream, reinterpret_cast<std::uint32_t*>(values), count) || Fail(Truncated(what));
}

bool NSBStreamContext::WriteFloats(const float* values, std::uint32_t count)
{
    for (std::uint32_t i = 0; i < count; ++i)
    {
        std::uint32_t bits = 0;
        // Copies the bit pattern without converting the number: 1.0f is written as 0x3F800000,
        // which ReadFloats puts back unchanged.
        std::memcpy(&bits, &values[i], sizeof(bits));
        if (!WriteU32(bits))
        {
            return false;
        }
    }
    return true;
}

bool NSBStreamContext::Fail(const std::string& reason)
{
    // A later failure further up the chain can't replace the reason closest to the cause.
    if (m_kError.empty())
    {
        m_kError = reason;
    }
    return false;
}
