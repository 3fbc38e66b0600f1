/*
 * Plugs into the inherited collect, sort and draw sequence at two points: CollectObject filters
 * what enters the list, and DepthOf sets the sort key.
 */
#pragma once
// Sorts only the alpha-blended geometry; everything else draws at once.
#include "engine/main/geometry/NiBackToFrontAccumulator.h"

class NiAlphaAccumulator : public NiBackToFrontAccumulator
{
    NI_DECLARE_TYPE_RECORD

public:
    static NiObject* CreateObject();

    bool CollectObject(NiGeometry* geometry) override;
    NiObject* CloneInstance(CloneContext& context) override;

    bool GetObserveNoSortHint() const { return m_bObserveNoSortHint; }
    void SetObserveNoSortHint(bool observe) { m_bObserveNoSortHint = observe; }
    bool GetSortByClosestPoint() const { return m_bSortByClosestPoint; }
    void SetSortByClosestPoint(bool closest) { m_bSortByClosestPoint = closest; }

protected:
    float DepthOf(const NiGeometry* geometry, const NiPoint3& direction) const override;

private:
    // When true, blended geometry whose alpha property asks for no sorting is not queued.
    bool m_bObserveNoSortHint = true;
    // False sorts by the centre of the world bound, true by its nearest point.
    bool m_bSortByClosestPoint = false;
};
