/*
 * Recomputes the bound of the particle data one interleaved slice at a time. A step measures its
 * slice, stores the sphere in m_kBounds and merges it with the spheres that earlier steps left
 * there. The skip, the number of spheres and the rotating position belong together, so the
 * constructor, loading, cloning and the automatic choice all go through SetUpdateSkip.
 */
#include "engine/particles/NiPSysBoundUpdateModifier.h"

#include "engine/main/core/NiStream.h"
#include "engine/particles/NiPSysData.h"
#include "engine/particles/ParticleLog.h"

#include <algorithm>

NI_IMPLEMENT_TYPE_RECORD(NiPSysBoundUpdateModifier, NiPSysModifier)

NiObject* NiPSysBoundUpdateModifier::CreateObject()
{
    return new NiPSysBoundUpdateModifier;
}

NiPSysBoundUpdateModifier::NiPSysBoundUpdateModifier(const char* name, std::uint32_t order, std::uint16_t updateSkip)
    : NiPSysModifier(name, order)
{
    SetUpdateSkip(updateSkip);
}

void NiPSysBoundUpdateModifier::SetUpdateSkip(std::uint16_t skip)
{
    // A skip of 0 is kept as 0 but still gets one sphere, and the step then measures every live
    // particle each time.
    m_usUpdateSkip = skip;
    // Sized by the unsigned value the step walks with, so no skip indexes past the spheres.
    const std::size_t count = skip == AutomaticSkip ? 1u : std::max<std::size_t>(skip, 1u);
    m_kBounds.assign(count, BoundSphere{});
    m_usUpdatePosition = 0;
}

void NiPSysBoundUpdateModifier::StepParticles(float, NiPSysData* data)
{
    const std::uint16_t live = data->GetActiveVertexCount();
    if (live == 0)
    {
        BoundSphere empty;
        empty.Set(NiPoint3{0.0f, 0.0f, 0.0f}, 0.0f);
        data->SetBound(empty);
        // The next particles to appear are measured from the first slice again.
        m_usUpdatePosition = 0;
        return;
    }
    if (m_usUpdateSkip == AutomaticSkip)
    {
        // Room for 1000 particles gives 1000 / 50 + 1 = 21. The result replaces the automatic
        // value in the field, so later steps pass this branch by, and clones and files get the
        // number.
        SetUpdateSkip(static_cast<std::uint16_t>(data->GetVertexCount() / 50 + 1));
    }
    // A default-constructed modifier has no spheres until its first step with live particles.
    if (m_kBounds.empty())
    {
        SetUpdateSkip(m_usUpdateSkip);
    }
    // Few live particles need fewer slices: a skip of 21 with 200 live gives min(21, 5) = 5. The
    // lower limit of 1 keeps the loop below advancing when the skip is 0.
    const std::uint32_t step = std::max<std::uint32_t>(std::min<std::uint32_t>(m_usUpdateSkip, live / 50u + 1u), 1u);
    if (m_usUpdatePosition >= m_kBounds.size())
    {
        m_usUpdatePosition = 0;
    }

    const NiPoint3* positions = data->GetVertices();
    const float* radii = data->GetRadii();
    const float* sizes = data->GetSizes();
    // Data without radii or sizes counts each particle at 1.
    const auto extent = [radii, sizes](std::uint32_t j)
    { return (radii ? radii[j] : 1.0f) * (sizes ? sizes[j] : 1.0f); };

    // Seeded with a real particle rather than the origin, which could lie far off and inflate the
    // box.
    NiPoint3 low = positions[0];
    NiPoint3 high = positions[0];
    for (std::uint32_t j = m_usUpdatePosition; j < live; j += step)
    {
        const float e = extent(j);
        const NiPoint3& p = positions[j];
        low = NiPoint3{std::min(low.x, p.x - e), std::min(low.y, p.y - e), std::min(low.z, p.z - e)};
        high = NiPoint3{std::max(high.x, p.x + e), std::max(high.y, p.y + e), std::max(high.z, p.z + e)};
    }
    // The sphere around the box: corners (0, 0, 0) and (2, 2, 1) give centre (1, 1, 0.5) and
    // radius 1.5, half the diagonal of 3.
    m_kBounds[m_usUpdatePosition].Set((low + high) * 0.5f, (high - low).Length() * 0.5f);
    // With fewer live particles the step shrinks and the slices beyond it are no longer refreshed,
    // so their old spheres are cleared. The merge passes over spheres of radius 0.
    for (std::size_t j = step; j < m_kBounds.size(); ++j)
    {
        m_kBounds[j].Set(NiPoint3{0.0f, 0.0f, 0.0f}, 0.0f);
    }

    BoundSphere merged = m_kBounds[m_usUpdatePosition];
    for (std::uint32_t j = 0; j < step && j < m_kBounds.size(); ++j)
    {
        if (j != m_usUpdatePosition && m_kBounds[j].m_fRadius != 0.0f)
        {
            merged.EncloseSphere(m_kBounds[j]);
        }
    }
    if (merged.m_fRadius == 0.0f)
    {
        merged.m_fRadius = extent(0);
    }
    data->SetBound(merged);
    ++m_usUpdatePosition;
    if (m_usUpdatePosition >= step)
    {
        m_usUpdatePosition = 0;
    }
}

void NiPSysBoundUpdateModifier::CopyMembers(NiPSysBoundUpdateModifier* clone, CloneContext& context)
{
    NiPSysModifier::CopyMembers(clone, context);
    // The setter gives the clone blank spheres of its own and a rotation starting at 0; measured
    // spheres are not carried over.
    clone->SetUpdateSkip(m_usUpdateSkip);
}

NiObject* NiPSysBoundUpdateModifier::CloneInstance(CloneContext& context)
{
    auto* clone = new NiPSysBoundUpdateModifier;
    CopyMembers(clone, context);
    return clone;
}

void NiPSysBoundUpdateModifier::ReadFromStream(NiStream& stream)
{
    NiPSysModifier::ReadFromStream(stream);
    std::uint16_t skip = 0;
    stream.Read(skip);
    // The automatic value is itself above the limit, so it has to be let through by name.
    if (skip > MaxFileSkip && skip != AutomaticSkip)
    {
        LogParticleProblem("a bound update skip above 32767 is reduced to 32767");
        skip = MaxFileSkip;
    }
    SetUpdateSkip(skip);
}

void NiPSysBoundUpdateModifier::WriteToStream(NiStream& stream)
{
    NiPSysModifier::WriteToStream(stream);
    stream.Write(m_usUpdateSkip);
}

bool NiPSysBoundUpdateModifier::IsEqualTo(const NiObject* other) const
{
    // Just the setting counts; the spheres and the position are working state that changes with
    // each step.
    return NiPSysModifier::IsEqualTo(other) &&
           m_usUpdateSkip == static_cast<const NiPSysBoundUpdateModifier*>(other)->m_usUpdateSkip;
}

void NiPSysBoundUpdateModifier::AddViewerStrings(NiViewerStringsArray& strings) const
{
    NiPSysModifier::AddViewerStrings(strings);
    strings.push_back(MakeViewerHeaderString("NiPSysBoundUpdateModifier"));
    strings.push_back(MakeUShortViewerString("Update Skip", m_usUpdateSkip));
}
