/*
 * Keeps the weighted items of a blend and works out what share each one gets. Adding, removing or
 * changing items only marks the shares and the cached result as out of date; NormaliseWeights does
 * the work later, when a derived class needs the shares. A lone item is a special case throughout:
 * it takes the whole blend, and its time is kept in m_fSingleTime instead of its slot. With more
 * items, the highest priority level is mixed with the next one according to its ease factor, and
 * lower levels get nothing.
 */
#include "engine/animation/NiBlendInterpolator.h"

#include <limits>

namespace
{
// Controllers driven by a manager evaluate their blends at -FLT_MAX, the time an interpolator
// holds before its first evaluation; a forgotten cache must hold a time no evaluation has.
const float ForgottenTime = std::numeric_limits<float>::quiet_NaN();
} // namespace

NI_IMPLEMENT_TYPE_RECORD(NiBlendInterpolator, NiInterpolator)

std::uint8_t NiBlendInterpolator::ms_ucArrayGrowBy = 2;

// Dropping the interpolator is what makes the slot free, as AddItem looks for a null one. The
// normalised weight must go to zero too, because FindHeaviestItem and the threshold pass read it
// without checking whether the slot is held.
void NiBlendInterpolator::InterpArrayItem::Clear()
{
    m_spInterpolator = nullptr;
    m_fWeight = 0.0f;
    m_fNormalizedWeight = 0.0f;
    m_cPriority = 0;
    m_fEaseFactor = 0.0f;
    m_fUpdateTime = InvalidValue::Time;
}

NiBlendInterpolator::NiBlendInterpolator() = default;

NiBlendInterpolator::NiBlendInterpolator(bool managerControlled, float weightThreshold, std::uint8_t arraySize)
    : m_ucFlags(managerControlled ? MANAGER_CONTROLLED_MASK : 0), m_ucArraySize(arraySize), m_kItems(arraySize),
      m_fWeightThreshold(weightThreshold)
{
}

NiBlendInterpolator::~NiBlendInterpolator() = default;

// Needed after any change that can alter the shares. -FLT_MAX is the mark by which
// ComputeGeneralWeights knows that its sums must be built again, and the flag makes the next
// NormaliseWeights run.
void NiBlendInterpolator::MarkWeightsChanged()
{
    m_fHighSumOfWeights = -FLT_MAX;
    m_fNextHighSumOfWeights = -FLT_MAX;
    m_fHighEaseFactor = -FLT_MAX;
    m_ucFlags |= COMPUTE_NORMALIZED_WEIGHTS_MASK;
    // The cached value no longer answers for its time.
    m_fLastTime = ForgottenTime;
}

// Keeps the two highest distinct priorities. From 5 and 2, taking 7 gives 7 and 5, taking 3 gives
// 5 and 3, and taking another 5 changes nothing, so equal items share one level. The pair can only
// rise here; lowering it needs RecomputePriorities.
void NiBlendInterpolator::TakePriority(std::int8_t priority)
{
    if (priority > m_cNextHighPriority)
    {
        if (priority > m_cHighPriority)
        {
            m_cNextHighPriority = m_cHighPriority;
            m_cHighPriority = priority;
        }
        else if (priority != m_cHighPriority)
        {
            m_cNextHighPriority = priority;
        }
    }
}

void NiBlendInterpolator::RecomputePriorities()
{
    m_cHighPriority = NO_PRIORITY;
    m_cNextHighPriority = NO_PRIORITY;
    for (const InterpArrayItem& item : m_kItems)
    {
        if (item.m_spInterpolator)
        {
            TakePriority(item.m_cPriority);
        }
    }
}

std::uint8_t NiBlendInterpolator::AddItem(NiInterpolator* interpolator, float weight, std::int8_t priority,
                                          float easeFactor)
{
    // A null item would be counted yet look free, and the next add would take its slot.
    if (!interpolator)
    {
        return INVALID_INDEX;
    }
    // The first free slot is reused before the array grows, so indices of other items stay as they
    // are.
    std::uint8_t index = INVALID_INDEX;
    for (std::uint8_t i = 0; i < m_ucArraySize; ++i)
    {
        if (!m_kItems[i].m_spInterpolator)
        {
            index = i;
            break;
        }
    }
    if (index == INVALID_INDEX)
    {
        const std::uint8_t oldSize = m_ucArraySize;
        if (!GrowItemArray())
        {
            return INVALID_INDEX;
        }
        // Growth appends slots, so the first new one sits at the old size.
        index = oldSize;
    }

    // The reference is taken after any growth, since resizing can move the items.
    InterpArrayItem& item = m_kItems[index];
    item.m_spInterpolator = interpolator;
    item.m_fWeight = weight;
    item.m_cPriority = priority;
    item.m_fEaseFactor = easeFactor;
    TakePriority(priority);

    ++m_ucInterpCount;
    if (m_ucInterpCount == 1)
    {
        m_ucSingleIdx = index;
        m_pkSingleInterpolator = interpolator;
    }
    else
    {
        // From the second item on there is no lone item, and each time is read from its own slot
        // again.
        m_ucSingleIdx = INVALID_INDEX;
        m_fSingleTime = InvalidValue::Time;
        m_pkSingleInterpolator = nullptr;
    }
    MarkWeightsChanged();
    return index;
}

NiInterpolatorPtr NiBlendInterpolator::RemoveItem(std::uint8_t index)
{
    if (index >= m_ucArraySize || !m_kItems[index].m_spInterpolator)
    {
        return nullptr;
    }
    InterpArrayItem& item = m_kItems[index];
    // Holds a reference across Clear, which drops the slot's own, so that the caller still
    // receives the interpolator.
    NiInterpolatorPtr removed = item.m_spInterpolator;
    // Read before Clear resets it to zero.
    const std::int8_t priority = item.m_cPriority;
    item.Clear();

    // An item below both tracked levels cannot have set either of them, so the scan is skipped for
    // it.
    if (priority == m_cHighPriority || priority == m_cNextHighPriority)
    {
        RecomputePriorities();
    }

    --m_ucInterpCount;
    if (m_ucInterpCount == 1)
    {
        std::uint8_t single = INVALID_INDEX;
        // With two slots the survivor must be in the other one; larger arrays are searched for the
        // only slot still held.
        if (m_ucArraySize == 2)
        {
            single = index == 0 ? 1 : 0;
        }
        else
        {
            for (std::uint8_t i = m_ucArraySize; i > 0; --i)
            {
                if (m_kItems[i - 1].m_spInterpolator)
                {
                    single = static_cast<std::uint8_t>(i - 1);
                    break;
                }
            }
        }
        m_ucSingleIdx = single;
        m_pkSingleInterpolator = m_kItems[single].m_spInterpolator;
        // The survivor's time moves to where a lone item's time is kept; otherwise it would have
        // no current time until the next SetItemTime.
        m_fSingleTime = m_kItems[single].m_fUpdateTime;
    }
    else if (m_ucInterpCount == 0)
    {
        m_ucSingleIdx = INVALID_INDEX;
        m_pkSingleInterpolator = nullptr;
        m_fSingleTime = InvalidValue::Time;
    }
    MarkWeightsChanged();
    return removed;
}

bool NiBlendInterpolator::GrowItemArray()
{
    if (ms_ucArrayGrowBy == 0 || m_ucArraySize == MAX_ARRAY_SIZE)
    {
        return false;
    }
    // Added in 32 bits so that the sum cannot wrap in a byte before it is capped. With a step of
    // 2, four slots become six.
    const std::uint32_t grown = std::uint32_t{m_ucArraySize} + ms_ucArrayGrowBy;
    m_ucArraySize = static_cast<std::uint8_t>(grown > MAX_ARRAY_SIZE ? MAX_ARRAY_SIZE : grown);
    m_kItems.resize(m_ucArraySize);
    return true;
}

void NiBlendInterpolator::SetItemWeight(std::uint8_t index, float weight)
{
    // A lone item's weight has no effect on the result, so the call is dropped and the slot keeps
    // the weight it had.
    if (index >= m_ucArraySize || (m_ucInterpCount == 1 && index == m_ucSingleIdx))
    {
        return;
    }
    if (m_kItems[index].m_fWeight != weight)
    {
        m_kItems[index].m_fWeight = weight;
        MarkWeightsChanged();
    }
}

void NiBlendInterpolator::SetItemEaseFactor(std::uint8_t index, float easeFactor)
{
    if (index >= m_ucArraySize || (m_ucInterpCount == 1 && index == m_ucSingleIdx))
    {
        return;
    }
    if (m_kItems[index].m_fEaseFactor != easeFactor)
    {
        m_kItems[index].m_fEaseFactor = easeFactor;
        MarkWeightsChanged();
    }
}

void NiBlendInterpolator::SetItemTime(std::uint8_t index, float time)
{
    if (index >= m_ucArraySize)
    {
        return;
    }
    // The same choice as in GetTime: a lone item's time is outside its slot.
    float& stored = m_ucInterpCount == 1 && index == m_ucSingleIdx ? m_fSingleTime : m_kItems[index].m_fUpdateTime;
    if (stored != time)
    {
        stored = time;
        // A manager-driven blend is evaluated at the same time over and over, so a changed item
        // time is the only sign that the cached result is old.
        if (GetManagerControlled())
        {
            m_fLastTime = ForgottenTime;
        }
    }
}

void NiBlendInterpolator::SetItemValues(std::uint8_t index, float weight, float easeFactor, float time)
{
    if (index >= m_ucArraySize)
    {
        return;
    }
    if (m_ucInterpCount == 1 && index == m_ucSingleIdx)
    {
        // The single item takes the whole blend: only its time counts.
        if (m_fSingleTime != time)
        {
            m_fSingleTime = time;
            if (GetManagerControlled())
            {
                m_fLastTime = ForgottenTime;
            }
        }
        return;
    }
    InterpArrayItem& item = m_kItems[index];
    if (item.m_fWeight != weight || item.m_fEaseFactor != easeFactor)
    {
        item.m_fWeight = weight;
        item.m_fEaseFactor = easeFactor;
        // Called once for both values, and not at all when neither changed, which spares a
        // needless recomputation.
        MarkWeightsChanged();
    }
    if (item.m_fUpdateTime != time)
    {
        item.m_fUpdateTime = time;
        if (GetManagerControlled())
        {
            m_fLastTime = ForgottenTime;
        }
    }
}

// Relies on the shares from the last NormaliseWeights and does not refresh them. Ties go to the
// lowest index, and INVALID_INDEX comes back when no share is above zero.
std::uint8_t NiBlendInterpolator::FindHeaviestItem() const
{
    if (m_ucInterpCount == 1)
    {
        return m_ucSingleIdx;
    }
    std::uint8_t heaviest = INVALID_INDEX;
    float best = 0.0f;
    for (std::uint8_t i = 0; i < m_ucArraySize; ++i)
    {
        if (m_kItems[i].m_fNormalizedWeight > best)
        {
            best = m_kItems[i].m_fNormalizedWeight;
            heaviest = i;
        }
    }
    return heaviest;
}

void NiBlendInterpolator::NormaliseWeights()
{
    if ((m_ucFlags & COMPUTE_NORMALIZED_WEIGHTS_MASK) == 0)
    {
        return;
    }
    // MarkWeightsChanged sets the flag again, so until then repeated calls cost only the test
    // above.
    m_ucFlags &= static_cast<std::uint8_t>(~COMPUTE_NORMALIZED_WEIGHTS_MASK);
    if (m_ucInterpCount == 1)
    {
        if (m_ucSingleIdx < m_ucArraySize)
        {
            m_kItems[m_ucSingleIdx].m_fNormalizedWeight = 1.0f;
        }
        return;
    }
    if (m_ucInterpCount == 2)
    {
        ComputeTwoItemWeights();
        return;
    }
    if (m_ucInterpCount > 2)
    {
        ComputeGeneralWeights();
    }
}

void NiBlendInterpolator::ComputeTwoItemWeights()
{
    InterpArrayItem* pair[2] = {nullptr, nullptr};
    std::uint32_t found = 0;
    for (InterpArrayItem& item : m_kItems)
    {
        if (item.m_spInterpolator && found < 2)
        {
            pair[found++] = &item;
        }
    }
    if (found < 2)
    {
        return;
    }
    InterpArrayItem& first = *pair[0];
    InterpArrayItem& second = *pair[1];
    const float a = first.m_fWeight * first.m_fEaseFactor;
    const float b = second.m_fWeight * second.m_fEaseFactor;
    // Without this, equal priorities would divide zero by zero below.
    if (a == 0.0f && b == 0.0f)
    {
        first.m_fNormalizedWeight = 0.0f;
        second.m_fNormalizedWeight = 0.0f;
        return;
    }

    if (first.m_cPriority > second.m_cPriority)
    {
        const float ease = first.m_fEaseFactor;
        // At full ease the higher priority hides the other item. Leaving here also avoids a zero
        // divisor when that item's weight is zero.
        if (ease == 1.0f)
        {
            first.m_fNormalizedWeight = 1.0f;
            second.m_fNormalizedWeight = 0.0f;
            return;
        }
        // The ease factor counts twice, once within a and once as the mix between the levels. With
        // both weights 1, ease 0.5 here and 1 for the second item, a is 0.5, b is 1 and d is 0.75,
        // giving shares of 1/3 and 2/3.
        const float d = a * ease + b * (1.0f - ease);
        first.m_fNormalizedWeight = a * ease / d;
        second.m_fNormalizedWeight = b * (1.0f - ease) / d;
    }
    else if (second.m_cPriority > first.m_cPriority)
    {
        const float ease = second.m_fEaseFactor;
        if (ease == 1.0f)
        {
            first.m_fNormalizedWeight = 0.0f;
            second.m_fNormalizedWeight = 1.0f;
            return;
        }
        const float d = b * ease + a * (1.0f - ease);
        second.m_fNormalizedWeight = b * ease / d;
        first.m_fNormalizedWeight = a * (1.0f - ease) / d;
    }
    else
    {
        // Equal priorities split by weight times ease: 3 and 1 become 0.75 and 0.25.
        first.m_fNormalizedWeight = a / (a + b);
        second.m_fNormalizedWeight = b / (a + b);
    }

    if (GetOnlyUseHighestWeight())
    {
        // A tie goes to the item in the lower slot. The threshold is not consulted in this mode,
        // as one item already has everything.
        const bool firstWins = first.m_fNormalizedWeight >= second.m_fNormalizedWeight;
        first.m_fNormalizedWeight = firstWins ? 1.0f : 0.0f;
        second.m_fNormalizedWeight = firstWins ? 0.0f : 1.0f;
    }
    else if (m_fWeightThreshold > 0.0f)
    {
        // A share that is too small goes to the other item, so the two still add up to 1: with a
        // threshold of 0.2, shares of 0.1 and 0.9 become 0 and 1.
        if (first.m_fNormalizedWeight < m_fWeightThreshold)
        {
            first.m_fNormalizedWeight = 0.0f;
            second.m_fNormalizedWeight = 1.0f;
        }
        else if (second.m_fNormalizedWeight < m_fWeightThreshold)
        {
            first.m_fNormalizedWeight = 1.0f;
            second.m_fNormalizedWeight = 0.0f;
        }
    }
}

void NiBlendInterpolator::ComputeGeneralWeights()
{
    if (m_fHighSumOfWeights == -FLT_MAX)
    {
        m_fHighSumOfWeights = 0.0f;
        m_fNextHighSumOfWeights = 0.0f;
        m_fHighEaseFactor = 0.0f;
        for (const InterpArrayItem& item : m_kItems)
        {
            if (!item.m_spInterpolator)
            {
                continue;
            }
            const float contribution = item.m_fWeight * item.m_fEaseFactor;
            if (item.m_cPriority == m_cHighPriority)
            {
                m_fHighSumOfWeights += contribution;
                // The largest ease factor on the top level decides how much of the next level
                // shows through.
                if (item.m_fEaseFactor > m_fHighEaseFactor)
                {
                    m_fHighEaseFactor = item.m_fEaseFactor;
                }
            }
            else if (item.m_cPriority == m_cNextHighPriority)
            {
                m_fNextHighSumOfWeights += contribution;
            }
        }
    }

    // Take one top item with weight 1 and ease 0.5 over two next-level items with weight 1 and
    // ease 1. The sums are 0.5 and 2, rest is 0.5, total is 1.25 and scale 0.8, so the shares are
    // 0.2, 0.4 and 0.4.
    const float rest = 1.0f - m_fHighEaseFactor;
    const float total = m_fNextHighSumOfWeights * rest + m_fHighEaseFactor * m_fHighSumOfWeights;
    // A total of zero yields shares of zero instead of a division by zero.
    const float scale = total > 0.0f ? 1.0f / total : 0.0f;
    for (InterpArrayItem& item : m_kItems)
    {
        if (!item.m_spInterpolator)
        {
            continue;
        }
        if (item.m_cPriority == m_cHighPriority)
        {
            item.m_fNormalizedWeight = item.m_fWeight * m_fHighEaseFactor * item.m_fEaseFactor * scale;
        }
        else if (item.m_cPriority == m_cNextHighPriority)
        {
            item.m_fNormalizedWeight = rest * item.m_fWeight * item.m_fEaseFactor * scale;
        }
        else
        {
            item.m_fNormalizedWeight = 0.0f;
        }
    }

    if (m_fWeightThreshold > 0.0f)
    {
        float sum = 0.0f;
        for (InterpArrayItem& item : m_kItems)
        {
            if (item.m_fNormalizedWeight != 0.0f && item.m_fNormalizedWeight < m_fWeightThreshold)
            {
                item.m_fNormalizedWeight = 0.0f;
            }
            sum += item.m_fNormalizedWeight;
        }
        if (sum != 1.0f)
        {
            // Spreads the dropped shares over the rest: 0.2, 0.4 and 0.4 with a threshold of 0.25
            // leave a sum of 0.8, and scaling by 1.25 gives 0, 0.5 and 0.5. If nothing survives,
            // all stay at zero.
            const float rescale = sum > 0.0f ? 1.0f / sum : 0.0f;
            for (InterpArrayItem& item : m_kItems)
            {
                item.m_fNormalizedWeight *= rescale;
            }
        }
    }

    if (GetOnlyUseHighestWeight())
    {
        std::uint8_t heaviest = INVALID_INDEX;
        // Starting below zero lets a held item win even when all shares are zero.
        float best = -FLT_MAX;
        for (std::uint8_t i = 0; i < m_ucArraySize; ++i)
        {
            // Only held items compete, so the winner is never a free slot.
            if (m_kItems[i].m_spInterpolator && m_kItems[i].m_fNormalizedWeight > best)
            {
                best = m_kItems[i].m_fNormalizedWeight;
                heaviest = i;
            }
            // Each share is cleared only after it has been compared, so one pass is enough.
            m_kItems[i].m_fNormalizedWeight = 0.0f;
        }
        if (heaviest < m_ucArraySize)
        {
            m_kItems[heaviest].m_fNormalizedWeight = 1.0f;
        }
    }
}

void NiBlendInterpolator::SetWeightThreshold(float threshold)
{
    if (m_fWeightThreshold != threshold)
    {
        m_fWeightThreshold = threshold;
        MarkWeightsChanged();
    }
}

void NiBlendInterpolator::SetManagerControlled(bool on)
{
    m_ucFlags = on ? (m_ucFlags | MANAGER_CONTROLLED_MASK) : (m_ucFlags & ~MANAGER_CONTROLLED_MASK);
    // The shares do not depend on this flag, so only the cached result is forgotten.
    m_fLastTime = ForgottenTime;
}

void NiBlendInterpolator::SetOnlyUseHighestWeight(bool on)
{
    m_ucFlags = on ? (m_ucFlags | ONLY_USE_HIGHEST_WEIGHT_MASK) : (m_ucFlags & ~ONLY_USE_HIGHEST_WEIGHT_MASK);
    MarkWeightsChanged();
}

// The pointer leads into m_kItems, so it should not be kept across an AddItem that may grow the
// array.
const NiBlendInterpolator::InterpArrayItem* NiBlendInterpolator::GetItem(std::uint8_t index) const
{
    return index < m_ucArraySize ? &m_kItems[index] : nullptr;
}

NiInterpolator* NiBlendInterpolator::GetInterpolator(std::uint8_t index) const
{
    return index < m_ucArraySize ? m_kItems[index].m_spInterpolator.Get() : nullptr;
}

float NiBlendInterpolator::GetWeight(std::uint8_t index) const
{
    return index < m_ucArraySize ? m_kItems[index].m_fWeight : 0.0f;
}

// This is the share from the last NormaliseWeights; after a change it stays old until the next
// evaluation that normalises.
float NiBlendInterpolator::GetNormalizedWeight(std::uint8_t index) const
{
    return index < m_ucArraySize ? m_kItems[index].m_fNormalizedWeight : 0.0f;
}

std::int8_t NiBlendInterpolator::GetPriority(std::uint8_t index) const
{
    return index < m_ucArraySize ? m_kItems[index].m_cPriority : std::int8_t{0};
}

float NiBlendInterpolator::GetEaseFactor(std::uint8_t index) const
{
    return index < m_ucArraySize ? m_kItems[index].m_fEaseFactor : 0.0f;
}

float NiBlendInterpolator::GetTime(std::uint8_t index) const
{
    if (index >= m_ucArraySize)
    {
        return InvalidValue::Time;
    }
    // Reading the slot for a lone item would miss times set through SetItemTime, which go to
    // m_fSingleTime.
    return m_ucInterpCount == 1 && index == m_ucSingleIdx ? m_fSingleTime : m_kItems[index].m_fUpdateTime;
}

// Passed on to the held interpolators; the blend's own items, weights and cached result stay
// unchanged.
void NiBlendInterpolator::CollapseToConstant()
{
    if (m_ucInterpCount == 1 && m_pkSingleInterpolator)
    {
        m_pkSingleInterpolator->CollapseToConstant();
        return;
    }
    for (InterpArrayItem& item : m_kItems)
    {
        if (item.m_spInterpolator)
        {
            item.m_spInterpolator->CollapseToConstant();
        }
    }
}

void NiBlendInterpolator::EnsureTimeRange(float start, float end)
{
    if (m_ucInterpCount == 1 && m_pkSingleInterpolator)
    {
        m_pkSingleInterpolator->EnsureTimeRange(start, end);
        return;
    }
    // Items with a zero share are included, since a later weight change can bring them back into
    // the blend.
    for (InterpArrayItem& item : m_kItems)
    {
        if (item.m_spInterpolator)
        {
            item.m_spInterpolator->EnsureTimeRange(start, end);
        }
    }
}
