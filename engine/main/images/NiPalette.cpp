/*
 * Keeps the colours of a palette and threads every constructed palette into a doubly linked list.
 * The constructors add the object at the head through LinkIn and the destructor takes it out, both
 * under one lock. Streaming stores the alpha flag, the entry count and then the raw entries, and
 * reading must follow the same order.
 */
#include "engine/main/images/NiPalette.h"

#include "engine/main/core/NiStream.h"

#include <cstring>
#include <mutex>

NI_IMPLEMENT_TYPE_RECORD(NiPalette, NiObject)

namespace
{
std::recursive_mutex& PaletteListLock()
{
    // Built on first use, so the lock is ready even for a palette constructed during static
    // initialisation.
    static std::recursive_mutex lock;
    return lock;
}
NiPalette* s_pkHead = nullptr;
NiPalette* s_pkTail = nullptr;
} // namespace

NiObject* NiPalette::CreateObject()
{
    return new NiPalette;
}

// Must run once per object, from its constructor; m_pkPrev is still null then, which marks the new
// head.
void NiPalette::LinkIn()
{
    std::lock_guard<std::recursive_mutex> guard(PaletteListLock());
    m_pkNext = s_pkHead;
    if (s_pkHead)
    {
        s_pkHead->m_pkPrev = this;
    }
    else
    {
        s_pkTail = this;
    }
    s_pkHead = this;
}

NiPalette::NiPalette()
{
    LinkIn();
}

NiPalette::NiPalette(bool hasAlpha, std::uint32_t count, const Entry* entries)
    : m_bHasAlpha(hasAlpha), m_kEntries(entries, entries + count)
{
    LinkIn();
}

// The copy starts with revision 1, no renderer data and its own place in the list.
NiPalette::NiPalette(const NiPalette& other) : NiObject(), m_bHasAlpha(other.m_bHasAlpha), m_kEntries(other.m_kEntries)
{
    LinkIn();
}

NiPalette::~NiPalette()
{
    std::lock_guard<std::recursive_mutex> guard(PaletteListLock());
    // No previous neighbour means this is the head. Removing B from C, B, A joins C and A in both
    // directions.
    if (m_pkPrev)
    {
        m_pkPrev->m_pkNext = m_pkNext;
    }
    else
    {
        s_pkHead = m_pkNext;
    }
    if (m_pkNext)
    {
        m_pkNext->m_pkPrev = m_pkPrev;
    }
    else
    {
        s_pkTail = m_pkPrev;
    }
}

std::uint32_t NiPalette::CountLivePalettes()
{
    std::lock_guard<std::recursive_mutex> guard(PaletteListLock());
    std::uint32_t count = 0;
    for (const NiPalette* walk = s_pkHead; walk; walk = walk->m_pkNext)
    {
        ++count;
    }
    return count;
}

void NiPalette::CopyFrom(const NiPalette& other)
{
    // Copying onto itself would needlessly throw away the renderer data.
    if (&other == this)
    {
        return;
    }
    m_pkRendererData.reset();
    m_bHasAlpha = other.m_bHasAlpha;
    m_uiRevision = 1;
    m_kEntries = other.m_kEntries;
}

void NiPalette::ReadFromStream(NiStream& stream)
{
    NiObject::ReadFromStream(stream);
    m_bHasAlpha = stream.ReadBool8();
    std::uint32_t count = 0;
    stream.Read(count);
    // An entry takes 4 bytes. A count of 0x40000000 would wrap to 0 when multiplied, so counts
    // above 0x3FFFFFFF ask for the largest length instead.
    std::vector<std::uint8_t> bytes;
    // Grows only as data arrive, so a lying count costs no more than the file holds.
    stream.ReadArray(bytes, count > 0x3FFFFFFFu ? 0xFFFFFFFFu : count * 4u);
    // Sized by the bytes that arrived and not by the count; 10 bytes would give 2 entries.
    m_kEntries.assign(bytes.size() / 4, Entry());
    if (!m_kEntries.empty())
    {
        std::memcpy(m_kEntries.data(), bytes.data(), m_kEntries.size() * 4);
    }
}

void NiPalette::WriteToStream(NiStream& stream)
{
    NiObject::WriteToStream(stream);
    stream.WriteBool8(m_bHasAlpha);
    stream.Write(GetEntryCount());
    if (!m_kEntries.empty())
    {
        stream.WriteBytes(m_kEntries.data(), GetEntryCount() * 4u);
    }
}

bool NiPalette::IsEqualTo(const NiObject* other) const
{
    if (!NiObject::IsEqualTo(other))
    {
        return false;
    }
    const auto* p = static_cast<const NiPalette*>(other);
    return m_bHasAlpha == p->m_bHasAlpha && m_kEntries == p->m_kEntries;
}

void NiPalette::AddViewerStrings(NiViewerStringsArray& strings) const
{
    NiObject::AddViewerStrings(strings);
    strings.push_back(MakeViewerHeaderString("NiPalette"));
}
