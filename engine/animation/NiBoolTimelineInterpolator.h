#pragma once
// A bool interpolator that never loses a short switch: when the keys passed over since the last
// evaluation held the opposite state, that state is answered once before the looked-up one.
// Visibility flips, emitter switches and events rely on it.
#include "engine/animation/NiBoolInterpolator.h"

class NiBoolTimelineInterpolator : public NiBoolInterpolator
{
    NI_DECLARE_TYPE_RECORD

public:
    static NiObject* CreateObject();
    NiBoolTimelineInterpolator() = default;
    explicit NiBoolTimelineInterpolator(NiBoolData* data) : NiBoolInterpolator(data) {}
    explicit NiBoolTimelineInterpolator(bool poseValue) : NiBoolInterpolator(poseValue) {}

    NiObject* CloneInstance(CloneContext& context) override;
    void AddViewerStrings(NiViewerStringsArray& strings) const override;

protected:
    bool LookUp(float time) override;

private:
    // True when a key in [first, end) holds the given state.
    bool HoldsBetween(std::uint32_t first, std::uint32_t end, bool state) const;

    std::uint32_t m_uiPreviousIdx = 0;
    bool m_bPreviousLookedUp = false;
};

using NiBoolTimelineInterpolatorPtr = NiPointer<NiBoolTimelineInterpolator>;
