/*
 * Implements a bounding volume that is a single sphere, with creation, streaming, copying,
 * comparison and placement in world space. The static Create functions refuse fields that are not
 * finite, while the constructors store what they are given. UpdateFromModel and CopyFrom cast
 * their argument without checking its type, so callers must pass another sphere volume.
 */
#include "engine/collision/NiSphereBV.h"

#include "engine/collision/CollisionLog.h"
#include "engine/main/core/NiStream.h"
#include "engine/main/math/Transform.h"

#include <cmath>

NiSphereBV::NiSphereBV()
{
    m_kSphere.Set(NiPoint3::ZERO, 1.0f);
}

NiSphereBV::NiSphereBV(float radius, const NiPoint3& center)
{
    m_kSphere.Set(center, radius);
}

NiBoundingVolume* NiSphereBV::Create(NiStream& stream)
{
    // Reads into a temporary so that streamed values pass the same finite check as direct ones; on
    // failure the stream has still advanced past the sphere.
    NiSphereBV read;
    read.ReadFromStream(stream);
    return Create(read.GetCenter(), read.GetRadius());
}

NiBoundingVolume* NiSphereBV::Create(const NiPoint3& center, float radius)
{
    if (!std::isfinite(center.x) || !std::isfinite(center.y) || !std::isfinite(center.z) || !std::isfinite(radius))
    {
        LogCollisionProblem("a sphere volume has a field that is not a finite number");
        return nullptr;
    }
    return new NiSphereBV(radius, center);
}

void NiSphereBV::ReadFromStream(NiStream& stream)
{
    m_kSphere.ReadFromStream(stream);
}

void NiSphereBV::WriteToStream(NiStream& stream) const
{
    // Whatever the base writes comes first and is not read back by ReadFromStream, so a reader has
    // to consume it beforehand.
    NiBoundingVolume::WriteToStream(stream);
    m_kSphere.WriteToStream(stream);
}

void NiSphereBV::UpdateFromModel(const NiBoundingVolume& model, const Transform& transform)
{
    const auto& source = static_cast<const NiSphereBV&>(model);
    m_kSphere.m_kCenter = transform.Apply(source.GetCenter());
    // Rotation leaves a sphere's radius alone, so only the scale counts: radius 3 at scale 2 gives
    // 6.
    m_kSphere.m_fRadius = transform.m_fScale * source.GetRadius();
}

NiBoundingVolume* NiSphereBV::CreateEmpty() const
{
    return new NiSphereBV;
}

NiBoundingVolume* NiSphereBV::Clone() const
{
    return new NiSphereBV(GetRadius(), GetCenter());
}

void NiSphereBV::CopyFrom(const NiBoundingVolume& other)
{
    const auto& source = static_cast<const NiSphereBV&>(other);
    m_kSphere.Set(source.GetCenter(), source.GetRadius());
}

bool NiSphereBV::IsEqual(const NiBoundingVolume& other) const
{
    // The type test must precede the cast below. The comparison after it is exact, with no
    // tolerance.
    if (other.GetType() != SPHERE_BV)
    {
        return false;
    }
    const auto& sphere = static_cast<const NiSphereBV&>(other);
    return GetCenter() == sphere.GetCenter() && GetRadius() == sphere.GetRadius();
}

void NiSphereBV::AddViewerStrings(const char* prefix, NiViewerStringsArray& strings) const
{
    strings.push_back(FormatViewerText("%s = SPHERE_BV", prefix));
    strings.push_back(MakePoint3ViewerString(GetCenter(), "     center"));
    // Cuts the radius to two decimals toward zero instead of rounding: 2.349 shows as 2.34.
    const float truncated = static_cast<float>(static_cast<std::int32_t>(GetRadius() * 100.0f)) / 100.0f;
    strings.push_back(FormatViewerText("     radius = %g", static_cast<double>(truncated)));
}
