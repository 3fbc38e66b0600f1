/*
 * Computes vector lengths and normalised results, and streams vectors as x, y, z. Both normalising
 * functions share the 1e-6 length threshold and yield the zero vector below it, so callers can get
 * a result that is not unit length.
 */
#include "engine/main/math/NiPoint3.h"

#include "engine/main/core/NiStream.h"
#include "engine/main/core/ViewerStrings.h"

#include <cmath>

const NiPoint3 NiPoint3::ZERO{0.0f, 0.0f, 0.0f};

float NiPoint3::Length() const
{
    return std::sqrt(SqrLength());
}

NiPoint3& NiPoint3::NormalizedCross(const NiPoint3& other, NiPoint3& out) const
{
    NiPoint3 cross = Cross(other);
    const float length = cross.Length();
    // The product is already in a local, so out may be either operand.
    out = length > 1e-6f ? cross * (1.0f / length) : NiPoint3::ZERO;
    return out;
}

void NiPoint3::ReadFromStream(NiStream& stream)
{
    stream.Read(x);
    stream.Read(y);
    stream.Read(z);
}

void NiPoint3::WriteToStream(NiStream& stream) const
{
    stream.Write(x);
    stream.Write(y);
    stream.Write(z);
}

float Point3Unitize(NiPoint3& vector)
{
    const float length = vector.Length();
    // (3, 0, 4) has length 5, becomes (0.6, 0, 0.8) and returns 5. A NaN length fails this test
    // and gives zero.
    if (length > 1e-6f)
    {
        const float inverse = 1.0f / length;
        vector = vector * inverse;
        return length;
    }
    vector = NiPoint3::ZERO;
    return 0.0f;
}

std::string MakePoint3ViewerString(const NiPoint3& vector, const char* label)
{
    return FormatViewerText("%s = (%g,%g,%g)", label, static_cast<double>(vector.x), static_cast<double>(vector.y),
                            static_cast<double>(vector.z));
}
