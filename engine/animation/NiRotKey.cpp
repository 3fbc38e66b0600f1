/*
 * Evaluates rotation curves and supplies the functions for each key form (blend, comparison,
 * derived values, insertion, load and save) that go into the ROTCONTENT rows of KeyFunctionTables.
 * Each Register function builds one row and hands it to FillOnce; NiRotKey::EvaluateFrom evaluates
 * by key form, with Euler and linear keys taking branches of their own. The fill functions must
 * run after key values, times or TCB parameters change and before the next blend, because the
 * Bezier and TCB blends read stored control quaternions and do not compute them.
 */
#include "engine/animation/NiRotKey.h"

#include "engine/animation/KeyRowTemplates.h"
#include "engine/animation/NiEulerRotKey.h"
#include "engine/main/math/QuaternionInline.h"

namespace RotKeyRows
{
using namespace KeyRowTemplates;

// w comes first, so this is no rotation. It is the fallback value handed to the evaluation
// templates and the result for Euler keys that cannot be evaluated.
const Quaternion Identity{1.0f, 0.0f, 0.0f, 0.0f};

// Works for plain, Bezier and TCB records alike, since the latter two derive from NiRotKey.
Quaternion ValueOf(const NiAnimKey& key)
{
    return static_cast<const NiRotKey&>(key).m_kQuat;
}

Quaternion& Out(void* result)
{
    return *static_cast<Quaternion*>(result);
}

// Reads neither the parameter nor the keys: the NOKEY form has no curve to follow.
void InterpolateNone(float, const NiAnimKey*, const NiAnimKey*, void* result)
{
    Out(result) = Identity;
}

// EvaluateFrom repeats this blend inline for LINKEY, so a change here has to be made there too, or
// the row and the direct path give different rotations.
void InterpolateLinear(float u, const NiAnimKey* key0, const NiAnimKey* key1, void* result)
{
    Out(result) = QuaternionInline::Blend(u, ValueOf(*key0), ValueOf(*key1));
}

void InterpolateStep(float u, const NiAnimKey* key0, const NiAnimKey* key1, void* result)
{
    // The first key holds for the whole interval: u = 0.99 still gives key0, and only u = 1 gives
    // key1.
    Out(result) = u < 1.0f ? ValueOf(*key0) : ValueOf(*key1);
}

void InterpolateBezier(float u, const NiAnimKey* key0, const NiAnimKey* key1, void* result)
{
    const auto* k0 = static_cast<const NiBezRotKey*>(key0);
    const auto* k1 = static_cast<const NiBezRotKey*>(key1);
    // Runs from key0 to key1, shaped by the one control quaternion each key has. A key uses the
    // same control for the interval before it and the one after it.
    Quaternion::Squad(Out(result), u, k0->m_kQuat, k0->m_kControl, k1->m_kControl, k1->m_kQuat);
}

void InterpolateTCB(float u, const NiAnimKey* key0, const NiAnimKey* key1, void* result)
{
    const auto* k0 = static_cast<const NiTCBRotKey*>(key0);
    const auto* k1 = static_cast<const NiTCBRotKey*>(key1);
    // Unlike a Bezier key, a TCB key has a control for each side: the interval leaves key0 by its
    // outgoing control and reaches key1 by its incoming one.
    Quaternion::Squad(Out(result), u, k0->m_kQuat, k0->m_kOutControl, k1->m_kInControl, k1->m_kQuat);
}

// Every quaternion onto its predecessor's hemisphere, so that blends take the short way; w kept
// inside [-1, 1] for the logarithms.
void AlignSigns(NiAnimKey* keys, std::uint32_t count, std::uint8_t keySize)
{
    // Runs forward because each key is compared with a predecessor that may just have been turned.
    // For w values 1, -1, 1 with x, y and z zero, the second key becomes 1, and the third,
    // compared with that new value, stays as it is.
    for (std::uint32_t i = 1; i < count; ++i)
    {
        // Steps by keySize, not by sizeof(NiRotKey), because this also runs over the larger Bezier
        // and TCB records.
        const Quaternion& previous = static_cast<const NiRotKey*>(NiAnimKey::At(keys, i - 1, keySize))->m_kQuat;
        Quaternion& current = static_cast<NiRotKey*>(NiAnimKey::At(keys, i, keySize))->m_kQuat;
        if (previous.Dot(current) < 0.0f)
        {
            // q and -q are the same rotation, so the sign can change without changing the pose at
            // the key.
            current = current.Negate();
        }
    }
    for (std::uint32_t i = 0; i < count; ++i)
    {
        Quaternion& q = static_cast<NiRotKey*>(NiAnimKey::At(keys, i, keySize))->m_kQuat;
        // Rounding can leave w at something like 1.0000001, which is outside the domain of an arc
        // cosine. Only w is changed; the quaternion is not normalized again.
        if (q.w > 1.0f)
        {
            q.w = 1.0f;
        }
        else if (q.w < -1.0f)
        {
            q.w = -1.0f;
        }
    }
}

// Computes each key's control quaternion from the key and its two neighbours, so moving one key
// also changes the controls beside it. The array must really hold NiBezRotKey records, as it is
// indexed by that type.
void FillBezier(NiAnimKey* keys, std::uint32_t count, std::uint8_t keySize)
{
    // A single key has no interval to shape, so its control and its value stay untouched.
    if (count < 2)
    {
        return;
    }
    // Must come before the loop: the controls are built from the neighbours' signs, and turning a
    // key afterwards would leave them on the wrong hemisphere.
    AlignSigns(keys, count, keySize);
    auto* records = static_cast<NiBezRotKey*>(keys);
    const std::uint32_t last = count - 1;
    for (std::uint32_t i = 0; i <= last; ++i)
    {
        // An end key stands in for its own missing neighbour: with three keys, key 0 uses keys 0,
        // 0, 1 and key 2 uses keys 1, 2, 2.
        const Quaternion& previous = records[i == 0 ? 0 : i - 1].m_kQuat;
        const Quaternion& next = records[i == last ? last : i + 1].m_kQuat;
        Quaternion::Intermediate(records[i].m_kControl, previous, records[i].m_kQuat, next);
    }
}

// Derives both control quaternions of each key from the rotations to its neighbours, weighted by
// key spacing, tension, continuity and bias. The array must really hold NiTCBRotKey records.
void FillTCB(NiAnimKey* keys, std::uint32_t count, std::uint8_t keySize)
{
    if (count < 2)
    {
        return;
    }
    AlignSigns(keys, count, keySize);
    auto* records = static_cast<NiTCBRotKey*>(keys);
    const std::uint32_t last = count - 1;
    for (std::uint32_t i = 0; i <= last; ++i)
    {
        NiTCBRotKey& key = records[i];
        const NiTCBRotKey& previous = records[i == 0 ? 0 : i - 1];
        const NiTCBRotKey& next = records[i == last ? last : i + 1];
        Quaternion logIncoming;
        Quaternion logOutgoing;
        // The conjugate of a unit quaternion is its inverse, so this is the logarithm of the
        // rotation from the previous key to this one. At the first key, previous is the key itself
        // and the logarithm is zero.
        Quaternion::Log(logIncoming, previous.m_kQuat.Conjugate().Multiply(key.m_kQuat));
        Quaternion::Log(logOutgoing, key.m_kQuat.Conjugate().Multiply(next.m_kQuat));
        // Neighbours at the key's own time (a damaged file) would give 0 / 0: the first key then
        // takes the whole span ahead of it, the last the whole span behind, any other half each.
        const float span = next.m_fTime - previous.m_fTime;
        const float tension = 1.0f - key.m_fTension;
        float e1 = 0.0f;
        float e2 = 0.0f;
        if (span != 0.0f)
        {
            // Shares the tension factor out by the time on each side. With keys at 0, 1 and 4 and
            // tension 0, the middle key gets e1 = 1/4 and e2 = 3/4; evenly spaced keys get 1/2
            // each. At the first key e1 is 0, at the last e2 is 0.
            e1 = tension * (key.m_fTime - previous.m_fTime) / span;
            e2 = tension * (next.m_fTime - key.m_fTime) / span;
        }
        else
        {
            const float behind = i == 0 ? 0.0f : i == last ? 1.0f : 0.5f;
            e1 = tension * behind;
            e2 = tension * (1.0f - behind);
        }
        const float c = key.m_fContinuity;
        const float b = key.m_fBias;
        // ta is the tangent used for the outgoing control and tb the one for the incoming control.
        // They differ in the time share and in the sign of continuity, so a nonzero continuity
        // makes a corner at the key, while bias shifts weight between the two logarithms.
        const Quaternion ta = ScaleQuaternion(e1 * (1.0f + c) * (1.0f + b), logIncoming)
                                  .Add(ScaleQuaternion(e1 * (1.0f - c) * (1.0f - b), logOutgoing));
        const Quaternion tb = ScaleQuaternion(e2 * (1.0f - c) * (1.0f + b), logIncoming)
                                  .Add(ScaleQuaternion(e2 * (1.0f + c) * (1.0f - b), logOutgoing));
        // With even spacing and all three parameters 0, ta and tb are both half the sum of the
        // logarithms. Both controls then become the key times exp((logIncoming - logOutgoing) /
        // 4), and the curve passes smoothly through the key.
        key.m_kOutControl = key.m_kQuat.Multiply(ExpOfPureQuaternion(ScaleQuaternion(0.5f, ta.Subtract(logOutgoing))));
        key.m_kInControl = key.m_kQuat.Multiply(ExpOfPureQuaternion(ScaleQuaternion(0.5f, logIncoming.Subtract(tb))));
    }
}

// Times are compared exactly, without a tolerance.
bool EqualPlain(const NiAnimKey& a, const NiAnimKey& b)
{
    return a.m_fTime == b.m_fTime && ValueOf(a) == ValueOf(b);
}

bool EqualBezier(const NiAnimKey& a, const NiAnimKey& b)
{
    return EqualPlain(a, b) &&
           static_cast<const NiBezRotKey&>(a).m_kControl == static_cast<const NiBezRotKey&>(b).m_kControl;
}

// Compares the derived controls as well, so two arrays with the same stored values match only when
// both are in the same filled state.
bool EqualTCB(const NiAnimKey& a, const NiAnimKey& b)
{
    const auto& k0 = static_cast<const NiTCBRotKey&>(a);
    const auto& k1 = static_cast<const NiTCBRotKey&>(b);
    return EqualPlain(a, b) && k0.m_fTension == k1.m_fTension && k0.m_fContinuity == k1.m_fContinuity &&
           k0.m_fBias == k1.m_fBias && k0.m_kOutControl == k1.m_kOutControl && k0.m_kInControl == k1.m_kInControl;
}

void ReadPlain(NiStream& stream, NiRotKey& key)
{
    stream.Read(key.m_fTime);
    key.m_kQuat.ReadFromStream(stream);
}

// The order time, w, x, y, z is the file layout and has to stay in step with what ReadPlain
// consumes.
void WritePlain(NiStream& stream, const NiRotKey& key)
{
    stream.Write(key.m_fTime);
    stream.Write(key.m_kQuat.w);
    stream.Write(key.m_kQuat.x);
    stream.Write(key.m_kQuat.y);
    stream.Write(key.m_kQuat.z);
}

// The control quaternion is not part of the file; FillBezier computes it from the neighbouring
// keys.
void ReadBezier(NiStream& stream, NiBezRotKey& key)
{
    ReadPlain(stream, key);
}

void WriteBezier(NiStream& stream, const NiBezRotKey& key)
{
    WritePlain(stream, key);
}

// The three parameters follow the quaternion in the file. The controls are not stored and come
// from FillTCB.
void ReadTCB(NiStream& stream, NiTCBRotKey& key)
{
    ReadPlain(stream, key);
    ReadTCBParameters(stream, key);
}

void WriteTCB(NiStream& stream, const NiTCBRotKey& key)
{
    WritePlain(stream, key);
    WriteTCBParameters(stream, key);
}

// Adds a key at the given time that takes its value from the existing curve, then derives the
// whole array again. Form and Key must belong together, since they choose the blend and the record
// size.
template <KeyForm Form, class Key, void (*Fill)(NiAnimKey*, std::uint32_t, std::uint8_t)>
bool InsertAndFill(float time, NiAnimKey*& keys, std::uint32_t& count)
{
    std::uint32_t index = 0;
    if (!InsertKeyAt<Key>(time, keys, count, index,
                          [time](Key& added, const NiAnimKey* old, std::uint32_t oldCount)
                          { added.m_kQuat = NiRotKey::Evaluate(time, old, Form, oldCount, sizeof(Key)); }))
    {
        return false;
    }
    // The new key is a neighbour of the keys beside it, so their signs and controls need computing
    // again too, not just its own.
    Fill(keys, count, sizeof(Key));
    return true;
}

// Sets the entries that depend only on the record type; each Register function adds the ones that
// depend on the key form.
template <class Key> KeyFunctionRow CommonRow()
{
    KeyFunctionRow row;
    row.m_pfnCreateArray = &CreateArray<Key>;
    row.m_pfnDeleteArray = &DeleteArray<Key>;
    row.m_pfnCopyKey = &CopyKey<Key>;
    row.m_ucKeySize = sizeof(Key);
    return row;
}
} // namespace RotKeyRows

Quaternion NiRotKey::Evaluate(float t, const NiAnimKey* keys, KeyForm type, std::uint32_t count, std::uint8_t keySize)
{
    // The index is dropped on return, so no position carries over from one call to the next;
    // EvaluateFrom lets the caller keep it.
    std::uint32_t lastIndex = 0;
    return EvaluateFrom(t, keys, type, count, lastIndex, keySize);
}

Quaternion NiRotKey::EvaluateFrom(float t, const NiAnimKey* keys, KeyForm type, std::uint32_t count,
                                  std::uint32_t& lastIndex, std::uint8_t keySize)
{
    if (type == XYZROTKEY)
    {
        // Without a registered Euler row the keys are not touched. On this branch lastIndex and
        // keySize are not used.
        if (!keys || count == 0 || !KeyFunctionTables::Find(ROTCONTENT, XYZROTKEY))
        {
            return RotKeyRows::Identity;
        }
        return static_cast<const NiEulerRotKey*>(keys)->Interpolate(t);
    }
    if (type == LINKEY)
    {
        // The form sampled clips use, once per bone and frame: the row's blend inline, not called.
        return KeyRowTemplates::EvaluateKeysWith<Quaternion, &RotKeyRows::ValueOf>(
            ROTCONTENT, t, keys, type, count, lastIndex, keySize, RotKeyRows::Identity,
            [](float u, const NiAnimKey* key0, const NiAnimKey* key1, const KeyFunctionRow&)
            { return QuaternionInline::Blend(u, RotKeyRows::ValueOf(*key0), RotKeyRows::ValueOf(*key1)); });
    }
    return KeyRowTemplates::EvaluateKeys<Quaternion, &RotKeyRows::ValueOf>(ROTCONTENT, t, keys, type, count, lastIndex,
                                                                           keySize, RotKeyRows::Identity);
}

bool RegisterRotKeyFunctions()
{
    using namespace RotKeyRows;
    // Sets no insert function, unlike the other forms, and stores nothing in files.
    KeyFunctionRow row = CommonRow<NiRotKey>();
    row.m_pfnInterpolate = &InterpolateNone;
    row.m_pfnEqual = &EqualPlain;
    row.m_pfnFillDerived = &AlignSigns;
    row.m_pfnLoad = &LoadNothing;
    row.m_pfnSave = &SaveNothing;
    return KeyFunctionTables::FillOnce(ROTCONTENT, NOKEY, row);
}

bool RegisterLinRotKeyFunctions()
{
    using namespace RotKeyRows;
    KeyFunctionRow row = CommonRow<NiRotKey>();
    row.m_pfnInterpolate = &InterpolateLinear;
    row.m_pfnEqual = &EqualPlain;
    row.m_pfnFillDerived = &AlignSigns;
    row.m_pfnInsert = &InsertAndFill<LINKEY, NiRotKey, &AlignSigns>;
    row.m_pfnLoad = &LoadArray<NiRotKey, &ReadPlain>;
    row.m_pfnSave = &SaveArray<NiRotKey, &WritePlain>;
    return KeyFunctionTables::FillOnce(ROTCONTENT, LINKEY, row);
}

bool RegisterBezRotKeyFunctions()
{
    using namespace RotKeyRows;
    // The record type must be the same in CommonRow, the insertion and the load and save
    // functions, or the key size would not fit the array.
    KeyFunctionRow row = CommonRow<NiBezRotKey>();
    row.m_pfnInterpolate = &InterpolateBezier;
    row.m_pfnEqual = &EqualBezier;
    row.m_pfnFillDerived = &FillBezier;
    row.m_pfnInsert = &InsertAndFill<BEZKEY, NiBezRotKey, &FillBezier>;
    row.m_pfnLoad = &LoadArray<NiBezRotKey, &ReadBezier>;
    row.m_pfnSave = &SaveArray<NiBezRotKey, &WriteBezier>;
    return KeyFunctionTables::FillOnce(ROTCONTENT, BEZKEY, row);
}

bool RegisterTCBRotKeyFunctions()
{
    using namespace RotKeyRows;
    KeyFunctionRow row = CommonRow<NiTCBRotKey>();
    row.m_pfnInterpolate = &InterpolateTCB;
    row.m_pfnEqual = &EqualTCB;
    row.m_pfnFillDerived = &FillTCB;
    row.m_pfnInsert = &InsertAndFill<TCBKEY, NiTCBRotKey, &FillTCB>;
    row.m_pfnLoad = &LoadArray<NiTCBRotKey, &ReadTCB>;
    row.m_pfnSave = &SaveArray<NiTCBRotKey, &WriteTCB>;
    return KeyFunctionTables::FillOnce(ROTCONTENT, TCBKEY, row);
}

bool RegisterStepRotKeyFunctions()
{
    using namespace RotKeyRows;
    // Shares its record, file layout and sign alignment with linear keys; only the blend and the
    // form used on insertion differ.
    KeyFunctionRow row = CommonRow<NiRotKey>();
    row.m_pfnInterpolate = &InterpolateStep;
    row.m_pfnEqual = &EqualPlain;
    row.m_pfnFillDerived = &AlignSigns;
    row.m_pfnInsert = &InsertAndFill<HOLDKEY, NiRotKey, &AlignSigns>;
    row.m_pfnLoad = &LoadArray<NiRotKey, &ReadPlain>;
    row.m_pfnSave = &SaveArray<NiRotKey, &WritePlain>;
    return KeyFunctionTables::FillOnce(ROTCONTENT, HOLDKEY, row);
}
