/*
 * Implements a controller around a single interpolator, which it passes time ranges to, clones,
 * streams and compares along with itself. Concrete controllers call BeginUpdate first in their
 * update and evaluate the interpolator only when it returns true. Files from
 * InterpolatorLinkVersion on link the interpolator directly; for older ones the member is left for
 * the concrete class to fill from its key data.
 */
#include "engine/animation/NiSingleInterpController.h"

#include "engine/animation/AnimationStreamLinks.h"
#include "engine/main/core/CloneContext.h"
#include "engine/main/core/NiObjectNET.h"
#include "engine/main/core/NiStream.h"

NI_IMPLEMENT_TYPE_RECORD(NiSingleInterpController, NiInterpController)

namespace
{
// Older files link key data to the concrete controller instead of an interpolator.
constexpr std::uint32_t InterpolatorLinkVersion = NiStream::Version(10, 1, 0, 104);
} // namespace

// The index is ignored, as there is only one slot.
void NiSingleInterpController::SetInterpolatorAt(NiInterpolator* interpolator, std::uint16_t)
{
    if (m_spInterpolator != interpolator)
    {
        m_spInterpolator = interpolator;
    }
}

void NiSingleInterpController::RefreshKeyTimeRange()
{
    NiInterpController::RefreshKeyTimeRange();
    if (m_spInterpolator)
    {
        // Runs after the base so that the interpolator's range has the last word; without an
        // interpolator the base's result stands.
        m_spInterpolator->GetTimeRange(m_fLoKeyTime, m_fHiKeyTime);
    }
}

void NiSingleInterpController::EnsureInterpolatorTimeRange(float start, float end)
{
    if (m_spInterpolator)
    {
        m_spInterpolator->EnsureTimeRange(start, end);
    }
}

bool NiSingleInterpController::TargetIsValid(const NiObjectNET* target) const
{
    // The cast only fits AcceptsTarget's parameter type; implementations should test the target
    // and not change it.
    return AcceptsTarget(const_cast<NiObjectNET*>(target));
}

bool NiSingleInterpController::BeginUpdate(float time)
{
    if (GetManagerControlled())
    {
        // Replaces any earlier folded time, and SkipUpdate is not consulted at all on this path.
        m_fFoldedTime = -FLT_MAX;
    }
    else if (SkipUpdate(time) && !(m_spInterpolator && m_spInterpolator->UpdatesEveryFrame()))
    {
        return false;
    }
    return m_spInterpolator != nullptr;
}

void NiSingleInterpController::CopyMembers(NiSingleInterpController* clone, CloneContext& context)
{
    NiTimeController::CopyMembers(clone, context);
    if (m_spInterpolator)
    {
        // The clone gets an interpolator of its own, so changing its keys or state through one
        // controller does not swap the other's object.
        clone->m_spInterpolator = static_cast<NiInterpolator*>(m_spInterpolator->CloneInstance(context));
    }
}

void NiSingleInterpController::FinishClone(CloneContext& context)
{
    NiInterpController::FinishClone(context);
    // The copy was made directly in CopyMembers, so its second step is started here too, unless
    // the process map already lists the interpolator.
    if (m_spInterpolator && !context.m_kProcessMap.count(m_spInterpolator))
    {
        m_spInterpolator->FinishClone(context);
    }
}

void NiSingleInterpController::ReadFromStream(NiStream& stream)
{
    NiInterpController::ReadFromStream(stream);
    if (stream.GetFileVersion() >= InterpolatorLinkVersion)
    {
        // Resolved during reading, so the interpolator is already set when a derived class goes on
        // reading.
        m_spInterpolator = ReadLinkNowAs<NiInterpolator>(stream, "the controller's interpolator");
    }
}

bool NiSingleInterpController::RegisterForWrite(NiStream& stream)
{
    if (!NiInterpController::RegisterForWrite(stream))
    {
        return false;
    }
    if (m_spInterpolator)
    {
        m_spInterpolator->RegisterForWrite(stream);
    }
    return true;
}

void NiSingleInterpController::WriteToStream(NiStream& stream)
{
    NiInterpController::WriteToStream(stream);
    // Written without a version check, in the newer layout that ReadFromStream expects.
    stream.WriteLink(m_spInterpolator);
}

bool NiSingleInterpController::IsEqualTo(const NiObject* other) const
{
    if (!NiInterpController::IsEqualTo(other))
    {
        return false;
    }
    const NiInterpolator* theirs = static_cast<const NiSingleInterpController*>(other)->m_spInterpolator;
    // Two missing interpolators are equal, one missing is a difference; two present ones are
    // compared by content, not by address.
    if (!m_spInterpolator || !theirs)
    {
        return !m_spInterpolator && !theirs;
    }
    return m_spInterpolator->IsEqualTo(theirs);
}

void NiSingleInterpController::AddViewerStrings(NiViewerStringsArray& strings) const
{
    NiInterpController::AddViewerStrings(strings);
    strings.push_back(MakeViewerHeaderString("NiSingleInterpController"));
    if (m_spInterpolator)
    {
        m_spInterpolator->AddViewerStrings(strings);
    }
}
