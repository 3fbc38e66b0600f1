/*
 * Supplies the functions that the key tables need for bool keys and the evaluation calls used by
 * the interpolators. The two register functions fill one table row each, for NOKEY and HOLDKEY,
 * from a shared base row. Evaluation goes through the shared templates, which get ValueOf to read
 * a key's state. As bools cannot be mixed, a state holds until the next key is reached.
 */
#include "engine/animation/NiBoolKey.h"

#include "engine/animation/KeyRowTemplates.h"

namespace BoolKeyRows
{
using namespace KeyRowTemplates;

bool ValueOf(const NiAnimKey& key)
{
    return static_cast<const NiBoolKey&>(key).m_bValue;
}

void InterpolateNone(float, const NiAnimKey*, const NiAnimKey*, void* result)
{
    *static_cast<bool*>(result) = false;
}

// u is the position between the two keys: 0.99 still gives key0, and 1.0 gives key1, so a switch
// takes effect exactly at its key's time.
void InterpolateStep(float u, const NiAnimKey* key0, const NiAnimKey* key1, void* result)
{
    *static_cast<bool*>(result) = u < 1.0f ? ValueOf(*key0) : ValueOf(*key1);
}

bool Equal(const NiAnimKey& a, const NiAnimKey& b)
{
    return a.m_fTime == b.m_fTime && ValueOf(a) == ValueOf(b);
}

void ReadKey(NiStream& stream, NiBoolKey& key)
{
    // Time first, then the state; WriteKey has to keep the same order.
    stream.Read(key.m_fTime);
    key.m_bValue = stream.ReadBool8();
}

void WriteKey(NiStream& stream, const NiBoolKey& key)
{
    stream.Write(key.m_fTime);
    stream.WriteBool8(key.m_bValue);
}

bool Insert(float time, NiAnimKey*& keys, std::uint32_t& count)
{
    std::uint32_t index = 0;
    return InsertKeyAt<NiBoolKey>(time, keys, count, index,
                                  [time](NiBoolKey& added, const NiAnimKey* old, std::uint32_t oldCount) {
                                      // The new key takes the state the old keys give at that
                                      // time, so inserting it leaves the result unchanged. With
                                      // false at 0 and true at 2, a key added at 1 becomes false.
                                      // With no old keys it is false.
                                      added.m_bValue =
                                          NiBoolKey::Evaluate(time, old, HOLDKEY, oldCount, sizeof(NiBoolKey));
                                  });
}

// Holds what both rows have in common. Interpolating, loading and saving differ by form and are
// set by the register functions.
KeyFunctionRow CommonRow()
{
    KeyFunctionRow row;
    row.m_pfnEqual = &Equal;
    row.m_pfnCreateArray = &CreateArray<NiBoolKey>;
    row.m_pfnDeleteArray = &DeleteArray<NiBoolKey>;
    row.m_pfnCopyKey = &CopyKey<NiBoolKey>;
    // The stride used to step through an array by bytes; it has to match the type that CreateArray
    // allocates.
    row.m_ucKeySize = sizeof(NiBoolKey);
    return row;
}
} // namespace BoolKeyRows

bool NiBoolKey::Evaluate(float t, const NiAnimKey* keys, KeyForm type, std::uint32_t count, std::uint8_t keySize)
{
    // The final false is the answer when there are no keys. This form keeps no index between
    // calls, which suits single queries such as the one in Insert.
    return KeyRowTemplates::EvaluateKeysOnce<bool, &BoolKeyRows::ValueOf>(BOOLCONTENT, t, keys, type, count, keySize,
                                                                          false);
}

bool NiBoolKey::EvaluateFrom(float t, const NiAnimKey* keys, KeyForm type, std::uint32_t count,
                             std::uint32_t& lastIndex, std::uint8_t keySize)
{
    // The caller keeps lastIndex between calls, so that the next search can begin where this one
    // ended.
    return KeyRowTemplates::EvaluateKeys<bool, &BoolKeyRows::ValueOf>(BOOLCONTENT, t, keys, type, count, lastIndex,
                                                                      keySize, false);
}

bool RegisterBoolKeyFunctions()
{
    using namespace BoolKeyRows;
    KeyFunctionRow row = CommonRow();
    row.m_pfnInterpolate = &InterpolateNone;
    // A row without keys has nothing in the stream, so loading and saving do nothing and no insert
    // function is set.
    row.m_pfnLoad = &LoadNothing;
    row.m_pfnSave = &SaveNothing;
    return KeyFunctionTables::FillOnce(BOOLCONTENT, NOKEY, row);
}

bool RegisterStepBoolKeyFunctions()
{
    using namespace BoolKeyRows;
    KeyFunctionRow row = CommonRow();
    row.m_pfnInterpolate = &InterpolateStep;
    row.m_pfnInsert = &Insert;
    row.m_pfnLoad = &LoadArray<NiBoolKey, &ReadKey>;
    row.m_pfnSave = &SaveArray<NiBoolKey, &WriteKey>;
    return KeyFunctionTables::FillOnce(BOOLCONTENT, HOLDKEY, row);
}
