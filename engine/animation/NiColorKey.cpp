/*
 * Evaluates arrays of colour keys and supplies the functions by which generic key code handles
 * them. Each Register function starts from CommonRow, adds what differs for its key form and files
 * the row under COLORCONTENT. The insert functions call back into NiColorKey::Evaluate, so a key
 * added later takes the colour the curve already had at that time.
 */
#include "engine/animation/NiColorKey.h"

#include "engine/animation/KeyRowTemplates.h"

namespace ColorKeyRows
{
using namespace KeyRowTemplates;

const NiColorA OpaqueBlack{0.0f, 0.0f, 0.0f, 1.0f};

NiColorA ValueOf(const NiAnimKey& key)
{
    return static_cast<const NiColorKey&>(key).m_kColor;
}

// Ignores the keys and the fraction, so the key pointers may be null here.
void InterpolateNone(float, const NiAnimKey*, const NiAnimKey*, void* result)
{
    *static_cast<NiColorA*>(result) = OpaqueBlack;
}

void InterpolateLinear(float u, const NiAnimKey* key0, const NiAnimKey* key1, void* result)
{
    // Both colours are copied before the result is written, so the result may overlap a key. With
    // r 0.2 and 0.6, u = 0.25 gives 0.25 * 0.6 + 0.75 * 0.2 = 0.3.
    const NiColorA a = ValueOf(*key0);
    const NiColorA b = ValueOf(*key1);
    const float v = 1.0f - u;
    *static_cast<NiColorA*>(result) =
        NiColorA(u * b.r + v * a.r, u * b.g + v * a.g, u * b.b + v * a.b, u * b.a + v * a.a);
}

// Holds the first key's colour up to but not including u = 1, where the second key takes over.
void InterpolateStep(float u, const NiAnimKey* key0, const NiAnimKey* key1, void* result)
{
    *static_cast<NiColorA*>(result) = u < 1.0f ? ValueOf(*key0) : ValueOf(*key1);
}

bool Equal(const NiAnimKey& a, const NiAnimKey& b)
{
    return a.m_fTime == b.m_fTime && ValueOf(a) == ValueOf(b);
}

// The order, time and then colour, must stay the same as in WriteKey.
void ReadKey(NiStream& stream, NiColorKey& key)
{
    stream.Read(key.m_fTime);
    key.m_kColor.ReadFromStream(stream);
}

void WriteKey(NiStream& stream, const NiColorKey& key)
{
    stream.Write(key.m_fTime);
    key.m_kColor.WriteToStream(stream);
}

// The new key's colour comes from the old keys, evaluated with the row's own form. Between r = 0
// at time 0 and r = 1 at time 2, a linear key added at 0.5 gets r = 0.25, while a step key gets 0.
template <KeyForm Form> bool Insert(float time, NiAnimKey*& keys, std::uint32_t& count)
{
    std::uint32_t index = 0;
    return InsertKeyAt<NiColorKey>(time, keys, count, index,
                                   [time](NiColorKey& added, const NiAnimKey* old, std::uint32_t oldCount) {
                                       added.m_kColor =
                                           NiColorKey::Evaluate(time, old, Form, oldCount, sizeof(NiColorKey));
                                   });
}

KeyFunctionRow CommonRow()
{
    KeyFunctionRow row;
    row.m_pfnEqual = &Equal;
    row.m_pfnCreateArray = &CreateArray<NiColorKey>;
    row.m_pfnDeleteArray = &DeleteArray<NiColorKey>;
    row.m_pfnCopyKey = &CopyKey<NiColorKey>;
    row.m_ucKeySize = sizeof(NiColorKey);
    return row;
}
} // namespace ColorKeyRows

NiColorA NiColorKey::Evaluate(float t, const NiAnimKey* keys, KeyForm type, std::uint32_t count, std::uint8_t keySize)
{
    return KeyRowTemplates::EvaluateKeysOnce<NiColorA, &ColorKeyRows::ValueOf>(COLORCONTENT, t, keys, type, count,
                                                                               keySize, ColorKeyRows::OpaqueBlack);
}

// The caller keeps lastIndex between calls as the search position, so it must belong to this same
// key array.
NiColorA NiColorKey::EvaluateFrom(float t, const NiAnimKey* keys, KeyForm type, std::uint32_t count,
                                  std::uint32_t& lastIndex, std::uint8_t keySize)
{
    return KeyRowTemplates::EvaluateKeys<NiColorA, &ColorKeyRows::ValueOf>(
        COLORCONTENT, t, keys, type, count, lastIndex, keySize, ColorKeyRows::OpaqueBlack);
}

bool RegisterColorKeyFunctions()
{
    using namespace ColorKeyRows;
    KeyFunctionRow row = CommonRow();
    row.m_pfnInterpolate = &InterpolateNone;
    row.m_pfnLoad = &LoadNothing;
    row.m_pfnSave = &SaveNothing;
    return KeyFunctionTables::FillOnce(COLORCONTENT, NOKEY, row);
}

bool RegisterLinColorKeyFunctions()
{
    using namespace ColorKeyRows;
    KeyFunctionRow row = CommonRow();
    row.m_pfnInterpolate = &InterpolateLinear;
    row.m_pfnInsert = &Insert<LINKEY>;
    row.m_pfnLoad = &LoadArray<NiColorKey, &ReadKey>;
    row.m_pfnSave = &SaveArray<NiColorKey, &WriteKey>;
    return KeyFunctionTables::FillOnce(COLORCONTENT, LINKEY, row);
}

bool RegisterStepColorKeyFunctions()
{
    using namespace ColorKeyRows;
    KeyFunctionRow row = CommonRow();
    row.m_pfnInterpolate = &InterpolateStep;
    row.m_pfnInsert = &Insert<HOLDKEY>;
    row.m_pfnLoad = &LoadArray<NiColorKey, &ReadKey>;
    row.m_pfnSave = &SaveArray<NiColorKey, &WriteKey>;
    return KeyFunctionTables::FillOnce(COLORCONTENT, HOLDKEY, row);
}
