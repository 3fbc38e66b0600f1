/*
 * Copies, extends and splits key arrays, reaching every typed operation through the row that
 * KeyFunctionTables holds for a content and form. CopyKeysInRange and EnsureKeysAtRange pass plain
 * arrays to the helpers in KeyArrayFunctionsRange. An XYZROTKEY rotation is a single record owning
 * three float arrays, so each axis goes through the same helper with its own FLOATCONTENT row. The
 * scans rely on keys sorted by ascending time, and rows must be filled beforehand, because a pair
 * without one gives no copy and no insertion.
 */
#include "engine/animation/KeyArrayFunctions.h"

#include "engine/animation/KeyFunctionTables.h"
#include "engine/animation/NiEulerRotKey.h"

bool KeyTimeEquals(const NiAnimKey& key, float time)
{
    return key.m_fTime == time;
}

bool FindKeyInsertIndex(float time, const NiAnimKey* keys, std::uint32_t count, std::uint8_t keySize,
                        std::uint32_t& index)
{
    for (std::uint32_t i = 0; i < count; ++i)
    {
        const float keyTime = NiAnimKey::At(keys, i, keySize)->m_fTime;
        if (keyTime == time)
        {
            // index stays unwritten here, so a caller may read it only after a true result.
            return false;
        }
        if (keyTime > time)
        {
            index = i;
            return true;
        }
    }
    index = count;
    return true;
}

void SplitHermiteTangents(float value0, float time0, float& outTangent0, float value1, float time1, float& inTangent1,
                          float insertTime, float& newInTangent, float& newOutTangent)
{
    const float span = time1 - time0;
    const float before = insertTime - time0;
    const float after = time1 - insertTime;
    // The divisions by span need time0 and time1 to differ.
    const float s = before / span;
    const float m0 = outTangent0;
    const float m1 = inTangent1;
    const float delta = value1 - value0;
    // The curve's slope per unit time at the new key.
    const float slope =
        (m0 + s * (3.0f * s * (m0 - 2.0f * delta + m1) + 2.0f * (3.0f * delta - 2.0f * m0 - m1))) / span;
    // Tangents are scaled to their segment's length, so the one slope is multiplied by the length
    // on each side. A straight line from 0 to 4 over times 0 to 4 has both tangents 4; a key at 1
    // gets slope 1, in-tangent 1 and out-tangent 3, while the neighbours shrink to 1 and 3.
    newInTangent = slope * before;
    newOutTangent = slope * after;
    outTangent0 = m0 * s;
    inTangent1 = m1 * (after / span);
}

namespace KeyArrayFunctionsRange
{
NiAnimKey* CopyPlainKeys(const KeyFunctionRow& row, const NiAnimKey* keys, std::uint32_t count, float start, float end,
                         std::uint32_t& newCount)
{
    newCount = 0;
    std::uint32_t first = 0;
    std::uint32_t inRange = 0;
    for (std::uint32_t i = 0; i < count; ++i)
    {
        const float time = NiAnimKey::At(keys, i, row.m_ucKeySize)->m_fTime;
        if (time > end)
        {
            break;
        }
        // Sorted times make the keys in range one contiguous run, so first and inRange describe it
        // fully. Times 1, 2, 3, 4 with range 2 to 3 give first 1 and inRange 2, copied with times
        // 0 and 1.
        if (time >= start)
        {
            if (inRange == 0)
            {
                first = i;
            }
            ++inRange;
        }
    }
    if (inRange == 0 || !row.m_pfnCreateArray || !row.m_pfnCopyKey)
    {
        return nullptr;
    }
    NiAnimKey* copies = row.m_pfnCreateArray(inRange);
    if (!copies)
    {
        return nullptr;
    }
    for (std::uint32_t i = 0; i < inRange; ++i)
    {
        NiAnimKey* copy = NiAnimKey::At(copies, i, row.m_ucKeySize);
        row.m_pfnCopyKey(copy, NiAnimKey::At(keys, first + i, row.m_ucKeySize));
        copy->m_fTime -= start;
    }
    newCount = inRange;
    return copies;
}

void EnsurePlainKeys(const KeyFunctionRow& row, NiAnimKey*& keys, std::uint32_t& count, float start, float end)
{
    if (!row.m_pfnInsert || (count == 1 && keys && keys->m_fTime == start))
    {
        return;
    }
    // The insert replaces the array and raises the count through the references, so the second
    // call works on the grown array. Its false result for a time already present is ignored, since
    // that key serves as the cover.
    row.m_pfnInsert(start, keys, count);
    row.m_pfnInsert(end, keys, count);
}
} // namespace KeyArrayFunctionsRange

NiAnimKey* CopyKeysInRange(KeyKind content, KeyForm type, const NiAnimKey* keys, std::uint32_t count, float start,
                           float end, std::uint32_t& newCount)
{
    using namespace KeyArrayFunctionsRange;
    newCount = 0;
    const KeyFunctionRow* row = KeyFunctionTables::Find(content, type);
    if (!keys || count == 0 || !row)
    {
        return nullptr;
    }
    if (content != ROTCONTENT || type != XYZROTKEY)
    {
        return CopyPlainKeys(*row, keys, count, start, end, newCount);
    }
    const auto& euler = *static_cast<const NiEulerRotKey*>(keys);
    std::uint32_t counts[NiEulerRotKey::AxisCount] = {};
    KeyForm types[NiEulerRotKey::AxisCount] = {NOKEY, NOKEY, NOKEY};
    NiAnimKey* arrays[NiEulerRotKey::AxisCount] = {};
    for (std::uint32_t axis = 0; axis < NiEulerRotKey::AxisCount; ++axis)
    {
        const KeyFunctionRow* axisRow = KeyFunctionTables::Find(FLOATCONTENT, euler.m_aeType[axis]);
        if (axisRow && euler.m_apkKeys[axis])
        {
            arrays[axis] =
                CopyPlainKeys(*axisRow, euler.m_apkKeys[axis], euler.m_auiNumKeys[axis], start, end, counts[axis]);
            // An axis with no key in range falls back to NOKEY, keeping form, count and array
            // consistent.
            types[axis] = arrays[axis] ? euler.m_aeType[axis] : NOKEY;
        }
    }
    auto* copy = static_cast<NiEulerRotKey*>(row->m_pfnCreateArray(1));
    if (!copy)
    {
        // Nothing owns the axis copies until InitEulerRotKey receives them, so they are freed
        // here. A non-null array implies its form had a row, so this lookup succeeds.
        for (std::uint32_t axis = 0; axis < NiEulerRotKey::AxisCount; ++axis)
        {
            if (arrays[axis])
            {
                KeyFunctionTables::Find(FLOATCONTENT, types[axis])->m_pfnDeleteArray(arrays[axis], counts[axis]);
            }
        }
        return nullptr;
    }
    InitEulerRotKey(*copy, counts, types, arrays);
    // One Euler key is returned even when all three axes came out empty.
    newCount = 1;
    return copy;
}

void EnsureKeysAtRange(KeyKind content, KeyForm type, NiAnimKey*& keys, std::uint32_t& count, float start, float end)
{
    using namespace KeyArrayFunctionsRange;
    const KeyFunctionRow* row = KeyFunctionTables::Find(content, type);
    if (!row)
    {
        return;
    }
    if (content != ROTCONTENT || type != XYZROTKEY)
    {
        EnsurePlainKeys(*row, keys, count, start, end);
        return;
    }
    if (!keys || count == 0)
    {
        return;
    }
    auto& euler = *static_cast<NiEulerRotKey*>(keys);
    for (std::uint32_t axis = 0; axis < NiEulerRotKey::AxisCount; ++axis)
    {
        if (const KeyFunctionRow* axisRow = KeyFunctionTables::Find(FLOATCONTENT, euler.m_aeType[axis]))
        {
            EnsurePlainKeys(*axisRow, euler.m_apkKeys[axis], euler.m_auiNumKeys[axis], start, end);
            if (euler.m_auiNumKeys[axis] > 0)
            {
                euler.m_aucKeySize[axis] = axisRow->m_ucKeySize;
            }
        }
        // Insertion shifts keys, so the cached segment restarts at 0, also for an axis without a
        // row.
        euler.m_auiLastIndex[axis] = 0;
    }
}
