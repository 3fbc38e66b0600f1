/*
 * Turns short lists of times and values into NiAnimKey arrays, and compares points and rotations
 * within a tolerance. MakeFloatKeys, MakePosKeys and MakeRotKeys each give MakeKeyArray a key
 * class, a content kind and a lambda that copies one value; the shared template does the lookup,
 * allocation and derived step. The caller receives a raw pointer that nothing here frees.
 */
#pragma once
// Key arrays for the interpolator tests: made through their rows, with the derived values
// filled, so they evaluate the way loaded keys do.
#include "engine/animation/KeyFunctionTables.h"
#include "engine/animation/NiFloatKey.h"
#include "engine/animation/NiPosKey.h"
#include "engine/animation/NiRotKey.h"

#include <gtest/gtest.h>

#include <cmath>

#include <utility>
#include <vector>

struct FloatKeyDef
{
    float m_fTime;
    float m_fValue;
};

struct PosKeyDef
{
    float m_fTime;
    // The tangents have defaults, so a list for another form can give just {time, value}.
    NiPoint3 m_kValue;
    // Bezier tangents (in, out); ignored by the other forms.
    NiPoint3 m_kIn{0.0f, 0.0f, 0.0f};
    NiPoint3 m_kOut{0.0f, 0.0f, 0.0f};
};

struct RotKeyDef
{
    float m_fTime;
    Quaternion m_kValue;
};

template <class Key, class Def, class Fill>
NiAnimKey* MakeKeyArray(KeyKind content, KeyForm type, const std::vector<Def>& defs, Fill fill)
{
    const KeyFunctionRow* row = KeyFunctionTables::Find(content, type);
    // A function that returns a value cannot use ASSERT_NE, so the failure is recorded here and
    // the null row is handled by hand.
    EXPECT_NE(row, nullptr);
    if (!row)
    {
        return nullptr;
    }
    const auto count = static_cast<std::uint32_t>(defs.size());
    NiAnimKey* keys = row->m_pfnCreateArray(count);
    for (std::uint32_t i = 0; i < count; ++i)
    {
        // Steps by the row's key size, not by sizeof(Key): the elements may be of a larger class
        // derived from Key, as NiBezPosKey is from NiPosKey.
        auto* key = static_cast<Key*>(NiAnimKey::At(keys, i, row->m_ucKeySize));
        key->m_fTime = defs[i].m_fTime;
        fill(*key, defs[i]);
    }
    // Has to wait until every key has its time and value, because it works on the whole array.
    // Some forms may have nothing to derive and leave the pointer null.
    if (row->m_pfnFillDerived)
    {
        row->m_pfnFillDerived(keys, count, row->m_ucKeySize);
    }
    return keys;
}

inline NiAnimKey* MakeFloatKeys(KeyForm type, const std::vector<FloatKeyDef>& defs)
{
    return MakeKeyArray<NiFloatKey>(FLOATCONTENT, type, defs,
                                    [](NiFloatKey& key, const FloatKeyDef& def) { key.m_fValue = def.m_fValue; });
}

inline NiAnimKey* MakePosKeys(KeyForm type, const std::vector<PosKeyDef>& defs)
{
    return MakeKeyArray<NiPosKey>(POSCONTENT, type, defs,
                                  [type](NiPosKey& key, const PosKeyDef& def)
                                  {
                                      key.m_kValue = def.m_kValue;
                                      // Only the BEZKEY row creates NiBezPosKey elements, so the
                                      // casts are valid under this test alone.
                                      if (type == BEZKEY)
                                      {
                                          static_cast<NiBezPosKey&>(key).m_kInTangent = def.m_kIn;
                                          static_cast<NiBezPosKey&>(key).m_kOutTangent = def.m_kOut;
                                      }
                                  });
}

inline NiAnimKey* MakeRotKeys(KeyForm type, const std::vector<RotKeyDef>& defs)
{
    return MakeKeyArray<NiRotKey>(ROTCONTENT, type, defs,
                                  [](NiRotKey& key, const RotKeyDef& def) { key.m_kQuat = def.m_kValue; });
}

inline Quaternion AboutZ(float angle)
{
    Quaternion q;
    q.FromAngleAxis(angle, NiPoint3(0.0f, 0.0f, 1.0f));
    return q;
}

inline void ExpectNear(const NiPoint3& actual, const NiPoint3& expected, float tolerance = 1e-4f)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// The same rotation (q and -q are one rotation).
inline void ExpectSameRotation(const Quaternion& actual, const Quaternion& expected, float tolerance = 1e-3f)
{
    // The dot product of unit quaternions is the cosine of half the angle between them, so a
    // tolerance of 0.001 accepts rotations up to about 0.09 radians apart.
    EXPECT_NEAR(std::fabs(actual.Dot(expected)), 1.0f, tolerance)
        << "(" << actual.w << ", " << actual.x << ", " << actual.y << ", " << actual.z << ") vs (" << expected.w << ", "
        << expected.x << ", " << expected.y << ", " << expected.z << ")";
}
