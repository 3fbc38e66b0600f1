/*
 * Holds the out-of-line maths of a rotation, translation and uniform scale, where a point maps to
 * t + s * (R * p).
 */
#include "engine/main/math/Transform.h"

#include "engine/main/core/NiStream.h"

Transform& Transform::SetIdentity()
{
    m_Rotate.SetIdentity();
    m_Translate = NiPoint3::ZERO;
    m_fScale = 1.0f;
    return *this;
}

Transform Transform::InvertedCopy() const
{
    Transform inverse;
    // The transpose is the inverse only while the rotation stays orthonormal.
    inverse.m_Rotate = m_Rotate.Transpose();
    inverse.m_fScale = 1.0f / m_fScale;
    // Solving q = t + s * (R * p) for p gives this, so the inverse rotation and scale must be set
    // first.
    inverse.m_Translate = inverse.m_fScale * (inverse.m_Rotate * -m_Translate);
    return inverse;
}

bool Transform::Differs(const Transform& other) const
{
    return !m_Rotate.Equals(other.m_Rotate) || m_Translate != other.m_Translate || m_fScale != other.m_fScale;
}

void Transform::ReadFromStream(NiStream& stream)
{
    m_Rotate.ReadFromStream(stream);
    m_Translate.ReadFromStream(stream);
    stream.Read(m_fScale);
}

void Transform::WriteToStream(NiStream& stream)
{
    m_Rotate.WriteToStream(stream);
    m_Translate.WriteToStream(stream);
    stream.Write(m_fScale);
}

Transform ComposeTransforms(const Transform& a, const Transform& b)
{
    Transform out;
    out.m_Rotate = a.m_Rotate * b.m_Rotate;
    out.m_Translate = a.m_Translate + a.m_fScale * (a.m_Rotate * b.m_Translate);
    out.m_fScale = a.m_fScale * b.m_fScale;
    return out;
}
