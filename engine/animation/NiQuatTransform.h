#pragma once
// The transform value of animation: translation, rotation and uniform scale, each valid or not
// on its own (an invalid part holds -FLT_MAX).
#include "engine/main/core/ViewerStrings.h"
#include "engine/main/math/NiPoint3.h"
#include "engine/main/math/Quaternion.h"

#include <cfloat>

class NiStream;

class NiQuatTransform
{
public:
    // Every part invalid.
    NiQuatTransform() = default;
    NiQuatTransform(const NiPoint3& translate, const Quaternion& rotate, float scale)
        : m_kTranslate(translate), m_kRotate(rotate), m_fScale(scale)
    {
    }

    bool IsTranslateValid() const { return m_kTranslate.x != -FLT_MAX; }
    bool IsRotateValid() const { return m_kRotate.x != -FLT_MAX; }
    bool IsScaleValid() const { return m_fScale != -FLT_MAX; }
    bool IsTransformInvalid() const { return !IsTranslateValid() && !IsRotateValid() && !IsScaleValid(); }

    void SetTranslateValid(bool valid);
    void SetRotateValid(bool valid);
    void SetScaleValid(bool valid);
    void MakeInvalid();

    // Part by part: 1/s, the conjugate rotation, -t.
    NiQuatTransform InvertParts() const;
    // The inverse of x -> t + s R(q) x; invalid parts stay invalid and act as identities.
    NiQuatTransform Invert() const;
    // This applied after other: x -> this(other(x)).
    NiQuatTransform Compose(const NiQuatTransform& other) const;
    // Part by part: s1 s2, q1 q2 normalised, t1 + t2 (the translation not rotated).
    NiQuatTransform CombineParts(const NiQuatTransform& other) const;

    bool operator==(const NiQuatTransform& other) const
    {
        return m_kTranslate == other.m_kTranslate && m_kRotate == other.m_kRotate && m_fScale == other.m_fScale;
    }
    bool operator!=(const NiQuatTransform& other) const { return !(*this == other); }

    // Files up to 10.1.0.109 follow the record with a validity byte per part; writing never does.
    void ReadFromStream(NiStream& stream);
    void WriteToStream(NiStream& stream) const;
    void AddViewerStrings(NiViewerStringsArray& strings) const;

    NiPoint3 m_kTranslate{-FLT_MAX, -FLT_MAX, -FLT_MAX};
    Quaternion m_kRotate{-FLT_MAX, -FLT_MAX, -FLT_MAX, -FLT_MAX};
    float m_fScale = -FLT_MAX;
};
