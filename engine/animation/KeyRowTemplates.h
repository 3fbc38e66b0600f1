#pragma once
// Building blocks of the key rows, shared by the key kinds: arrays created, deleted and copied as
// their record type, records read and written in bulk, keys inserted, and the evaluation every
// content runs.
#include "engine/animation/KeyArrayFunctions.h"
#include "engine/animation/KeyFunctionTables.h"
#include "engine/main/core/NiStream.h"

#include <algorithm>
#include <new>
#include <vector>

namespace KeyRowTemplates
{
template <class Key> NiAnimKey* CreateArray(std::uint32_t count)
{
    if (count == 0)
    {
        return nullptr;
    }
    return new (std::nothrow) Key[count]();
}

template <class Key> void DeleteArray(NiAnimKey* keys, std::uint32_t)
{
    delete[] static_cast<Key*>(keys);
}

template <class Key> void CopyKey(NiAnimKey* destination, const NiAnimKey* source)
{
    *static_cast<Key*>(destination) = *static_cast<const Key*>(source);
}

// Records are gathered as the data arrive, so a count larger than the file holds costs no more
// memory than the file itself; a short file has marked the stream corrupt and gives null.
template <class Key, void (*ReadRecord)(NiStream&, Key&)> NiAnimKey* LoadArray(NiStream& stream, std::uint32_t count)
{
    if (count == 0)
    {
        return nullptr;
    }
    constexpr std::uint32_t FirstReserve = 4096;
    std::vector<Key> gathered;
    gathered.reserve(std::min(count, FirstReserve));
    while (gathered.size() < count && !stream.IsCorrupt())
    {
        Key key;
        ReadRecord(stream, key);
        gathered.push_back(key);
    }
    if (stream.IsCorrupt())
    {
        return nullptr;
    }
    Key* keys = static_cast<Key*>(CreateArray<Key>(count));
    if (keys)
    {
        std::copy(gathered.begin(), gathered.end(), keys);
    }
    return keys;
}

// The row of a form without keys loads and saves nothing.
inline NiAnimKey* LoadNothing(NiStream&, std::uint32_t)
{
    return nullptr;
}

inline void SaveNothing(NiStream&, const NiAnimKey*, std::uint32_t) {}

// Tension, continuity and bias, the fields every TCB key adds after its value.
template <class Key> void ReadTCBParameters(NiStream& stream, Key& key)
{
    stream.Read(key.m_fTension);
    stream.Read(key.m_fContinuity);
    stream.Read(key.m_fBias);
}

template <class Key> void WriteTCBParameters(NiStream& stream, const Key& key)
{
    stream.Write(key.m_fTension);
    stream.Write(key.m_fContinuity);
    stream.Write(key.m_fBias);
}

template <class Key, void (*WriteRecord)(NiStream&, const Key&)>
void SaveArray(NiStream& stream, const NiAnimKey* keys, std::uint32_t count)
{
    const Key* records = static_cast<const Key*>(keys);
    for (std::uint32_t i = 0; i < count; ++i)
    {
        WriteRecord(stream, records[i]);
    }
}

// Builds the array with a new key at the time (other fields default), lets fillNew give it its
// value from the old array, then replaces the old array. False when a key has that time already
// or memory runs out.
template <class Key, class FillNew>
bool InsertKeyAt(float time, NiAnimKey*& keys, std::uint32_t& count, std::uint32_t& index, FillNew fillNew)
{
    if (!keys)
    {
        count = 0;
    }
    std::uint32_t at = 0;
    if (!FindKeyInsertIndex(time, keys, count, sizeof(Key), at))
    {
        return false;
    }
    Key* grown = static_cast<Key*>(CreateArray<Key>(count + 1));
    if (!grown)
    {
        return false;
    }
    const Key* old = static_cast<const Key*>(keys);
    if (old)
    {
        std::copy(old, old + at, grown);
        std::copy(old + at, old + count, grown + at + 1);
    }
    grown[at].m_fTime = time;
    fillNew(grown[at], keys, count);
    delete[] static_cast<Key*>(keys);
    keys = grown;
    ++count;
    index = at;
    return true;
}

// EvaluateFrom of every content: the interpolation inside the keys, the end values outside them,
// the fallback without keys or without an interpolating row. interpolate(u, key0, key1, row)
// gives the value inside a segment.
template <class Value, Value (*ValueOf)(const NiAnimKey& key), class Interpolate>
[[gnu::always_inline]] inline Value
EvaluateKeysWith(KeyKind content, float t, const NiAnimKey* keys, KeyForm type, std::uint32_t count,
                 std::uint32_t& lastIndex, std::uint8_t keySize, const Value& fallback, Interpolate&& interpolate)
{
    const KeyFunctionRow* row = KeyFunctionTables::Find(content, type);
    if (!keys || count == 0 || !row || !row->m_pfnInterpolate)
    {
        return fallback;
    }
    if (count == 1)
    {
        return ValueOf(*keys);
    }
    float u = 0.0f;
    switch (FindKeySegment(t, keys, count, keySize, lastIndex, u))
    {
    case KeySegmentPlace::BEFORE_FIRST:
        return ValueOf(*keys);
    case KeySegmentPlace::AFTER_LAST:
        return ValueOf(*NiAnimKey::At(keys, count - 1, keySize));
    case KeySegmentPlace::INSIDE:
        break;
    }
    return interpolate(u, NiAnimKey::At(keys, lastIndex, keySize), NiAnimKey::At(keys, lastIndex + 1, keySize), *row);
}

// The same through the row's interpolation.
template <class Value, Value (*ValueOf)(const NiAnimKey& key)>
Value EvaluateKeys(KeyKind content, float t, const NiAnimKey* keys, KeyForm type, std::uint32_t count,
                   std::uint32_t& lastIndex, std::uint8_t keySize, const Value& fallback)
{
    return EvaluateKeysWith<Value, ValueOf>(
        content, t, keys, type, count, lastIndex, keySize, fallback,
        [&fallback](float u, const NiAnimKey* key0, const NiAnimKey* key1, const KeyFunctionRow& row)
        {
            Value result = fallback;
            row.m_pfnInterpolate(u, key0, key1, &result);
            return result;
        });
}

template <class Value, Value (*ValueOf)(const NiAnimKey& key)>
Value EvaluateKeysOnce(KeyKind content, float t, const NiAnimKey* keys, KeyForm type, std::uint32_t count,
                       std::uint8_t keySize, const Value& fallback)
{
    std::uint32_t lastIndex = 0;
    return EvaluateKeys<Value, ValueOf>(content, t, keys, type, count, lastIndex, keySize, fallback);
}
} // namespace KeyRowTemplates
