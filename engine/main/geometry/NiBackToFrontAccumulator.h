#pragma once
// Draws what it collected back to front along the camera's view direction.
#include "engine/main/core/NiTPointerList.h"
#include "engine/main/math/NiPoint3.h"
#include "engine/main/render/NiAccumulator.h"

#include <cstdint>
#include <vector>

class NiBackToFrontAccumulator : public NiAccumulator
{
    NI_DECLARE_TYPE_RECORD

public:
    bool CollectObject(NiGeometry* geometry) override;
    // Draws what was collected, farthest along the view direction first.
    void FinishCollecting() override;
    virtual void Sort();

    NiObject* CloneInstance(CloneContext& context) override;
    std::uint32_t GetCollectedCount() const { return m_kItems.GetSize(); }

protected:
    // The sort key of one geometry along the view direction.
    virtual float DepthOf(const NiGeometry* geometry, const NiPoint3& direction) const;
    void SortByDepth(std::int32_t low, std::int32_t high);

    NiTPointerList<NiGeometry*> m_kItems;
    std::int32_t m_iNumItems = 0;
    std::int32_t m_iMaxItems = 0;
    std::vector<NiGeometry*> m_kSortedItems;
    std::vector<float> m_kDepths;
    std::int32_t m_iCurrItem = 0;
};
