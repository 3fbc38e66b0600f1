#pragma once
// The stateless helpers over key arrays that the key rows, the key data and the interpolators
// share: time tests, the insertion index, the scalar curves, the Hermite split, range copies and
// range covers, and the segment search of every evaluation.
#include "engine/animation/NiAnimKey.h"

#include <cstdint>

bool KeyTimeEquals(const NiAnimKey& key, float time);

// Walks the keys in order: false as soon as a key has exactly the time (nothing to insert);
// otherwise true with the index of the first key whose time is greater (count when none is).
bool FindKeyInsertIndex(float time, const NiAnimKey* keys, std::uint32_t count, std::uint8_t keySize,
                        std::uint32_t& index);

// (1 - t) a + t b, rounded as t b + (1 - t) a.
inline float LerpFloat(float t, float a, float b)
{
    return t * b + (1.0f - t) * a;
}

// The cubic Hermite value at t in [0, 1] from value0 with out-tangent m0 to value1 with
// in-tangent m1 (tangents scaled to the segment's length).
inline float HermiteFloat(float t, float value0, float m0, float value1, float m1)
{
    const float delta = value1 - value0;
    return value0 + t * (m0 + t * (t * (m0 + m1 - 2.0f * delta) + 3.0f * delta - (m1 + 2.0f * m0)));
}

// Inserting a key at insertTime inside the Hermite segment [time0, time1]: the new key's
// tangents and the neighbours' tangents that keep the curve's shape on both halves.
void SplitHermiteTangents(float value0, float time0, float& outTangent0, float value1, float time1, float& inTangent1,
                          float insertTime, float& newInTangent, float& newOutTangent);

// A new array of the keys with start <= time <= end (the scan stops at the first later key), each
// time reduced by start; null and 0 when none lies in range. Euler rotation keys give one new
// Euler key whose three axes are copied this way.
NiAnimKey* CopyKeysInRange(KeyKind content, KeyForm type, const NiAnimKey* keys, std::uint32_t count, float start,
                           float end, std::uint32_t& newCount);

// Unless the array is exactly one key at start, inserts keys at start and at end through the
// row's insert (Euler rotation keys: on each axis, then axis key sizes refreshed, indices reset).
void EnsureKeysAtRange(KeyKind content, KeyForm type, NiAnimKey*& keys, std::uint32_t& count, float start, float end);

// Where a time falls in an array of at least two keys. Inside, the segment [index, index + 1] and
// the parameter u: a key time equal to t ends its segment with u = 1, and two keys of the same
// time (damaged data) give u = 1 rather than 0 / 0. Before the first or after the last key the
// caller takes that end's value, so no key outside the array is ever read. lastIndex is the
// caller's cache: the search walks on from it unless that key lies after t.
enum class KeySegmentPlace
{
    BEFORE_FIRST,
    INSIDE,
    AFTER_LAST
};
// Inline: every evaluation of a playing animation runs it.
inline KeySegmentPlace FindKeySegment(float t, const NiAnimKey* keys, std::uint32_t count, std::uint8_t keySize,
                                      std::uint32_t& lastIndex, float& u)
{
    const std::uint32_t lastSegment = count - 2;
    if (t < keys->m_fTime)
    {
        lastIndex = 0;
        return KeySegmentPlace::BEFORE_FIRST;
    }
    if (t > NiAnimKey::At(keys, count - 1, keySize)->m_fTime)
    {
        lastIndex = lastSegment;
        return KeySegmentPlace::AFTER_LAST;
    }
    // A cache left from a longer array must not point past this one.
    std::uint32_t i = lastIndex > lastSegment ? lastSegment : lastIndex;
    if (NiAnimKey::At(keys, i, keySize)->m_fTime > t)
    {
        i = 0;
    }
    while (i < lastSegment && NiAnimKey::At(keys, i + 1, keySize)->m_fTime < t)
    {
        ++i;
    }
    lastIndex = i;
    const float time0 = NiAnimKey::At(keys, i, keySize)->m_fTime;
    const float span = NiAnimKey::At(keys, i + 1, keySize)->m_fTime - time0;
    u = span == 0.0f ? 1.0f : (t - time0) / span;
    return KeySegmentPlace::INSIDE;
}
