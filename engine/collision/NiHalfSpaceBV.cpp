/*
 * Stores a plane as a normal and a constant, plus a centre point, and carries it from model to
 * world space. The constructor taking a direction and SetUnitPlane scale the normal to unit
 * length, while reading from a stream keeps the values as they come. Create is therefore the place
 * where streamed values are checked before a volume is handed out.
 */
#include "engine/collision/NiHalfSpaceBV.h"

#include "engine/collision/CollisionLog.h"
#include "engine/main/core/NiStream.h"
#include "engine/main/math/Transform.h"

#include <cmath>

NiHalfSpaceBV::NiHalfSpaceBV() = default;

NiHalfSpaceBV::NiHalfSpaceBV(const NiPoint3& center, const NiPoint3& direction) : m_kCenter(center)
{
    m_kNormal = direction;
    const float length = Point3Unitize(m_kNormal);
    // The constant is divided by the same length as the normal: centre (0, 4, 0) with direction
    // (0, 2, 0) gives 8 / 2 = 4. A zero direction gives 0 instead of a division by zero.
    m_fConstant = length > 0.0f ? (center * direction) / length : 0.0f;
}

void NiHalfSpaceBV::SetUnitPlane(const NiPoint3& normal, float constant)
{
    m_kNormal = normal;
    const float length = Point3Unitize(m_kNormal);
    m_fConstant = length > 0.0f ? constant / length : 0.0f;
}

NiBoundingVolume* NiHalfSpaceBV::Create(NiStream& stream)
{
    auto* halfSpace = new NiHalfSpaceBV;
    halfSpace->ReadFromStream(stream);
    const NiPoint3& n = halfSpace->m_kNormal;
    const NiPoint3& c = halfSpace->m_kCenter;
    const float values[7] = {n.x, n.y, n.z, halfSpace->m_fConstant, c.x, c.y, c.z};
    for (float value : values)
    {
        if (!std::isfinite(value))
        {
            LogCollisionProblem("a half-space volume has a field that is not a finite number");
            delete halfSpace;
            return nullptr;
        }
    }
    // The limit is on the squared length, so normals up to about 1e-6 long are refused.
    if (!(n.SqrLength() > 1e-12f))
    {
        LogCollisionProblem("a half-space volume has a zero normal");
        delete halfSpace;
        return nullptr;
    }
    return halfSpace;
}

void NiHalfSpaceBV::ReadFromStream(NiStream& stream)
{
    m_kNormal.ReadFromStream(stream);
    stream.Read(m_fConstant);
    m_kCenter.ReadFromStream(stream);
}

void NiHalfSpaceBV::WriteToStream(NiStream& stream) const
{
    // ReadFromStream starts at the normal, so whatever the base class writes must be consumed
    // before Create is called.
    NiBoundingVolume::WriteToStream(stream);
    m_kNormal.WriteToStream(stream);
    stream.Write(m_fConstant);
    m_kCenter.WriteToStream(stream);
}

void NiHalfSpaceBV::UpdateFromModel(const NiBoundingVolume& model, const Transform& transform)
{
    const auto& source = static_cast<const NiHalfSpaceBV&>(model);
    m_kNormal = transform.m_Rotate * source.m_kNormal;
    // Scaling stretches the plane's distance and the translation adds its part along the rotated
    // normal. Without rotation, normal (0, 1, 0), constant 2, scale 3 and translation (0, 5, 0)
    // give 3 * 2 + 5 = 11. The model must be a half-space, as the cast is unchecked.
    m_fConstant = transform.m_fScale * source.m_fConstant + m_kNormal * transform.m_Translate;
}

NiBoundingVolume* NiHalfSpaceBV::CreateEmpty() const
{
    return new NiHalfSpaceBV;
}

NiBoundingVolume* NiHalfSpaceBV::Clone() const
{
    auto* copy = new NiHalfSpaceBV;
    copy->SetUnitPlane(m_kNormal, m_fConstant);
    copy->m_kCenter = m_kCenter;
    return copy;
}

void NiHalfSpaceBV::CopyFrom(const NiBoundingVolume& other)
{
    const auto& source = static_cast<const NiHalfSpaceBV&>(other);
    SetUnitPlane(source.m_kNormal, source.m_fConstant);
}

bool NiHalfSpaceBV::IsEqual(const NiBoundingVolume& other) const
{
    if (other.GetType() != HALFSPACE_BV)
    {
        return false;
    }
    const auto& halfSpace = static_cast<const NiHalfSpaceBV&>(other);
    // Compared exactly: a streamed normal (0, 2, 0) with constant 6 differs from its own clone,
    // which holds (0, 1, 0) and 3.
    return m_kNormal == halfSpace.m_kNormal && m_fConstant == halfSpace.m_fConstant;
}

void NiHalfSpaceBV::AddViewerStrings(const char* prefix, NiViewerStringsArray& strings) const
{
    strings.push_back(FormatViewerText("%s = HALFSPACE_BV", prefix));
}
