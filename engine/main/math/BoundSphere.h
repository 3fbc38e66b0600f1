#pragma once
// Bounding sphere; a radius of exactly 0 means empty.
#include "engine/main/math/NiPoint3.h"

#include <cstdint>
#include <string>

class NiStream;
class Transform;

class BoundSphere
{
public:
    NiPoint3 m_kCenter;
    float m_fRadius = 0.0f;

    void Set(const NiPoint3& center, float radius)
    {
        m_kCenter = center;
        m_fRadius = radius;
    }
    void ComputeFromPoints(std::uint32_t count, const NiPoint3* points);
    // Grows to enclose the other sphere; a radius-0 sphere counts as a point here.
    void EncloseSphere(const BoundSphere& other);
    void Transform(const BoundSphere& bound, const ::Transform& transform);
    bool Equals(const BoundSphere& other) const;
    std::string MakeViewerString(const char* label) const;
    void ReadFromStream(NiStream& stream);
    void WriteToStream(NiStream& stream) const;
};
