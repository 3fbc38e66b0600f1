/*
 * Stores texts back to back in one character buffer and hands out their byte offsets. m_uiUsed
 * marks the end of the texts and never exceeds the buffer size; bytes beyond it are spare room
 * that lookups, files and comparisons ignore. InternText searches with LocateText before it
 * appends, which keeps equal texts at one offset, and GetText turns an offset back into a pointer.
 */
#include "engine/animation/NiStringPalette.h"

#include "engine/main/core/NiStream.h"

#include <cstring>

NI_IMPLEMENT_TYPE_RECORD(NiStringPalette, NiObject)

NiObject* NiStringPalette::CreateObject()
{
    return new NiStringPalette;
}

NiStringPalette::NiStringPalette(std::uint32_t size) : m_kBuffer(size, '\0') {}

const char* NiStringPalette::GetText(std::int32_t offset) const
{
    if (offset < 0 || static_cast<std::uint32_t>(offset) >= m_uiUsed)
    {
        return nullptr;
    }
    const char* start = m_kBuffer.data() + offset;
    // The search stops at the used length, so a text without its terminator there is refused. With
    // "ab" and "cd" stored, 6 bytes are used: offset 3 gives "cd", offset 4 gives "d" and offset 6
    // gives null.
    if (!std::memchr(start, '\0', m_uiUsed - static_cast<std::uint32_t>(offset)))
    {
        return nullptr;
    }
    return start;
}

std::int32_t NiStringPalette::LocateText(const char* text) const
{
    if (!text)
    {
        return NoText;
    }
    const std::size_t length = std::strlen(text);
    std::uint32_t at = 0;
    // Walks from text to text, so only whole entries match. Looking for "cd" after "ab", it
    // compares at 0, steps over 2 characters and the terminator, and finds it at 3.
    while (at < m_uiUsed)
    {
        const char* start = m_kBuffer.data() + at;
        const void* end = std::memchr(start, '\0', m_uiUsed - at);
        if (!end)
        {
            // An unterminated tail, possible in data from a file, ends the search.
            break;
        }
        const std::size_t here = static_cast<const char*>(end) - start;
        if (here == length && std::memcmp(start, text, length) == 0)
        {
            return static_cast<std::int32_t>(at);
        }
        at += static_cast<std::uint32_t>(here + 1);
    }
    return NoText;
}

std::int32_t NiStringPalette::InternText(const char* text)
{
    if (!text)
    {
        return NoText;
    }
    const std::int32_t found = LocateText(text);
    if (found != NoText)
    {
        return found;
    }
    const std::size_t length = std::strlen(text);
    // Counts the terminator. With 6 bytes used, "efg" needs 10; a full buffer of 6 grows to 20,
    // the text goes to offset 6 and the used length becomes 10.
    const std::size_t needed = static_cast<std::size_t>(m_uiUsed) + length + 1;
    // Offsets are signed 32-bit values in files: a palette never grows past them.
    if (needed > static_cast<std::size_t>(INT32_MAX))
    {
        return NoText;
    }
    if (needed > m_kBuffer.size())
    {
        // Growing can move the buffer, so pointers obtained from GetText must not be kept across
        // this call. Near the limit it grows only to the size needed.
        m_kBuffer.resize(needed * 2 > static_cast<std::size_t>(INT32_MAX) ? needed : needed * 2, '\0');
    }
    const std::uint32_t at = m_uiUsed;
    std::memcpy(m_kBuffer.data() + at, text, length + 1);
    m_uiUsed = static_cast<std::uint32_t>(needed);
    return static_cast<std::int32_t>(at);
}

NiObject* NiStringPalette::CloneInstance(CloneContext& context)
{
    auto* clone = new NiStringPalette;
    clone->m_kBuffer = m_kBuffer;
    clone->m_uiUsed = m_uiUsed;
    CopyMembers(clone, context);
    return clone;
}

void NiStringPalette::ReadFromStream(NiStream& stream)
{
    NiObject::ReadFromStream(stream);
    std::uint32_t size = 0;
    stream.Read(size);
    // Grows with the bytes actually read, so a lying size costs no more than the file holds.
    stream.ReadArray(m_kBuffer, size);
    std::uint32_t used = 0;
    stream.Read(used);
    if (used > m_kBuffer.size())
    {
        stream.MarkCorrupt("a string palette claims more text than its buffer holds");
        // Emptying both the buffer and the length keeps the used length within the buffer for
        // later lookups.
        m_kBuffer.clear();
        used = 0;
    }
    m_uiUsed = used;
}

void NiStringPalette::WriteToStream(NiStream& stream)
{
    NiObject::WriteToStream(stream);
    // The used length is written as the buffer size too, so spare room is dropped: 10 bytes used
    // of 20 are saved as 10, the bytes, then 10 again.
    stream.Write(m_uiUsed);
    stream.WriteBytes(m_kBuffer.data(), m_uiUsed);
    stream.Write(m_uiUsed);
}

bool NiStringPalette::IsEqualTo(const NiObject* other) const
{
    if (!NiObject::IsEqualTo(other))
    {
        return false;
    }
    // Only the used texts count: files keep no spare room, so a palette read back is as large as
    // its texts, and a comparison of the spare bytes would fail every round trip.
    const auto* theirs = static_cast<const NiStringPalette*>(other);
    // The lengths are compared first, which keeps the byte comparison within both buffers.
    return m_uiUsed == theirs->m_uiUsed && std::memcmp(m_kBuffer.data(), theirs->m_kBuffer.data(), m_uiUsed) == 0;
}

void NiStringPalette::AddViewerStrings(NiViewerStringsArray& strings) const
{
    NiObject::AddViewerStrings(strings);
    strings.push_back(MakeViewerHeaderString("NiStringPalette"));
    strings.push_back(MakeUIntViewerString("m_uiAllocatedSize", GetAllocatedSize()));
    strings.push_back(MakeUIntViewerString("m_uiUsedLength", m_uiUsed));
}
