#pragma once
// Accumulators collect geometry during a culling pass and draw it afterwards in an order of
// their own: back to front, or only the blended geometry back to front.
#include "engine/main/core/NiObject.h"
#include "engine/main/math/NiPoint3.h"

#include <list>
#include <vector>

class NiCamera;
class NiGeometry;

class NiAccumulator : public NiObject
{
    NI_DECLARE_TYPE_RECORD

public:
    // False while another pass is collecting.
    virtual bool BeginCollecting(NiCamera* camera);
    virtual void FinishCollecting();
    // True when the geometry is kept for later.
    virtual bool CollectObject(NiGeometry* geometry) = 0;

    NiCamera* GetCamera() const { return m_pkCamera; }

protected:
    NiCamera* m_pkCamera = nullptr;
};

class NiBackToFrontAccumulator : public NiAccumulator
{
    NI_DECLARE_TYPE_RECORD

public:
    bool CollectObject(NiGeometry* geometry) override;
    // Draws what was collected, farthest along the view direction first.
    void FinishCollecting() override;
    virtual void Sort();

    NiObject* CloneInstance(CloneContext& context) override;
    std::uint32_t GetCollectedCount() const { return static_cast<std::uint32_t>(m_kItems.size()); }

protected:
    // The sort key of one geometry along the view direction.
    virtual float DepthOf(const NiGeometry* geometry, const NiPoint3& direction) const;
    void SortByDepth(std::int32_t low, std::int32_t high);

    std::list<NiGeometry*> m_kItems;
    std::int32_t m_iNumItems = 0;
    std::int32_t m_iMaxItems = 0;
    std::vector<NiGeometry*> m_kSortedItems;
    std::vector<float> m_kDepths;
    std::int32_t m_iCurrItem = 0;
};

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
    bool m_bObserveNoSortHint = true;
    bool m_bSortByClosestPoint = false;
};

using NiAccumulatorPtr = NiPointer<NiAccumulator>;
