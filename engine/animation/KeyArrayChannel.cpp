/*
 * Owns one array of animation keys whose real class is known only by the channel's content and key
 * form. That pair finds a row of functions in KeyFunctionTables, and creating, copying, loading,
 * saving, comparing and deleting go through it. New arrays from copying or reading enter by
 * PutKeys, which frees the old array and then lets Adopt set pointer, count, form and key size
 * together.
 */
#include "engine/animation/KeyArrayChannel.h"

#include "engine/animation/KeyArrayFunctions.h"
#include "engine/animation/KeyFunctionTables.h"
#include "engine/main/core/NiStream.h"

#include <string>

KeyArrayChannel::~KeyArrayChannel()
{
    DeleteKeys();
}

// Finds the delete function by the current form, so it must run before Adopt changes that. Count,
// form and key size keep their old values until Adopt sets them.
void KeyArrayChannel::DeleteKeys()
{
    if (!m_pkKeys)
    {
        return;
    }
    const KeyFunctionRow* row = KeyFunctionTables::Find(m_eContent, m_eType);
    if (row && row->m_pfnDeleteArray)
    {
        row->m_pfnDeleteArray(m_pkKeys, m_uiNumKeys);
    }
    m_pkKeys = nullptr;
}

// No keys, a count of zero or a form without a row all give the same empty channel, with form
// NOKEY.
void KeyArrayChannel::Adopt(NiAnimKey* keys, std::uint32_t count, KeyForm type)
{
    const KeyFunctionRow* row = KeyFunctionTables::Find(m_eContent, type);
    if (!keys || count == 0 || !row)
    {
        m_pkKeys = nullptr;
        m_uiNumKeys = 0;
        m_eType = NOKEY;
        m_ucKeySize = 0;
        return;
    }
    m_pkKeys = keys;
    m_uiNumKeys = count;
    m_eType = type;
    m_ucKeySize = row->m_ucKeySize;
}

void KeyArrayChannel::PutKeys(NiAnimKey* keys, std::uint32_t count, KeyForm type)
{
    // Handing the channel its own array again must not free it.
    if (keys != m_pkKeys)
    {
        DeleteKeys();
    }
    Adopt(keys, count, type);
}

// Leaves the earlier array unfreed, so its ownership must already lie elsewhere.
void KeyArrayChannel::PutKeysNoDelete(NiAnimKey* keys, std::uint32_t count, KeyForm type)
{
    Adopt(keys, count, type);
}

void KeyArrayChannel::CoverTimeRange(float start, float end)
{
    if (m_pkKeys)
    {
        EnsureKeysAtRange(m_eContent, m_eType, m_pkKeys, m_uiNumKeys, start, end);
    }
}

void KeyArrayChannel::TakeRangeOf(const KeyArrayChannel& source, float start, float end)
{
    std::uint32_t count = 0;
    // The copy is made before PutKeys frees the old array, so a channel can be cut down to a range
    // of itself. Both channels must have the same content, because the keys are later handled by
    // this channel's own.
    NiAnimKey* keys =
        CopyKeysInRange(source.m_eContent, source.m_eType, source.m_pkKeys, source.m_uiNumKeys, start, end, count);
    PutKeys(keys, count, source.m_eType);
}

void KeyArrayChannel::CopyAllOf(const KeyArrayChannel& source)
{
    const KeyFunctionRow* row = KeyFunctionTables::Find(source.m_eContent, source.m_eType);
    // Copying from itself changes nothing; a source that is empty or cannot be copied empties this
    // channel.
    if (&source == this || !source.m_pkKeys || source.m_uiNumKeys == 0 || !row || !row->m_pfnCreateArray ||
        !row->m_pfnCopyKey)
    {
        if (&source != this)
        {
            PutKeys(nullptr, 0, NOKEY);
        }
        return;
    }
    NiAnimKey* copy = row->m_pfnCreateArray(source.m_uiNumKeys);
    if (copy)
    {
        for (std::uint32_t i = 0; i < source.m_uiNumKeys; ++i)
        {
            // Keys are reached by the row's key size, as indexing a NiAnimKey pointer would step
            // by the size of the base class.
            row->m_pfnCopyKey(NiAnimKey::At(copy, i, row->m_ucKeySize),
                              NiAnimKey::At(source.m_pkKeys, i, row->m_ucKeySize));
        }
    }
    PutKeys(copy, copy ? source.m_uiNumKeys : 0, source.m_eType);
}

// Reads a count, then the form unless the caller implies it, then the keys. WriteToStream always
// stores the form of saved keys, so its output must be read with NOKEY. A stream corrupt at the
// count empties the channel; a later failure leaves the earlier keys in place.
void KeyArrayChannel::ReadFromStream(NiStream& stream, const char* owner, KeyForm impliedType)
{
    std::uint32_t count = 0;
    stream.Read(count);
    if (count == 0 || stream.IsCorrupt())
    {
        PutKeys(nullptr, 0, NOKEY);
        return;
    }
    std::uint32_t type = impliedType;
    if (impliedType == NOKEY)
    {
        stream.Read(type);
    }
    if (stream.IsCorrupt())
    {
        return;
    }
    const KeyFunctionRow* row = KeyFunctionTables::Find(m_eContent, type);
    if (!row || !row->m_pfnLoad)
    {
        const std::string reason = std::string(owner) + " holds keys of unknown type " + std::to_string(type);
        stream.MarkCorrupt(reason.c_str());
        return;
    }
    NiAnimKey* keys = row->m_pfnLoad(stream, count);
    if (stream.IsCorrupt())
    {
        return;
    }
    // Values not taken from the file are worked out before the channel takes the keys.
    if (keys && row->m_pfnFillDerived)
    {
        row->m_pfnFillDerived(keys, count, row->m_ucKeySize);
    }
    PutKeys(keys, count, static_cast<KeyForm>(type));
}

void KeyArrayChannel::WriteToStream(NiStream& stream) const
{
    const KeyFunctionRow* row = KeyFunctionTables::Find(m_eContent, m_eType);
    const bool saved = m_pkKeys && m_uiNumKeys > 0 && row && row->m_pfnSave;
    // Keys without a save function are written as a count of 0 with no form after it, which reads
    // back as an empty channel.
    const std::uint32_t count = saved ? m_uiNumKeys : 0;
    stream.Write(count);
    if (saved)
    {
        stream.Write(static_cast<std::uint32_t>(m_eType));
        row->m_pfnSave(stream, m_pkKeys, count);
    }
}

// Content is not compared, and the other channel's keys go to this one's compare function, so both
// must hold the same content.
bool KeyArrayChannel::IsEqualTo(const KeyArrayChannel& other) const
{
    if (m_uiNumKeys != other.m_uiNumKeys || m_eType != other.m_eType || m_ucKeySize != other.m_ucKeySize)
    {
        return false;
    }
    if (!m_pkKeys || !other.m_pkKeys)
    {
        return m_pkKeys == other.m_pkKeys;
    }
    const KeyFunctionRow* row = KeyFunctionTables::Find(m_eContent, m_eType);
    // Without a compare function, keys count as different, even against themselves.
    if (!row || !row->m_pfnEqual)
    {
        return false;
    }
    for (std::uint32_t i = 0; i < m_uiNumKeys; ++i)
    {
        if (!row->m_pfnEqual(*NiAnimKey::At(m_pkKeys, i, m_ucKeySize), *NiAnimKey::At(other.m_pkKeys, i, m_ucKeySize)))
        {
            return false;
        }
    }
    return true;
}
