/*
 * Implements rotation keys that store a separate array of float keys for each of the three axes,
 * and registers their operations in the shared key function tables. Each operation walks the axes
 * and passes the work to the float row matching that axis's form, so the axes of one key may use
 * different forms. A key owns its axis arrays through raw pointers, and the array, its count, form
 * and record size must change together. A plain assignment only copies the pointers, so real
 * copies go through CopyEulerKey and loading hands the arrays over. Interpolate evaluates the
 * three angles and combines them into one quaternion.
 */
#include "engine/animation/NiEulerRotKey.h"

#include "engine/animation/KeyRowTemplates.h"
#include "engine/animation/NiFloatKey.h"

#include <cmath>

namespace EulerRotKeyRows
{
using namespace KeyRowTemplates;

// Gives null when the form has no float row, as can happen for an empty axis, so callers test the
// result before using it.
const KeyFunctionRow* AxisRow(KeyForm type)
{
    return KeyFunctionTables::Find(FLOATCONTENT, type);
}

void DeleteAxis(NiAnimKey* keys, std::uint32_t count, KeyForm type)
{
    if (!keys)
    {
        return;
    }
    // Axis arrays are made only through rows of known forms, so the row is there to free them.
    if (const KeyFunctionRow* row = AxisRow(type); row && row->m_pfnDeleteArray)
    {
        row->m_pfnDeleteArray(keys, count);
    }
}

// The array is freed before the fields are reset, because deletion needs the old count and form.
// Afterwards the axis is a valid empty one, and clearing it again does nothing.
void ClearAxes(NiEulerRotKey& key)
{
    for (std::uint32_t axis = 0; axis < NiEulerRotKey::AxisCount; ++axis)
    {
        DeleteAxis(key.m_apkKeys[axis], key.m_auiNumKeys[axis], key.m_aeType[axis]);
        key.m_apkKeys[axis] = nullptr;
        key.m_auiNumKeys[axis] = 0;
        key.m_aeType[axis] = NOKEY;
        key.m_aucKeySize[axis] = 0;
        key.m_auiLastIndex[axis] = 0;
    }
}

// A copy of an axis array through its row; null for an empty axis.
NiAnimKey* CopyAxis(const NiAnimKey* keys, std::uint32_t count, KeyForm type)
{
    const KeyFunctionRow* row = AxisRow(type);
    if (!keys || count == 0 || !row || !row->m_pfnCreateArray || !row->m_pfnCopyKey)
    {
        return nullptr;
    }
    NiAnimKey* copy = row->m_pfnCreateArray(count);
    if (copy)
    {
        for (std::uint32_t i = 0; i < count; ++i)
        {
            // Keys are reached through a base pointer while their real size depends on the form,
            // so they are stepped by the row's key size instead of ordinary indexing.
            row->m_pfnCopyKey(NiAnimKey::At(copy, i, row->m_ucKeySize), NiAnimKey::At(keys, i, row->m_ucKeySize));
        }
    }
    return copy;
}

NiAnimKey* CreateEulerArray(std::uint32_t count)
{
    return CreateArray<NiEulerRotKey>(count);
}

// Axis arrays are cleared first because destroying a record does not free them; LoadEuler relies
// on that when it hands arrays over. The cast matters too: delete[] has to see the type the array
// was created with.
void DeleteEulerArray(NiAnimKey* keys, std::uint32_t count)
{
    auto* records = static_cast<NiEulerRotKey*>(keys);
    if (!records)
    {
        return;
    }
    for (std::uint32_t i = 0; i < count; ++i)
    {
        ClearAxes(records[i]);
    }
    delete[] records;
}

// Makes a deep copy. The new axis arrays are built first, then InitEulerRotKey frees the
// destination's old ones and installs these. The destination must therefore be a constructed key,
// since its existing pointers are examined.
void CopyEulerKey(NiAnimKey* destination, const NiAnimKey* source)
{
    if (destination == source)
    {
        return;
    }
    const auto& from = *static_cast<const NiEulerRotKey*>(source);
    auto& to = *static_cast<NiEulerRotKey*>(destination);
    std::uint32_t counts[NiEulerRotKey::AxisCount];
    KeyForm types[NiEulerRotKey::AxisCount];
    NiAnimKey* arrays[NiEulerRotKey::AxisCount];
    for (std::uint32_t axis = 0; axis < NiEulerRotKey::AxisCount; ++axis)
    {
        arrays[axis] = CopyAxis(from.m_apkKeys[axis], from.m_auiNumKeys[axis], from.m_aeType[axis]);
        // If an axis could not be copied, its count and form are emptied too, so the destination
        // never claims keys it does not have.
        counts[axis] = arrays[axis] ? from.m_auiNumKeys[axis] : 0;
        types[axis] = arrays[axis] ? from.m_aeType[axis] : NOKEY;
    }
    to.m_fTime = from.m_fTime;
    to.m_kQuat = from.m_kQuat;
    InitEulerRotKey(to, counts, types, arrays);
    for (std::uint32_t axis = 0; axis < NiEulerRotKey::AxisCount; ++axis)
    {
        // InitEulerRotKey resets these positions to 0, so they are restored after it and not
        // before.
        to.m_auiLastIndex[axis] = from.m_auiLastIndex[axis];
    }
}

// Compares the axes only: the key's own time and quaternion, and the last-used positions, have no
// influence on the result.
bool EqualEuler(const NiAnimKey& a, const NiAnimKey& b)
{
    const auto& k0 = static_cast<const NiEulerRotKey&>(a);
    const auto& k1 = static_cast<const NiEulerRotKey&>(b);
    for (std::uint32_t axis = 0; axis < NiEulerRotKey::AxisCount; ++axis)
    {
        const std::uint32_t count = k0.m_auiNumKeys[axis];
        if (count != k1.m_auiNumKeys[axis] || k0.m_aeType[axis] != k1.m_aeType[axis] ||
            k0.m_aucKeySize[axis] != k1.m_aucKeySize[axis])
        {
            return false;
        }
        const KeyFunctionRow* row = AxisRow(k0.m_aeType[axis]);
        // With no keys, or no way to compare them, the axis is judged by the count, form and size
        // already checked above.
        if (count == 0 || !row || !row->m_pfnEqual)
        {
            continue;
        }
        // Two missing arrays match and the loop goes on; one missing array makes the keys unequal.
        if (!k0.m_apkKeys[axis] || !k1.m_apkKeys[axis])
        {
            if (k0.m_apkKeys[axis] != k1.m_apkKeys[axis])
            {
                return false;
            }
            continue;
        }
        const std::uint8_t size = k0.m_aucKeySize[axis];
        for (std::uint32_t i = 0; i < count; ++i)
        {
            if (!row->m_pfnEqual(*NiAnimKey::At(k0.m_apkKeys[axis], i, size),
                                 *NiAnimKey::At(k1.m_apkKeys[axis], i, size)))
            {
                return false;
            }
        }
    }
    return true;
}

// The unnamed size argument is not needed because the records are stepped as NiEulerRotKey. Each
// axis passes its own key size on instead.
void FillEuler(NiAnimKey* keys, std::uint32_t count, std::uint8_t)
{
    auto* records = static_cast<NiEulerRotKey*>(keys);
    for (std::uint32_t i = 0; i < count; ++i)
    {
        NiEulerRotKey& key = records[i];
        for (std::uint32_t axis = 0; axis < NiEulerRotKey::AxisCount; ++axis)
        {
            const KeyFunctionRow* row = AxisRow(key.m_aeType[axis]);
            if (row && row->m_pfnFillDerived && key.m_apkKeys[axis])
            {
                row->m_pfnFillDerived(key.m_apkKeys[axis], key.m_auiNumKeys[axis], key.m_aucKeySize[axis]);
            }
        }
    }
}

// Inserts a time into every axis of the first record that has an array and an insert function;
// later records are not touched. A missing or empty array is first replaced by a single new key.
// The result is true if at least one axis reported an insertion.
bool InsertEuler(float time, NiAnimKey*& keys, std::uint32_t& count)
{
    if (!keys || count == 0)
    {
        keys = CreateEulerArray(1);
        if (!keys)
        {
            count = 0;
            return false;
        }
        count = 1;
    }
    auto& key = *static_cast<NiEulerRotKey*>(keys);
    bool inserted = false;
    for (std::uint32_t axis = 0; axis < NiEulerRotKey::AxisCount; ++axis)
    {
        const KeyFunctionRow* row = AxisRow(key.m_aeType[axis]);
        if (key.m_apkKeys[axis] && row && row->m_pfnInsert)
        {
            // The call stands to the left of || on purpose. With the operands swapped, a success
            // on the first axis would short-circuit the expression and leave the other axes
            // without the new key.
            inserted = row->m_pfnInsert(time, key.m_apkKeys[axis], key.m_auiNumKeys[axis]) || inserted;
        }
        // An insertion can shift key positions, so the remembered one is restarted from the
        // beginning.
        key.m_auiLastIndex[axis] = 0;
    }
    return inserted;
}

// One axis: its count, then its form and keys when it has any. An axis whose form holds no
// records reads as empty; a form without a float row refuses the file.
bool LoadAxis(NiStream& stream, NiEulerRotKey& key, std::uint32_t axis)
{
    std::uint32_t count = 0;
    stream.Read(count);
    // A count of zero is a valid empty axis with no form after it, so it succeeds; a failed read
    // gives false.
    if (count == 0 || stream.IsCorrupt())
    {
        return !stream.IsCorrupt();
    }
    std::uint32_t type = NOKEY;
    stream.Read(type);
    const KeyFunctionRow* row = KeyFunctionTables::Find(FLOATCONTENT, type);
    if (stream.IsCorrupt())
    {
        return false;
    }
    // XYZROTKEY is refused explicitly, whatever the table holds, because an axis consists of float
    // keys and not of further Euler keys.
    if (!row || !row->m_pfnLoad || type == XYZROTKEY)
    {
        stream.MarkCorrupt("an Euler rotation axis has keys of an unknown type");
        return false;
    }
    NiAnimKey* keys = row->m_pfnLoad(stream, count);
    if (stream.IsCorrupt())
    {
        return false;
    }
    // The key's fields are left untouched here, so the count from the file is not recorded without
    // an array to go with it.
    if (!keys)
    {
        return true;
    }
    key.m_apkKeys[axis] = keys;
    key.m_auiNumKeys[axis] = count;
    key.m_aeType[axis] = static_cast<KeyForm>(type);
    key.m_aucKeySize[axis] = row->m_ucKeySize;
    return true;
}

// Loads into a temporary vector and creates the final array only after all keys have been read.
// The caller gets either a complete array or null, the latter also for a count of zero.
NiAnimKey* LoadEuler(NiStream& stream, std::uint32_t count)
{
    if (count == 0)
    {
        return nullptr;
    }
    // Gathered one key at a time, so a count larger than the file holds allocates no more than
    // the records that are really there.
    std::vector<NiEulerRotKey> gathered;
    bool ok = true;
    while (ok && gathered.size() < count)
    {
        // In these older files the value comes before each key, not once per array, so it is read
        // inside the loop.
        if (stream.GetFileVersion() < NiStream::Version(10, 1, 0, 104))
        {
            std::uint32_t ignored = 0;
            stream.Read(ignored);
        }
        gathered.emplace_back();
        for (std::uint32_t axis = 0; axis < NiEulerRotKey::AxisCount && ok; ++axis)
        {
            ok = LoadAxis(stream, gathered.back(), axis);
        }
    }
    // When ok is still true the vector holds exactly count records, so the loop below fills the
    // whole array.
    NiEulerRotKey* keys = ok ? static_cast<NiEulerRotKey*>(CreateEulerArray(count)) : nullptr;
    for (std::uint32_t i = 0; i < gathered.size(); ++i)
    {
        if (keys)
        {
            // The gathered record hands its axis arrays over.
            keys[i] = gathered[i];
        }
        else
        {
            // Reached after a failed load or allocation. The vector's destructor would not free
            // the axis arrays, so they are released here, including those of a partly read last
            // key.
            ClearAxes(gathered[i]);
        }
    }
    return keys;
}

// Mirrors LoadAxis: a count, then the form and keys only if the count is above zero. Axes with 2,
// 0 and 1 keys give 2, form, keys, then 0, then 1, form, keys.
void SaveEuler(NiStream& stream, const NiAnimKey* keys, std::uint32_t count)
{
    const auto* records = static_cast<const NiEulerRotKey*>(keys);
    for (std::uint32_t i = 0; i < count; ++i)
    {
        const NiEulerRotKey& key = records[i];
        for (std::uint32_t axis = 0; axis < NiEulerRotKey::AxisCount; ++axis)
        {
            const KeyFunctionRow* row = AxisRow(key.m_aeType[axis]);
            // An axis that lacks an array, keys or a save function is written as a count of 0,
            // which reads back as empty and keeps the stream well formed.
            const bool saved = key.m_apkKeys[axis] && key.m_auiNumKeys[axis] > 0 && row && row->m_pfnSave;
            const std::uint32_t axisCount = saved ? key.m_auiNumKeys[axis] : 0;
            stream.Write(axisCount);
            if (saved)
            {
                stream.Write(static_cast<std::uint32_t>(key.m_aeType[axis]));
                row->m_pfnSave(stream, key.m_apkKeys[axis], axisCount);
            }
        }
    }
}
} // namespace EulerRotKeyRows

// Turns the three angles at time t, in radians, into a quaternion with the scalar part first. An
// axis without keys keeps a half angle of 0, so it adds no rotation, and three empty axes give {1,
// 0, 0, 0}.
Quaternion NiEulerRotKey::Interpolate(float t) const
{
    float half[AxisCount] = {};
    for (std::uint32_t axis = 0; axis < AxisCount; ++axis)
    {
        if (m_auiNumKeys[axis] > 0)
        {
            half[axis] = 0.5f * NiFloatKey::EvaluateFrom(t, m_apkKeys[axis], m_aeType[axis], m_auiNumKeys[axis],
                                                         m_auiLastIndex[axis], m_aucKeySize[axis]);
        }
    }
    const float cX = std::cos(half[0]);
    const float sX = std::sin(half[0]);
    const float cY = std::cos(half[1]);
    const float sY = std::sin(half[1]);
    const float cZ = std::cos(half[2]);
    const float sZ = std::sin(half[2]);
    // This is the product Z * Y * X of the single-axis quaternions, written out, so the order of
    // the axes matters. With only X set to a quarter turn, cX and sX are both about 0.707 and the
    // result is {0.707, 0.707, 0, 0}.
    return {cZ * cY * cX + sZ * sY * sX, cZ * cY * sX - sZ * sY * cX, cX * cZ * sY + sX * cY * sZ,
            cX * cY * sZ - sX * cZ * sY};
}

// Hands the given arrays over to the key, which frees them later, so the caller must not delete
// them. Each count and form must describe its array truthfully, because deletion and stepping
// depend on them.
void InitEulerRotKey(NiEulerRotKey& key, const std::uint32_t counts[NiEulerRotKey::AxisCount],
                     const KeyForm types[NiEulerRotKey::AxisCount], NiAnimKey* const arrays[NiEulerRotKey::AxisCount])
{
    for (std::uint32_t axis = 0; axis < NiEulerRotKey::AxisCount; ++axis)
    {
        // An array passed back in for the same axis is kept, since freeing it would leave the key
        // pointing at released memory. Deletion comes before the assignments because it needs the
        // old count and form.
        if (key.m_apkKeys[axis] && key.m_apkKeys[axis] != arrays[axis])
        {
            EulerRotKeyRows::DeleteAxis(key.m_apkKeys[axis], key.m_auiNumKeys[axis], key.m_aeType[axis]);
        }
        key.m_apkKeys[axis] = arrays[axis];
        key.m_auiNumKeys[axis] = counts[axis];
        key.m_aeType[axis] = types[axis];
        key.m_aucKeySize[axis] = counts[axis] > 0 ? KeyFunctionTables::KeySize(FLOATCONTENT, types[axis]) : 0;
        key.m_auiLastIndex[axis] = 0;
    }
}

// Makes the functions above reachable under rotation content with the XYZROTKEY form. It has to
// run before such keys are looked up in the tables, and it passes on the result of FillOnce.
bool RegisterEulerRotKeyFunctions()
{
    using namespace EulerRotKeyRows;
    KeyFunctionRow row;
    row.m_pfnEqual = &EqualEuler;
    row.m_pfnFillDerived = &FillEuler;
    row.m_pfnInsert = &InsertEuler;
    row.m_pfnLoad = &LoadEuler;
    row.m_pfnSave = &SaveEuler;
    row.m_pfnCreateArray = &CreateEulerArray;
    row.m_pfnDeleteArray = &DeleteEulerArray;
    row.m_pfnCopyKey = &CopyEulerKey;
    row.m_ucKeySize = sizeof(NiEulerRotKey);
    return KeyFunctionTables::FillOnce(ROTCONTENT, XYZROTKEY, row);
}
