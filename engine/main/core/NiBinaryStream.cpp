/*
 * Builds line reading and text writing on the virtual Read and Write, one byte per call.
 */
#include "engine/main/core/NiBinaryStream.h"

// An overlong line is still consumed up to its line feed and the excess dropped. Given room, "ab"
// followed by a carriage return and a line feed stores "ab" and returns 4.
std::uint32_t NiBinaryStream::ReadLine(char* buffer, std::uint32_t bufferSize)
{
    if (bufferSize < 2)
    {
        if (buffer && bufferSize == 1)
        {
            buffer[0] = '\0';
        }
        return 0;
    }
    std::uint32_t consumed = 0;
    std::uint32_t stored = 0;
    char ch = 0;
    while (Read(&ch, 1) == 1)
    {
        ++consumed;
        if (ch == '\n')
        {
            break;
        }
        if (ch == '\r')
        {
            continue;
        }
        if (stored < bufferSize - 1)
        {
            buffer[stored++] = ch;
        }
    }
    buffer[stored] = '\0';
    return consumed;
}

std::uint32_t NiBinaryStream::WriteText(const char* text)
{
    std::uint32_t written = 0;
    for (; text && text[written]; ++written)
    {
        if (Write(&text[written], 1) != 1)
        {
            break;
        }
    }
    return written;
}
