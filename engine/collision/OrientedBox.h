#pragma once
// An oriented box: centre, three unit axes (expected perpendicular; nothing normalises them) and
// the half-extents along them. 15 floats, the same in memory and in scene files.
#include "engine/main/math/NiPoint3.h"

class NiStream;

class OrientedBox
{
public:
    NiPoint3 m_kCenter;
    NiPoint3 m_akAxis[3] = {NiPoint3(1.0f, 0.0f, 0.0f), NiPoint3(0.0f, 1.0f, 0.0f), NiPoint3(0.0f, 0.0f, 1.0f)};
    float m_afExtent[3] = {1.0f, 1.0f, 1.0f};

    // Centre, axis 0, axis 1, axis 2, then the three extents as one 12-byte block.
    void ReadFromStream(NiStream& stream);
    void WriteToStream(NiStream& stream) const;
    // Exact float equality of all 15 values.
    bool IsEqual(const OrientedBox& other) const;
};
