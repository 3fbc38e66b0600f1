/*
 * Chooses which geometry waits for the back-to-front pass and supplies the depth it is sorted by.
 * A false result from CollectObject means the geometry was not queued; a true one means it sits in
 * the inherited list until FinishCollecting draws it.
 */
#include "engine/main/geometry/NiAlphaAccumulator.h"

#include "engine/main/geometry/NiGeometry.h"
#include "engine/main/scene/NiAlphaProperty.h"
#include "engine/main/scene/NiPropertyState.h"

NI_IMPLEMENT_TYPE_RECORD(NiAlphaAccumulator, NiBackToFrontAccumulator)

NiObject* NiAlphaAccumulator::CreateObject()
{
    return new NiAlphaAccumulator;
}

bool NiAlphaAccumulator::CollectObject(NiGeometry* geometry)
{
    NiPropertyStatePtr state = geometry->CurrentPropertyState();
    // States are refreshed before a scene is drawn; a geometry that never got one draws at once.
    if (!state)
    {
        return false;
    }
    const auto* alpha = static_cast<const NiAlphaProperty*>(state->GetProperty(NiProperty::ALPHA));
    if (!alpha || !alpha->GetAlphaBlending())
    {
        return false;
    }
    // The hint counts only while the accumulator observes it; with the flag off, such geometry is
    // sorted like other blended geometry.
    if (m_bObserveNoSortHint && alpha->GetNoSorter())
    {
        return false;
    }
    m_kItems.AddTail(geometry);
    return true;
}

float NiAlphaAccumulator::DepthOf(const NiGeometry* geometry, const NiPoint3& direction) const
{
    const BoundSphere& bound = geometry->GetWorldBound();
    const float depth = direction * bound.m_kCenter;
    // Subtracting the radius gives the sphere's nearest point along the view direction: a centre
    // at depth 10 with radius 3 sorts as 7.
    return m_bSortByClosestPoint ? depth - bound.m_fRadius : depth;
}

NiObject* NiAlphaAccumulator::CloneInstance(CloneContext& context)
{
    auto* clone = new NiAlphaAccumulator;
    NiObject::CopyMembers(clone, context);
    // Only the two settings are carried over here; geometry already collected stays with the
    // original.
    clone->m_bObserveNoSortHint = m_bObserveNoSortHint;
    clone->m_bSortByClosestPoint = m_bSortByClosestPoint;
    return clone;
}
