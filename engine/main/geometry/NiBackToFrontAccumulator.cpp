/*
 * Queues geometry and draws it from the farthest to the nearest. CollectObject only appends to the
 * list; the work happens in FinishCollecting, which sorts, draws and then empties the list. Sort
 * fills two parallel arrays, geometry and depth, that must be swapped together. Derived classes
 * change the order by overriding DepthOf.
 */
#include "engine/main/geometry/NiBackToFrontAccumulator.h"

#include "engine/main/geometry/NiGeometry.h"
#include "engine/main/scene/NiCamera.h"

#include <utility>

NI_IMPLEMENT_TYPE_RECORD(NiBackToFrontAccumulator, NiAccumulator)

bool NiBackToFrontAccumulator::CollectObject(NiGeometry* geometry)
{
    m_kItems.AddTail(geometry);
    return true;
}

void NiBackToFrontAccumulator::Sort()
{
    const std::int32_t count = static_cast<std::int32_t>(m_kItems.GetSize());
    m_iNumItems = count;
    if (count == 0)
    {
        return;
    }
    // The arrays only grow. After 10 items a pass with 4 reuses them and fills the first 4 slots,
    // so m_iNumItems, not the array size, gives the valid range.
    if (m_iMaxItems < count)
    {
        m_kSortedItems.assign(static_cast<std::size_t>(count), nullptr);
        m_kDepths.assign(static_cast<std::size_t>(count), 0.0f);
        m_iMaxItems = count;
    }
    const NiPoint3 direction = m_pkCamera->GetWorldDirection();
    std::int32_t i = 0;
    for (NiGeometry* geometry : m_kItems)
    {
        m_kSortedItems[i] = geometry;
        m_kDepths[i] = DepthOf(geometry, direction);
        ++i;
    }
    SortByDepth(0, count - 1);
}

float NiBackToFrontAccumulator::DepthOf(const NiGeometry* geometry, const NiPoint3& direction) const
{
    // The camera position is not subtracted; that would shift every depth by the same amount and
    // leave the order unchanged.
    return direction * geometry->GetWorldBound().m_kCenter;
}

// Quicksort into ascending depth, with the median of the first, middle and last depth as pivot.
// Depths 5, 1, 3 give pivot 3; swapping the ends yields 3, 1, 5 and splits after index 1.
void NiBackToFrontAccumulator::SortByDepth(std::int32_t low, std::int32_t high)
{
    while (low < high)
    {
        const float a = m_kDepths[low];
        const float b = m_kDepths[(low + high) >> 1];
        const float c = m_kDepths[high];
        float pivot;
        if ((a <= b && b <= c) || (c <= b && b <= a))
        {
            pivot = b;
        }
        else if ((b <= a && a <= c) || (c <= a && a <= b))
        {
            pivot = a;
        }
        else
        {
            pivot = c;
        }
        std::int32_t i = low - 1;
        std::int32_t j = high + 1;
        for (;;)
        {
            do
            {
                --j;
            } while (m_kDepths[j] > pivot);
            do
            {
                ++i;
            } while (m_kDepths[i] < pivot);
            if (i >= j)
            {
                break;
            }
            std::swap(m_kDepths[i], m_kDepths[j]);
            std::swap(m_kSortedItems[i], m_kSortedItems[j]);
        }
        // Nothing was split off: the last item is already in place. Recursing on low to j would
        // repeat the same range without end, so the range shrinks by one instead.
        if (j == high)
        {
            --high;
        }
        else
        {
            SortByDepth(low, j);
            low = j + 1;
        }
    }
}

void NiBackToFrontAccumulator::FinishCollecting()
{
    if (!m_pkCamera)
    {
        return;
    }
    Sort();
    NiRenderer* renderer = m_pkCamera->GetRenderer();
    // Depths ascend, so walking down from the end draws the farthest geometry first.
    for (m_iCurrItem = m_iNumItems - 1; m_iCurrItem >= 0; --m_iCurrItem)
    {
        NiGeometry* geometry = m_kSortedItems[m_iCurrItem];
        if (!geometry)
        {
            break;
        }
        geometry->DrawImmediate(renderer);
    }
    m_kItems.RemoveAll();
    NiAccumulator::FinishCollecting();
}

NiObject* NiBackToFrontAccumulator::CloneInstance(CloneContext& context)
{
    auto* clone = new NiBackToFrontAccumulator;
    NiObject::CopyMembers(clone, context);
    return clone;
}
