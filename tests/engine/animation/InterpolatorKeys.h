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

struct FloatKeySpec
{
    float m_fTime;
    float m_fValue;
};

struct PosKeySpec
{
    float m_fTime;
    NiPoint3 m_kValue;
    // Bezier tangents (in, out); ignored by the other forms.
    NiPoint3 m_kIn{0.0f, 0.0f, 0.0f};
    NiPoint3 m_kOut{0.0f, 0.0f, 0.0f};
};

struct RotKeySpec
{
    float m_fTime;
    Quaternion m_kValue;
};

template <class Key, class Spec, class Fill>
NiAnimKey* MakeKeyArray(KeyKind content, KeyForm type, const std::vector<Spec>& specs, Fill fill)
{
    const KeyFunctionRow* row = KeyFunctionTables::Find(content, type);
    EXPECT_NE(row, nullptr);
    if (!row)
    {
        return nullptr;
    }
    const auto count = static_cast<std::uint32_t>(specs.size());
    NiAnimKey* keys = row->m_pfnCreateArray(count);
    for (std::uint32_t i = 0; i < count; ++i)
    {
        auto* key = static_cast<Key*>(NiAnimKey::At(keys, i, row->m_ucKeySize));
        key->m_fTime = specs[i].m_fTime;
        fill(*key, specs[i]);
    }
    if (row->m_pfnFillDerived)
    {
        row->m_pfnFillDerived(keys, count, row->m_ucKeySize);
    }
    return keys;
}

inline NiAnimKey* MakeFloatKeys(KeyForm type, const std::vector<FloatKeySpec>& specs)
{
    return MakeKeyArray<NiFloatKey>(FLOATCONTENT, type, specs,
                                    [](NiFloatKey& key, const FloatKeySpec& spec) { key.m_fValue = spec.m_fValue; });
}

inline NiAnimKey* MakePosKeys(KeyForm type, const std::vector<PosKeySpec>& specs)
{
    return MakeKeyArray<NiPosKey>(POSCONTENT, type, specs,
                                  [type](NiPosKey& key, const PosKeySpec& spec)
                                  {
                                      key.m_kValue = spec.m_kValue;
                                      if (type == BEZKEY)
                                      {
                                          static_cast<NiBezPosKey&>(key).m_kInTangent = spec.m_kIn;
                                          static_cast<NiBezPosKey&>(key).m_kOutTangent = spec.m_kOut;
                                      }
                                  });
}

inline NiAnimKey* MakeRotKeys(KeyForm type, const std::vector<RotKeySpec>& specs)
{
    return MakeKeyArray<NiRotKey>(ROTCONTENT, type, specs,
                                  [](NiRotKey& key, const RotKeySpec& spec) { key.m_kQuat = spec.m_kValue; });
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
    EXPECT_NEAR(std::fabs(actual.Dot(expected)), 1.0f, tolerance)
        << "(" << actual.w << ", " << actual.x << ", " << actual.y << ", " << actual.z << ") vs (" << expected.w
        << ", " << expected.x << ", " << expected.y << ", " << expected.z << ")";
}
