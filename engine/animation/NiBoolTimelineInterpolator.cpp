/*
 * Extends the bool lookup so that a short switch between two evaluations is still noticed. LookUp
 * lets the base class find the state and the new interval, then searches the keys passed over
 * since the previous call for the opposite state. It depends on the base moving m_uiLastIdx and on
 * EvaluateBool calling it once per new time.
 */
#include "engine/animation/NiBoolTimelineInterpolator.h"

#include "engine/animation/NiBoolKey.h"

NI_IMPLEMENT_TYPE_RECORD(NiBoolTimelineInterpolator, NiBoolInterpolator)

NiObject* NiBoolTimelineInterpolator::CreateObject()
{
    return new NiBoolTimelineInterpolator;
}

bool NiBoolTimelineInterpolator::HoldsBetween(std::uint32_t first, std::uint32_t end, bool state) const
{
    const NiAnimKey* keys = m_spBoolData->GetKeys();
    const std::uint8_t size = m_spBoolData->GetKeySize();
    // An empty or reversed range, such as [3, 2), returns false without touching a key.
    for (std::uint32_t i = first; i < end; ++i)
    {
        if (static_cast<const NiBoolKey*>(NiAnimKey::At(keys, i, size))->m_bValue == state)
        {
            return true;
        }
    }
    return false;
}

bool NiBoolTimelineInterpolator::LookUp(float time)
{
    // Saved before the base lookup, which overwrites m_uiLastIdx.
    m_uiPreviousIdx = m_uiLastIdx;
    const bool lookedUp = NiBoolInterpolator::LookUp(time);
    const std::uint32_t previous = m_uiPreviousIdx;
    const std::uint32_t current = m_uiLastIdx;
    const std::uint32_t count = m_spBoolData->GetNumKeys();

    bool result = lookedUp;
    // If the state differs from the last one, the answer already shows a change and no search is
    // needed.
    if (lookedUp == m_bPreviousLookedUp)
    {
        bool passed = false;
        // The current key is left out, as it holds the looked-up state. Going from index 1 to 4
        // checks keys 2 and 3; with 5 keys, going from 3 back to 1 checks key 4, then key 0.
        if (current >= previous)
        {
            passed = HoldsBetween(previous + 1, current < count ? current : count, !lookedUp);
        }
        else
        {
            // Time went back, as after a loop: the tail after the last interval, then the head.
            passed = HoldsBetween(previous + 1, count, !lookedUp) || HoldsBetween(0, current, !lookedUp);
        }
        result = passed ? !lookedUp : lookedUp;
    }
    // Stores the looked-up state and not the answer. With keys false, true, false, a step from
    // index 0 to 2 answers true once; the next call at index 2 passes no keys and answers false.
    m_bPreviousLookedUp = lookedUp;
    return result;
}

NiObject* NiBoolTimelineInterpolator::CloneInstance(CloneContext& context)
{
    auto* clone = new NiBoolTimelineInterpolator;
    // m_uiPreviousIdx needs no copying, since LookUp sets it before use.
    CopyMembers(clone, context);
    return clone;
}

void NiBoolTimelineInterpolator::AddViewerStrings(NiViewerStringsArray& strings) const
{
    NiBoolInterpolator::AddViewerStrings(strings);
    strings.push_back(MakeViewerHeaderString("NiBoolTimelineInterpolator"));
}
