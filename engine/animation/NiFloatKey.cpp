/*
 * Provides the arithmetic, comparison, insertion and streaming of float keys and registers them,
 * one row of function pointers for each key form. Generic key code works with NiAnimKey pointers,
 * so the functions here cast to the record type their row was registered with; a row that mixes
 * forms would read the wrong fields. NiFloatKey's evaluation goes through shared templates that
 * are told the content kind and form, and the insert functions call it in turn to sample the old
 * curve. The register functions must therefore have run before keys are evaluated or inserted.
 */
#include "engine/animation/NiFloatKey.h"

#include "engine/animation/KeyRowTemplates.h"

namespace FloatKeyRows
{
using namespace KeyRowTemplates;

float ValueOf(const NiAnimKey& key)
{
    return static_cast<const NiFloatKey&>(key).m_fValue;
}

// u is the position within the segment, 0 at key0 and 1 at key1. Values 2 and 6 at u = 0.25 give
// 3.
void InterpolateLinear(float u, const NiAnimKey* key0, const NiAnimKey* key1, void* result)
{
    *static_cast<float*>(result) = LerpFloat(u, ValueOf(*key0), ValueOf(*key1));
}

// Holds the first key until the segment's very end: values 5 and 8 give 5 at u = 0.99 and 8 at u =
// 1.
void InterpolateStep(float u, const NiAnimKey* key0, const NiAnimKey* key1, void* result)
{
    *static_cast<float*>(result) = u < 1.0f ? ValueOf(*key0) : ValueOf(*key1);
}

// A segment is shaped by the tangent leaving its first key and the one arriving at its second; the
// other two tangents belong to the neighbouring segments.
void InterpolateBezier(float u, const NiAnimKey* key0, const NiAnimKey* key1, void* result)
{
    const auto* k0 = static_cast<const NiBezFloatKey*>(key0);
    const auto* k1 = static_cast<const NiBezFloatKey*>(key1);
    *static_cast<float*>(result) = HermiteFloat(u, k0->m_fValue, k0->m_fOutTangent, k1->m_fValue, k1->m_fInTangent);
}

// Uses the derivatives that FillTCB stored, so it gives stale curves if a value, time or parameter
// changes without a refill.
void InterpolateTCB(float u, const NiAnimKey* key0, const NiAnimKey* key1, void* result)
{
    const auto* k0 = static_cast<const NiTCBFloatKey*>(key0);
    const auto* k1 = static_cast<const NiTCBFloatKey*>(key1);
    *static_cast<float*>(result) =
        HermiteFloat(u, k0->m_fValue, k0->m_fOutDerivative, k1->m_fValue, k1->m_fInDerivative);
}

// Exact comparison, so keys that differ by rounding count as different.
bool EqualPlain(const NiAnimKey& a, const NiAnimKey& b)
{
    return a.m_fTime == b.m_fTime && ValueOf(a) == ValueOf(b);
}

bool EqualBezier(const NiAnimKey& a, const NiAnimKey& b)
{
    const auto& k0 = static_cast<const NiBezFloatKey&>(a);
    const auto& k1 = static_cast<const NiBezFloatKey&>(b);
    return EqualPlain(a, b) && k0.m_fInTangent == k1.m_fInTangent && k0.m_fOutTangent == k1.m_fOutTangent;
}

// The derivatives are left out: they follow from the times, values and parameters, so two arrays
// that match key by key in those have the same ones.
bool EqualTCB(const NiAnimKey& a, const NiAnimKey& b)
{
    const auto& k0 = static_cast<const NiTCBFloatKey&>(a);
    const auto& k1 = static_cast<const NiTCBFloatKey&>(b);
    return EqualPlain(a, b) && k0.m_fTension == k1.m_fTension && k0.m_fContinuity == k1.m_fContinuity &&
           k0.m_fBias == k1.m_fBias;
}

// The Kochanek-Bartels derivatives; the end keys see a mirrored neighbour one time unit away.
void FillTCB(NiAnimKey* keys, std::uint32_t count, std::uint8_t)
{
    auto* records = static_cast<NiTCBFloatKey*>(keys);
    // A lone key has no segment, so it needs no derivatives, and records[1] below would not exist.
    if (count < 2)
    {
        return;
    }
    const std::uint32_t last = count - 1;
    for (std::uint32_t i = 0; i <= last; ++i)
    {
        NiTCBFloatKey& key = records[i];
        const float value = key.m_fValue;
        float previous;
        float next;
        float previousSpan = 1.0f;
        float nextSpan = 1.0f;
        if (i == 0)
        {
            next = records[1].m_fValue;
            // Mirroring makes the incoming and outgoing differences equal. End values 1 and 4 put
            // the missing neighbour at -2, so both differences are 3, and with zero parameters
            // both derivatives are 3. The spans stay 1, which makes both shares 1.
            previous = 2.0f * value - next;
        }
        else if (i == last)
        {
            previous = records[last - 1].m_fValue;
            next = 2.0f * value - previous;
        }
        else
        {
            previous = records[i - 1].m_fValue;
            next = records[i + 1].m_fValue;
            previousSpan = key.m_fTime - records[i - 1].m_fTime;
            nextSpan = records[i + 1].m_fTime - key.m_fTime;
        }
        // Tension scales both derivatives: at 0 the factor is 0.5, a plain average of the two
        // differences, and at 1 it is 0, which flattens the curve at the key.
        const float g = (1.0f - key.m_fTension) * 0.5f;
        const float c = key.m_fContinuity;
        const float b = key.m_fBias;
        const float incoming = value - previous;
        const float outgoing = next - value;
        // Both neighbours at the key's own time (a damaged file) would give 0 / 0: such a key is
        // treated as lying midway.
        const float spans = previousSpan + nextSpan;
        // The shares correct for uneven spacing, since the derivatives are measured per segment
        // and not per time unit. Keys at times 0, 1, 3 with values 0, 1, 3 and zero parameters
        // give the middle key shares of 2/3 and 4/3; the averaged difference 1.5 becomes 1 coming
        // in and 2 going out, the exact rise of each segment on that straight line.
        const float inShare = spans != 0.0f ? 2.0f * previousSpan / spans : 1.0f;
        const float outShare = spans != 0.0f ? 2.0f * nextSpan / spans : 1.0f;
        key.m_fInDerivative =
            (g * (1.0f - c) * (1.0f + b) * incoming + g * (1.0f + c) * (1.0f - b) * outgoing) * inShare;
        // The signs on continuity are swapped against the incoming formula, so a nonzero
        // continuity makes the two derivatives differ and puts a corner at the key.
        key.m_fOutDerivative =
            (g * (1.0f + c) * (1.0f + b) * incoming + g * (1.0f - c) * (1.0f - b) * outgoing) * outShare;
    }
}

// The base of the three readers. Time comes before value, and WritePlain must keep the same order.
void ReadPlain(NiStream& stream, NiFloatKey& key)
{
    stream.Read(key.m_fTime);
    stream.Read(key.m_fValue);
}

void WritePlain(NiStream& stream, const NiFloatKey& key)
{
    stream.Write(key.m_fTime);
    stream.Write(key.m_fValue);
}

void ReadBezier(NiStream& stream, NiBezFloatKey& key)
{
    ReadPlain(stream, key);
    stream.Read(key.m_fInTangent);
    stream.Read(key.m_fOutTangent);
}

void WriteBezier(NiStream& stream, const NiBezFloatKey& key)
{
    WritePlain(stream, key);
    stream.Write(key.m_fInTangent);
    stream.Write(key.m_fOutTangent);
}

// The TCB parameters follow the plain part; the derivatives can be rebuilt from them by FillTCB.
void ReadTCB(NiStream& stream, NiTCBFloatKey& key)
{
    ReadPlain(stream, key);
    ReadTCBParameters(stream, key);
}

void WriteTCB(NiStream& stream, const NiTCBFloatKey& key)
{
    WritePlain(stream, key);
    WriteTCBParameters(stream, key);
}

// Serves each form whose new key needs only a value. Form decides how the old keys are sampled: a
// key added at time 1 between (0, 0) and (2, 4) gets 2 for linear keys and 0 for step keys.
template <KeyForm Form, class Key> bool InsertPlain(float time, NiAnimKey*& keys, std::uint32_t& count)
{
    std::uint32_t index = 0;
    // The callback samples the old array and old count, so the new key's unset value has no part
    // in its own result.
    return InsertKeyAt<Key>(time, keys, count, index,
                            [time](Key& added, const NiAnimKey* old, std::uint32_t oldCount)
                            { added.m_fValue = NiFloatKey::Evaluate(time, old, Form, oldCount, sizeof(Key)); });
}

bool InsertBezier(float time, NiAnimKey*& keys, std::uint32_t& count)
{
    std::uint32_t index = 0;
    if (!InsertKeyAt<NiBezFloatKey>(time, keys, count, index,
                                    [time](NiBezFloatKey& added, const NiAnimKey* old, std::uint32_t oldCount) {
                                        added.m_fValue =
                                            NiFloatKey::Evaluate(time, old, BEZKEY, oldCount, sizeof(NiBezFloatKey));
                                    }))
    {
        return false;
    }
    // Fetched after the insertion, because InsertKeyAt takes keys by reference and may have put a
    // new array there.
    auto* records = static_cast<NiBezFloatKey*>(keys);
    // Only a key with neighbours on both sides cuts a segment in two. A key added at either end
    // has no curve to split.
    if (index > 0 && index + 1 < count)
    {
        NiBezFloatKey& before = records[index - 1];
        NiBezFloatKey& added = records[index];
        NiBezFloatKey& after = records[index + 1];
        // Hermite tangents are scaled to the length of their segment, so the two shorter pieces
        // need tangents of their own to follow the old curve.
        SplitHermiteTangents(before.m_fValue, before.m_fTime, before.m_fOutTangent, after.m_fValue, after.m_fTime,
                             after.m_fInTangent, time, added.m_fInTangent, added.m_fOutTangent);
    }
    return true;
}

bool InsertTCB(float time, NiAnimKey*& keys, std::uint32_t& count)
{
    if (!InsertPlain<TCBKEY, NiTCBFloatKey>(time, keys, count))
    {
        return false;
    }
    // The whole array is refilled, because the new key changes the differences and spans that its
    // neighbours' derivatives were computed from.
    FillTCB(keys, count, sizeof(NiTCBFloatKey));
    return true;
}

// Sets what depends on the record type alone; the register functions add what depends on the form.
// The size is the stride used to step through an array and must match the type of the other
// functions in the row.
template <class Key> KeyFunctionRow CommonRow()
{
    KeyFunctionRow row;
    row.m_pfnCreateArray = &CreateArray<Key>;
    row.m_pfnDeleteArray = &DeleteArray<Key>;
    row.m_pfnCopyKey = &CopyKey<Key>;
    row.m_ucKeySize = sizeof(Key);
    return row;
}
} // namespace FloatKeyRows

// For single lookups with no index to keep; the last argument is the result when there are no
// keys.
float NiFloatKey::Evaluate(float t, const NiAnimKey* keys, KeyForm type, std::uint32_t count, std::uint8_t keySize)
{
    return KeyRowTemplates::EvaluateKeysOnce<float, &FloatKeyRows::ValueOf>(FLOATCONTENT, t, keys, type, count, keySize,
                                                                            0.0f);
}

// lastIndex belongs to one key array. A caller that changes the keys should set it back to 0, as
// NiFloatInterpolator does.
float NiFloatKey::EvaluateFrom(float t, const NiAnimKey* keys, KeyForm type, std::uint32_t count,
                               std::uint32_t& lastIndex, std::uint8_t keySize)
{
    return KeyRowTemplates::EvaluateKeys<float, &FloatKeyRows::ValueOf>(FLOATCONTENT, t, keys, type, count, lastIndex,
                                                                        keySize, 0.0f);
}

bool RegisterFloatKeyFunctions()
{
    using namespace FloatKeyRows;
    // Rows without keys get no interpolation or insertion, and loading and saving touch nothing.
    KeyFunctionRow row = CommonRow<NiFloatKey>();
    row.m_pfnEqual = &EqualPlain;
    row.m_pfnLoad = &LoadNothing;
    row.m_pfnSave = &SaveNothing;
    return KeyFunctionTables::FillOnce(FLOATCONTENT, NOKEY, row);
}

bool RegisterLinFloatKeyFunctions()
{
    using namespace FloatKeyRows;
    KeyFunctionRow row = CommonRow<NiFloatKey>();
    row.m_pfnInterpolate = &InterpolateLinear;
    row.m_pfnEqual = &EqualPlain;
    row.m_pfnInsert = &InsertPlain<LINKEY, NiFloatKey>;
    row.m_pfnLoad = &LoadArray<NiFloatKey, &ReadPlain>;
    row.m_pfnSave = &SaveArray<NiFloatKey, &WritePlain>;
    return KeyFunctionTables::FillOnce(FLOATCONTENT, LINKEY, row);
}

bool RegisterBezFloatKeyFunctions()
{
    using namespace FloatKeyRows;
    KeyFunctionRow row = CommonRow<NiBezFloatKey>();
    row.m_pfnInterpolate = &InterpolateBezier;
    row.m_pfnEqual = &EqualBezier;
    row.m_pfnInsert = &InsertBezier;
    row.m_pfnLoad = &LoadArray<NiBezFloatKey, &ReadBezier>;
    row.m_pfnSave = &SaveArray<NiBezFloatKey, &WriteBezier>;
    return KeyFunctionTables::FillOnce(FLOATCONTENT, BEZKEY, row);
}

bool RegisterTCBFloatKeyFunctions()
{
    using namespace FloatKeyRows;
    KeyFunctionRow row = CommonRow<NiTCBFloatKey>();
    row.m_pfnInterpolate = &InterpolateTCB;
    row.m_pfnEqual = &EqualTCB;
    // Of the float rows only this one has a derived step, as only TCB keys store computed fields.
    row.m_pfnFillDerived = &FillTCB;
    row.m_pfnInsert = &InsertTCB;
    row.m_pfnLoad = &LoadArray<NiTCBFloatKey, &ReadTCB>;
    row.m_pfnSave = &SaveArray<NiTCBFloatKey, &WriteTCB>;
    return KeyFunctionTables::FillOnce(FLOATCONTENT, TCBKEY, row);
}

bool RegisterStepFloatKeyFunctions()
{
    using namespace FloatKeyRows;
    // Step keys share the record and stream layout of linear keys; only the interpolation and the
    // form used when sampling for an insertion differ.
    KeyFunctionRow row = CommonRow<NiFloatKey>();
    row.m_pfnInterpolate = &InterpolateStep;
    row.m_pfnEqual = &EqualPlain;
    row.m_pfnInsert = &InsertPlain<HOLDKEY, NiFloatKey>;
    row.m_pfnLoad = &LoadArray<NiFloatKey, &ReadPlain>;
    row.m_pfnSave = &SaveArray<NiFloatKey, &WritePlain>;
    return KeyFunctionTables::FillOnce(FLOATCONTENT, HOLDKEY, row);
}
