#pragma once
// Rotation, translation and uniform scale.
#include "engine/main/math/Matrix3x3.h"
#include "engine/main/math/NiPoint3.h"

class NiStream;

class Transform
{
public:
    Matrix3x3 m_Rotate;
    NiPoint3 m_Translate;
    float m_fScale = 1.0f;

    Transform& SetIdentity();
    // Rotation transposed, scale inverted; a scale of 0 gives non-finite values.
    Transform InvertedCopy() const;
    bool Differs(const Transform& other) const;
    NiPoint3 Apply(const NiPoint3& point) const { return m_Translate + m_fScale * (m_Rotate * point); }

    void ReadFromStream(NiStream& stream);
    // Snaps the rotation itself first.
    void WriteToStream(NiStream& stream);
};

// a x b: the world transform of a child is parent-world x child-local.
Transform ComposeTransforms(const Transform& a, const Transform& b);
