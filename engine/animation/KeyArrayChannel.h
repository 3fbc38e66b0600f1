#pragma once
// One owned key array of a fixed content with its count, form and key size: what the key data
// objects hold, each array created, copied and freed only through the row of its form.
#include "engine/animation/NiAnimKey.h"

#include <cstdint>

class NiStream;

class KeyArrayChannel
{
public:
    explicit KeyArrayChannel(KeyKind content) : m_eContent(content) {}
    ~KeyArrayChannel();
    KeyArrayChannel(const KeyArrayChannel&) = delete;
    KeyArrayChannel& operator=(const KeyArrayChannel&) = delete;

    std::uint32_t GetCount() const { return m_uiNumKeys; }
    NiAnimKey* GetKeys() const { return m_pkKeys; }
    KeyForm GetType() const { return m_eType; }
    std::uint8_t GetKeySize() const { return m_ucKeySize; }

    // Frees the current array, then adopts the new one with the key size of its row. A null
    // array, a count of 0 or a form without a row leaves the channel empty (and the array
    // not adopted).
    void PutKeys(NiAnimKey* keys, std::uint32_t count, KeyForm type);
    // The same without freeing the current array, which another owner has taken over.
    void PutKeysNoDelete(NiAnimKey* keys, std::uint32_t count, KeyForm type);
    // Keys at start and at end unless the array is exactly one key at start.
    void CoverTimeRange(float start, float end);
    // The keys of the source within [start, end], their times reduced by start.
    void TakeRangeOf(const KeyArrayChannel& source, float start, float end);
    // Every key of the source, copied through its row (Euler axes included).
    void CopyAllOf(const KeyArrayChannel& source);

    // Count, then form and records; the derived values are filled after loading. A form without
    // a row of this content refuses the file. Formats that imply the form pass it, and no form
    // is read.
    void ReadFromStream(NiStream& stream, const char* owner, KeyForm impliedType = NOKEY);
    void WriteToStream(NiStream& stream) const;
    bool IsEqualTo(const KeyArrayChannel& other) const;

private:
    void Adopt(NiAnimKey* keys, std::uint32_t count, KeyForm type);
    void DeleteKeys();

    KeyKind m_eContent;
    std::uint32_t m_uiNumKeys = 0;
    NiAnimKey* m_pkKeys = nullptr;
    KeyForm m_eType = NOKEY;
    std::uint8_t m_ucKeySize = 0;
};
