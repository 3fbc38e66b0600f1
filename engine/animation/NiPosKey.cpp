/*
 * Evaluates, compares, inserts, loads and saves position keys of each form. The functions for one
 * form are gathered in a KeyFunctionRow, and the Register functions put these rows into
 * KeyFunctionTables, where CurvatureFrame looks them up by content and form. Bezier and TCB keys
 * share one cubic, whose coefficients are stored in the key that starts the segment. They are
 * derived data: after a change of value, tangent or time the form's fill function has to run
 * before the curve is evaluated again.
 */
#include "engine/animation/NiPosKey.h"

#include "engine/animation/KeyRowTemplates.h"

#include <cmath>

namespace PosKeyRows
{
using namespace KeyRowTemplates;

// The samples per segment of the maximum curvature; the step is computed once.
constexpr std::uint32_t CurvatureSamples = 20;
// With 20 steps this is 0.05, and the loop that uses it runs from 0 to 20 inclusive, so a segment
// gets 21 samples with both ends among them.
const float CurvatureStep = 1.0f / static_cast<float>(CurvatureSamples);

NiPoint3 ValueOf(const NiAnimKey& key)
{
    return static_cast<const NiPosKey&>(key).m_kValue;
}

NiPoint3& Out(void* result)
{
    return *static_cast<NiPoint3*>(result);
}

void InterpolateNone(float, const NiAnimKey*, const NiAnimKey*, void* result)
{
    // Ignores its inputs and writes a zero point, which lets it also serve as the derivative of
    // forms whose derivative vanishes.
    Out(result) = NiPoint3::ZERO;
}

float CurvatureNone(const NiAnimKey*, std::uint32_t)
{
    return 0.0f;
}

NiPoint3 LinearValue(float u, const NiAnimKey* key0, const NiAnimKey* key1)
{
    const NiPoint3 a = ValueOf(*key0);
    const NiPoint3 b = ValueOf(*key1);
    // Weighting both ends, instead of adding a scaled difference, gives exactly b at u = 1 for
    // finite values. Between x = 0 and x = 8, u = 0.25 gives 0.25 * 8 + 0.75 * 0 = 2.
    const float v = 1.0f - u;
    return NiPoint3(u * b.x + v * a.x, u * b.y + v * a.y, u * b.z + v * a.z);
}

void InterpolateLinear(float u, const NiAnimKey* key0, const NiAnimKey* key1, void* result)
{
    Out(result) = LinearValue(u, key0, key1);
}

void LinearFirstDerivative(float, const NiAnimKey* key0, const NiAnimKey* key1, void* result)
{
    // The derivative is taken over u, not over time. Keys at x = 0 and x = 6 that lie 2 time units
    // apart give 6, not 3.
    Out(result) = ValueOf(*key1) - ValueOf(*key0);
}

void InterpolateStep(float u, const NiAnimKey* key0, const NiAnimKey* key1, void* result)
{
    // The first key holds for the whole segment, so u = 0.99 still gives key0; only u = 1 moves on
    // to key1.
    Out(result) = u < 1.0f ? ValueOf(*key0) : ValueOf(*key1);
}

// The reverse of the linear form.
void StepFirstDerivative(float, const NiAnimKey* key0, const NiAnimKey* key1, void* result)
{
    Out(result) = ValueOf(*key0) - ValueOf(*key1);
}

// The cubic of a smooth segment: P + u (m + u (A + u B)), m the outgoing tangent.
struct CubicSegment
{
    NiPoint3 m_kStart;
    NiPoint3 m_kTangent;
    // A and B are the quadratic and cubic coefficients, copied from the key as FillCoefficients
    // left them.
    NiPoint3 m_kA;
    NiPoint3 m_kB;
};

CubicSegment SegmentOf(const NiAnimKey* key, KeyForm type)
{
    // The two records keep their leaving tangent under different names and in different layouts,
    // so the cast has to match the form. A form other than BEZKEY is read as a TCB record.
    if (type == BEZKEY)
    {
        const auto* k = static_cast<const NiBezPosKey*>(key);
        return {k->m_kValue, k->m_kOutTangent, k->m_kCoeffA, k->m_kCoeffB};
    }
    const auto* k = static_cast<const NiTCBPosKey*>(key);
    return {k->m_kValue, k->m_kOutDerivative, k->m_kCoeffA, k->m_kCoeffB};
}

template <KeyForm Form> void InterpolateCubic(float u, const NiAnimKey* key0, const NiAnimKey*, void* result)
{
    // The second key is not needed, because its value and arriving tangent are already worked into
    // A and B of the first.
    const CubicSegment s = SegmentOf(key0, Form);
    Out(result) = s.m_kStart + u * (s.m_kTangent + u * (s.m_kA + u * s.m_kB));
}

template <KeyForm Form> void CubicFirstDerivative(float u, const NiAnimKey* key0, const NiAnimKey*, void* result)
{
    const CubicSegment s = SegmentOf(key0, Form);
    // For a rise of 1 with flat tangents, A = 3 and B = -2, so the middle of the segment gives 0.5
    // * (6 - 3) = 1.5.
    Out(result) = s.m_kTangent + u * (2.0f * s.m_kA + (3.0f * u) * s.m_kB);
}

template <KeyForm Form> void CubicSecondDerivative(float u, const NiAnimKey* key0, const NiAnimKey*, void* result)
{
    const CubicSegment s = SegmentOf(key0, Form);
    Out(result) = 2.0f * s.m_kA + (6.0f * u) * s.m_kB;
}

// Searches by sampling, so the result is the largest value found among the samples and a sharper
// peak between two of them goes unnoticed. Fewer than two keys have no segment and give 0.
template <class Key, KeyForm Form> float CubicMaxCurvature(const NiAnimKey* keys, std::uint32_t count)
{
    const auto* records = static_cast<const Key*>(keys);
    float maximum = 0.0f;
    for (std::uint32_t i = 0; i + 1 < count; ++i)
    {
        for (std::uint32_t k = 0; k <= CurvatureSamples; ++k)
        {
            const float u = static_cast<float>(k) * CurvatureStep;
            NiPoint3 first;
            NiPoint3 second;
            CubicFirstDerivative<Form>(u, &records[i], &records[i + 1], &first);
            CubicSecondDerivative<Form>(u, &records[i], &records[i + 1], &second);
            // Where the first derivative is zero this is 0 / 0. The resulting NaN fails the
            // comparison below, so such a sample leaves the maximum alone.
            const float curvature = first.Cross(second).Length() / first.SqrLength();
            if (curvature > maximum)
            {
                maximum = curvature;
            }
        }
    }
    return maximum;
}

// A and B of each segment from its end points and the tangents leaving the first key and
// arriving at the second.
template <class Key, NiPoint3 Key::*OutTangent, NiPoint3 Key::*InTangent>
void FillCoefficients(Key* records, std::uint32_t count)
{
    // The last key starts no segment, so its A and B are not written.
    for (std::uint32_t i = 0; i + 1 < count; ++i)
    {
        Key& key = records[i];
        const NiPoint3 d = records[i + 1].m_kValue - key.m_kValue;
        const NiPoint3& o = key.*OutTangent;
        const NiPoint3& n = records[i + 1].*InTangent;
        // Chosen so that the cubic reaches the second key at u = 1 and arrives there with slope n.
        // With d = 1 and both tangents 0, A = 3 and B = -2: u = 1 gives 3 - 2 = 1, and u = 0.5
        // gives 0.75 - 0.25 = 0.5.
        key.m_kCoeffA = 3.0f * d - (n + 2.0f * o);
        key.m_kCoeffB = (n + o) - 2.0f * d;
    }
}

void FillBezier(NiAnimKey* keys, std::uint32_t count, std::uint8_t)
{
    FillCoefficients<NiBezPosKey, &NiBezPosKey::m_kOutTangent, &NiBezPosKey::m_kInTangent>(
        static_cast<NiBezPosKey*>(keys), count);
}

// The Kochanek-Bartels derivatives; the end keys see a mirrored neighbour one time unit away.
void FillTCB(NiAnimKey* keys, std::uint32_t count, std::uint8_t)
{
    auto* records = static_cast<NiTCBPosKey*>(keys);
    // A single key has no neighbour to take a direction from, and records[1] below would lie
    // outside the array.
    if (count < 2)
    {
        return;
    }
    const std::uint32_t last = count - 1;
    for (std::uint32_t i = 0; i <= last; ++i)
    {
        NiTCBPosKey& key = records[i];
        const NiPoint3 value = key.m_kValue;
        NiPoint3 previous;
        NiPoint3 next;
        float previousSpan = 1.0f;
        float nextSpan = 1.0f;
        if (i == 0)
        {
            next = records[1].m_kValue;
            // Mirroring makes the incoming and outgoing differences equal, so with tension,
            // continuity and bias at 0 the end tangent is simply the chord to the one real
            // neighbour.
            previous = 2.0f * value - next;
        }
        else if (i == last)
        {
            previous = records[last - 1].m_kValue;
            next = 2.0f * value - previous;
        }
        else
        {
            previous = records[i - 1].m_kValue;
            next = records[i + 1].m_kValue;
            previousSpan = key.m_fTime - records[i - 1].m_fTime;
            nextSpan = records[i + 1].m_fTime - key.m_fTime;
        }
        // The half makes neutral parameters average the two chords. A tension of 1 makes g zero,
        // so both derivatives vanish and the curve comes to rest at the key.
        const float g = (1.0f - key.m_fTension) * 0.5f;
        const float c = key.m_fContinuity;
        const float b = key.m_fBias;
        const NiPoint3 incoming = value - previous;
        const NiPoint3 outgoing = next - value;
        // Both neighbours at the key's own time (a damaged file) would give 0 / 0: such a key is
        // treated as lying midway.
        const float spans = previousSpan + nextSpan;
        // Scales each derivative to the length of its own segment, because u runs from 0 to 1
        // however long the segment lasts. Keys at times 0, 1 and 4 with x = 0, 1 and 4 give the
        // middle key shares of 0.5 and 1.5. The neutral average of the chords 1 and 3 is 2, so the
        // derivatives become 1 and 3, which is the same speed per time unit on both sides.
        const float inShare = spans != 0.0f ? 2.0f * previousSpan / spans : 1.0f;
        const float outShare = spans != 0.0f ? 2.0f * nextSpan / spans : 1.0f;
        key.m_kInDerivative =
            (g * (1.0f - c) * (1.0f + b) * incoming + g * (1.0f + c) * (1.0f - b) * outgoing) * inShare;
        key.m_kOutDerivative =
            (g * (1.0f + c) * (1.0f + b) * incoming + g * (1.0f - c) * (1.0f - b) * outgoing) * outShare;
    }
    // Runs after the loop, since each segment also needs the incoming derivative of the key that
    // follows it.
    FillCoefficients<NiTCBPosKey, &NiTCBPosKey::m_kOutDerivative, &NiTCBPosKey::m_kInDerivative>(records, count);
}

bool EqualPlain(const NiAnimKey& a, const NiAnimKey& b)
{
    // Times and values are compared exactly, without a tolerance.
    return a.m_fTime == b.m_fTime && ValueOf(a) == ValueOf(b);
}

bool EqualBezier(const NiAnimKey& a, const NiAnimKey& b)
{
    const auto& k0 = static_cast<const NiBezPosKey&>(a);
    const auto& k1 = static_cast<const NiBezPosKey&>(b);
    // A and B are left out because FillBezier derives them from the values and tangents compared
    // here.
    return EqualPlain(a, b) && k0.m_kInTangent == k1.m_kInTangent && k0.m_kOutTangent == k1.m_kOutTangent;
}

bool EqualTCB(const NiAnimKey& a, const NiAnimKey& b)
{
    const auto& k0 = static_cast<const NiTCBPosKey&>(a);
    const auto& k1 = static_cast<const NiTCBPosKey&>(b);
    return EqualPlain(a, b) && k0.m_fTension == k1.m_fTension && k0.m_fContinuity == k1.m_fContinuity &&
           k0.m_fBias == k1.m_fBias && k0.m_kInDerivative == k1.m_kInDerivative &&
           k0.m_kOutDerivative == k1.m_kOutDerivative && k0.m_kCoeffA == k1.m_kCoeffA && k0.m_kCoeffB == k1.m_kCoeffB;
}

void ReadPoint(NiStream& stream, NiPoint3& point)
{
    stream.Read(point.x);
    stream.Read(point.y);
    stream.Read(point.z);
}

void WritePoint(NiStream& stream, const NiPoint3& point)
{
    stream.Write(point.x);
    stream.Write(point.y);
    stream.Write(point.z);
}

void ReadPlain(NiStream& stream, NiPosKey& key)
{
    stream.Read(key.m_fTime);
    ReadPoint(stream, key.m_kValue);
}

void WritePlain(NiStream& stream, const NiPosKey& key)
{
    stream.Write(key.m_fTime);
    WritePoint(stream, key.m_kValue);
}

void ReadBezier(NiStream& stream, NiBezPosKey& key)
{
    ReadPlain(stream, key);
    // Incoming tangent first, then outgoing, as WriteBezier stores them. The coefficients are not
    // in the stream and have to come from FillBezier.
    ReadPoint(stream, key.m_kInTangent);
    ReadPoint(stream, key.m_kOutTangent);
}

void WriteBezier(NiStream& stream, const NiBezPosKey& key)
{
    WritePlain(stream, key);
    WritePoint(stream, key.m_kInTangent);
    WritePoint(stream, key.m_kOutTangent);
}

void ReadTCB(NiStream& stream, NiTCBPosKey& key)
{
    ReadPlain(stream, key);
    ReadTCBParameters(stream, key);
}

void WriteTCB(NiStream& stream, const NiTCBPosKey& key)
{
    WritePlain(stream, key);
    WriteTCBParameters(stream, key);
}

template <KeyForm Form, class Key> bool InsertPlain(float time, NiAnimKey*& keys, std::uint32_t& count)
{
    std::uint32_t index = 0;
    // The new key's value is evaluated from the old array, so it lies on the curve as it was
    // before the insertion.
    return InsertKeyAt<Key>(time, keys, count, index,
                            [time](Key& added, const NiAnimKey* old, std::uint32_t oldCount)
                            { added.m_kValue = NiPosKey::Evaluate(time, old, Form, oldCount, sizeof(Key)); });
}

bool InsertBezier(float time, NiAnimKey*& keys, std::uint32_t& count)
{
    std::uint32_t index = 0;
    if (!InsertKeyAt<NiBezPosKey>(time, keys, count, index,
                                  [time](NiBezPosKey& added, const NiAnimKey* old, std::uint32_t oldCount) {
                                      added.m_kValue =
                                          NiPosKey::Evaluate(time, old, BEZKEY, oldCount, sizeof(NiBezPosKey));
                                  }))
    {
        return false;
    }
    auto* records = static_cast<NiBezPosKey*>(keys);
    // Tangents are split only when the new key falls between two others. At either end there is no
    // existing segment to divide.
    if (index > 0 && index + 1 < count)
    {
        NiBezPosKey& before = records[index - 1];
        NiBezPosKey& added = records[index];
        NiBezPosKey& after = records[index + 1];
        // The split works on single floats, so it is run once each for x, y and z through member
        // pointers.
        float NiPoint3::*const components[] = {&NiPoint3::x, &NiPoint3::y, &NiPoint3::z};
        for (float NiPoint3::*c : components)
        {
            SplitHermiteTangents(before.m_kValue.*c, before.m_fTime, before.m_kOutTangent.*c, after.m_kValue.*c,
                                 after.m_fTime, after.m_kInTangent.*c, time, added.m_kInTangent.*c,
                                 added.m_kOutTangent.*c);
        }
    }
    // The new key has no coefficients yet and the segments beside it have changed, so A and B are
    // computed again for the whole array.
    FillBezier(keys, count, sizeof(NiBezPosKey));
    return true;
}

bool InsertTCB(float time, NiAnimKey*& keys, std::uint32_t& count)
{
    if (!InsertPlain<TCBKEY, NiTCBPosKey>(time, keys, count))
    {
        return false;
    }
    // A new key changes the neighbours and spans that the derivatives around it depend on, so
    // these are rebuilt as well as the coefficients.
    FillTCB(keys, count, sizeof(NiTCBPosKey));
    return true;
}

template <class Key> KeyFunctionRow CommonRow()
{
    KeyFunctionRow row;
    row.m_pfnCreateArray = &CreateArray<Key>;
    row.m_pfnDeleteArray = &DeleteArray<Key>;
    row.m_pfnCopyKey = &CopyKey<Key>;
    // Key sizes are passed around as std::uint8_t, so a record must not grow beyond 255 bytes.
    row.m_ucKeySize = sizeof(Key);
    return row;
}
} // namespace PosKeyRows

NiPoint3 NiPosKey::Evaluate(float t, const NiAnimKey* keys, KeyForm type, std::uint32_t count, std::uint8_t keySize)
{
    // Starts without a remembered index, which suits single lookups; EvaluateFrom is meant for
    // repeated ones. The zero point is handed over as the fallback value.
    return KeyRowTemplates::EvaluateKeysOnce<NiPoint3, &PosKeyRows::ValueOf>(POSCONTENT, t, keys, type, count, keySize,
                                                                             NiPoint3::ZERO);
}

// lastIndex is read and updated to carry the search position from one call to the next. The caller
// keeps it and has to reset it when the array changes, as NiPoint3Interpolator does.
NiPoint3 NiPosKey::EvaluateFrom(float t, const NiAnimKey* keys, KeyForm type, std::uint32_t count,
                                std::uint32_t& lastIndex, std::uint8_t keySize)
{
    if (type == LINKEY)
    {
        // The form sampled clips use, once per bone and frame: the row's step inline, not called.
        return KeyRowTemplates::EvaluateKeysWith<NiPoint3, &PosKeyRows::ValueOf>(
            POSCONTENT, t, keys, type, count, lastIndex, keySize, NiPoint3::ZERO,
            [](float u, const NiAnimKey* key0, const NiAnimKey* key1, const KeyFunctionRow&)
            { return PosKeyRows::LinearValue(u, key0, key1); });
    }
    return KeyRowTemplates::EvaluateKeys<NiPoint3, &PosKeyRows::ValueOf>(POSCONTENT, t, keys, type, count, lastIndex,
                                                                         keySize, NiPoint3::ZERO);
}

void NiPosKey::CurvatureFrame(float u, const NiAnimKey* key0, const NiAnimKey* key1, KeyForm type, NiPoint3& tangent,
                              NiPoint3& normal, NiPoint3& binormal, float& curvature)
{
    NiPoint3 first;
    NiPoint3 second;
    const KeyFunctionRow* row = KeyFunctionTables::Find(POSCONTENT, type);
    // Both derivatives have to be present, as a row may leave function pointers unset.
    if (row && row->m_pfnFirstDerivative && row->m_pfnSecondDerivative)
    {
        row->m_pfnFirstDerivative(u, key0, key1, &first);
        row->m_pfnSecondDerivative(u, key0, key1, &second);
    }
    const float speedSquared = first.SqrLength();
    // The negated test also sends a NaN into this branch, which a plain comparison with <= 0 would
    // let through.
    if (!(speedSquared > 0.0f))
    {
        // The curve stands still here (two keys at one place, say) and has no direction: the X
        // axis stands in for the tangent rather than 0 / 0.
        tangent = NiPoint3(1.0f, 0.0f, 0.0f);
        curvature = 0.0f;
    }
    else
    {
        tangent = first * (1.0f / std::sqrt(speedSquared));
        curvature = first.Cross(second).Length() / speedSquared;
    }
    if (std::fabs(curvature) > 0.000001f)
    {
        // Takes from the second derivative its part along the first, scaled by the squared speed
        // to avoid a division. With first = (2, 0, 0) and second = (1, 3, 0) this is (4, 12, 0) -
        // (4, 0, 0) = (0, 12, 0), at right angles to the curve.
        normal = second * speedSquared - first * (first * second);
    }
    else
    {
        curvature = 0.0f;
        // A straight stretch has no normal of its own, so a perpendicular is built from the
        // tangent. A tangent of (1, 0, 0) gives (0, -1, 0). One along Z would give a zero vector
        // here and takes the other form, where (0, 0, 1) also gives (0, -1, 0).
        if (std::fabs(tangent.x) > 0.000001f || std::fabs(tangent.y) > 0.000001f)
        {
            normal = NiPoint3(tangent.y, -tangent.x, 0.0f);
        }
        else
        {
            normal = NiPoint3(0.0f, -tangent.z, tangent.y);
        }
    }
    // The candidates above have different lengths, so the normal is brought to unit length before
    // the binormal is formed from it.
    Point3Unitize(normal);
    binormal = tangent.Cross(normal);
}

bool RegisterPosKeyFunctions()
{
    using namespace PosKeyRows;
    // The row for data without keys: it evaluates to zero, loads and saves nothing, and sets no
    // insert function.
    KeyFunctionRow row = CommonRow<NiPosKey>();
    row.m_pfnInterpolate = &InterpolateNone;
    row.m_pfnFirstDerivative = &InterpolateNone;
    row.m_pfnSecondDerivative = &InterpolateNone;
    row.m_pfnMaxCurvature = &CurvatureNone;
    row.m_pfnEqual = &EqualPlain;
    row.m_pfnLoad = &LoadNothing;
    row.m_pfnSave = &SaveNothing;
    return KeyFunctionTables::FillOnce(POSCONTENT, NOKEY, row);
}

bool RegisterLinPosKeyFunctions()
{
    using namespace PosKeyRows;
    KeyFunctionRow row = CommonRow<NiPosKey>();
    row.m_pfnInterpolate = &InterpolateLinear;
    row.m_pfnFirstDerivative = &LinearFirstDerivative;
    // A straight segment has no second derivative, so CurvatureFrame finds no curvature and builds
    // its normal from the tangent.
    row.m_pfnSecondDerivative = &InterpolateNone;
    row.m_pfnMaxCurvature = &CurvatureNone;
    row.m_pfnEqual = &EqualPlain;
    row.m_pfnInsert = &InsertPlain<LINKEY, NiPosKey>;
    row.m_pfnLoad = &LoadArray<NiPosKey, &ReadPlain>;
    row.m_pfnSave = &SaveArray<NiPosKey, &WritePlain>;
    return KeyFunctionTables::FillOnce(POSCONTENT, LINKEY, row);
}

bool RegisterBezPosKeyFunctions()
{
    using namespace PosKeyRows;
    KeyFunctionRow row = CommonRow<NiBezPosKey>();
    row.m_pfnInterpolate = &InterpolateCubic<BEZKEY>;
    row.m_pfnFirstDerivative = &CubicFirstDerivative<BEZKEY>;
    row.m_pfnSecondDerivative = &CubicSecondDerivative<BEZKEY>;
    row.m_pfnMaxCurvature = &CubicMaxCurvature<NiBezPosKey, BEZKEY>;
    row.m_pfnEqual = &EqualBezier;
    row.m_pfnFillDerived = &FillBezier;
    row.m_pfnInsert = &InsertBezier;
    row.m_pfnLoad = &LoadArray<NiBezPosKey, &ReadBezier>;
    row.m_pfnSave = &SaveArray<NiBezPosKey, &WriteBezier>;
    return KeyFunctionTables::FillOnce(POSCONTENT, BEZKEY, row);
}

bool RegisterTCBPosKeyFunctions()
{
    using namespace PosKeyRows;
    KeyFunctionRow row = CommonRow<NiTCBPosKey>();
    row.m_pfnInterpolate = &InterpolateCubic<TCBKEY>;
    row.m_pfnFirstDerivative = &CubicFirstDerivative<TCBKEY>;
    row.m_pfnSecondDerivative = &CubicSecondDerivative<TCBKEY>;
    row.m_pfnMaxCurvature = &CubicMaxCurvature<NiTCBPosKey, TCBKEY>;
    row.m_pfnEqual = &EqualTCB;
    // Only the Bezier and TCB rows set a fill function, because the plain records hold nothing
    // derived.
    row.m_pfnFillDerived = &FillTCB;
    row.m_pfnInsert = &InsertTCB;
    row.m_pfnLoad = &LoadArray<NiTCBPosKey, &ReadTCB>;
    row.m_pfnSave = &SaveArray<NiTCBPosKey, &WriteTCB>;
    return KeyFunctionTables::FillOnce(POSCONTENT, TCBKEY, row);
}

bool RegisterStepPosKeyFunctions()
{
    using namespace PosKeyRows;
    KeyFunctionRow row = CommonRow<NiPosKey>();
    row.m_pfnInterpolate = &InterpolateStep;
    row.m_pfnFirstDerivative = &StepFirstDerivative;
    row.m_pfnSecondDerivative = &InterpolateNone;
    row.m_pfnMaxCurvature = &CurvatureNone;
    row.m_pfnEqual = &EqualPlain;
    // Same records and stream layout as the linear row, but the form argument makes an inserted
    // key take the held value, not a blend.
    row.m_pfnInsert = &InsertPlain<HOLDKEY, NiPosKey>;
    row.m_pfnLoad = &LoadArray<NiPosKey, &ReadPlain>;
    row.m_pfnSave = &SaveArray<NiPosKey, &WritePlain>;
    return KeyFunctionTables::FillOnce(POSCONTENT, HOLDKEY, row);
}
