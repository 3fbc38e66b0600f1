#pragma once
// Mixes the values of several interpolators, each an item with a weight, a priority and an ease
// factor. Only the highest and the next-highest priority count; weights are normalised lazily,
// at the first blended evaluation after a change. The value kinds derive from this base.
#include "engine/animation/NiInterpolator.h"

#include <cstdint>
#include <vector>

class NiBlendInterpolator : public NiInterpolator
{
    NI_DECLARE_TYPE_RECORD

public:
    static constexpr std::uint8_t INVALID_INDEX = 255;
    // An unsigned byte counts the slots and 255 means "none", so 255 slots at most.
    static constexpr std::uint8_t MAX_ARRAY_SIZE = 255;
    static constexpr std::int8_t NO_PRIORITY = -128;

    enum FlagBits : std::uint8_t
    {
        MANAGER_CONTROLLED_MASK = 0x01,
        ONLY_USE_HIGHEST_WEIGHT_MASK = 0x02,
        // Internal: weights changed since the last normalisation. Never kept across a load.
        COMPUTE_NORMALIZED_WEIGHTS_MASK = 0x04
    };

    struct InterpArrayItem
    {
        NiInterpolatorPtr m_spInterpolator;
        float m_fWeight = 0.0f;
        float m_fNormalizedWeight = 0.0f;
        std::int8_t m_cPriority = 0;
        float m_fEaseFactor = 0.0f;
        // When the blend is manager-controlled, the time the item is evaluated at.
        float m_fUpdateTime = InvalidValue::Time;

        void Clear();
    };

    ~NiBlendInterpolator() override;

    // Slot order after the interpolator's.
    // The item's slot, or INVALID_INDEX when no slot can be had (or the interpolator is null).
    virtual std::uint8_t AddItem(NiInterpolator* interpolator, float weight, std::int8_t priority, float easeFactor);
    // The removed interpolator; null for an index without one.
    virtual NiInterpolatorPtr RemoveItem(std::uint8_t index);
    // Each kind asks the interpolator's own support test.
    virtual bool AcceptsInterpolator(NiInterpolator* interpolator) const = 0;
    // Adds ms_ucArrayGrowBy slots, never past MAX_ARRAY_SIZE; false when nothing was added.
    virtual bool GrowItemArray();

    // Per-frame setters of the controller sequences. The weights and ease factors of a single
    // item are not stored (it takes the whole blend); a change marks the weights for normalising.
    void SetItemWeight(std::uint8_t index, float weight);
    void SetItemEaseFactor(std::uint8_t index, float easeFactor);
    // The single item's time is the single time.
    void SetItemTime(std::uint8_t index, float time);
    // The three setters at once, as the sequences call them every frame for every record.
    void SetItemValues(std::uint8_t index, float weight, float easeFactor, float time);

    // The item of the largest normalised weight (the earlier on a tie); the single item when
    // there is one; INVALID_INDEX when none weighs above 0.
    std::uint8_t FindHeaviestItem() const;
    // Recomputes the normalised weights when a change marked them; otherwise does nothing.
    void NormaliseWeights();

    std::uint8_t GetArraySize() const { return m_ucArraySize; }
    std::uint8_t GetInterpCount() const { return m_ucInterpCount; }
    std::uint8_t GetSingleIndex() const { return m_ucSingleIdx; }
    NiInterpolator* GetSingleInterpolator() const { return m_pkSingleInterpolator; }
    float GetSingleTime() const { return m_fSingleTime; }
    std::int8_t GetHighPriority() const { return m_cHighPriority; }
    std::int8_t GetNextHighPriority() const { return m_cNextHighPriority; }
    float GetWeightThreshold() const { return m_fWeightThreshold; }
    void SetWeightThreshold(float threshold);
    bool GetManagerControlled() const { return (m_ucFlags & MANAGER_CONTROLLED_MASK) != 0; }
    void SetManagerControlled(bool on);
    bool GetOnlyUseHighestWeight() const { return (m_ucFlags & ONLY_USE_HIGHEST_WEIGHT_MASK) != 0; }
    void SetOnlyUseHighestWeight(bool on);
    // Null past the array.
    const InterpArrayItem* GetItem(std::uint8_t index) const;
    // Asks the cache for the items' interpolators ahead of their evaluation: a frame of many
    // actors touches each of them once, so without the hint every one is a wait on memory.
    void PrefetchItems() const
    {
        for (const InterpArrayItem& item : m_kItems)
        {
            __builtin_prefetch(item.m_spInterpolator.Get());
        }
    }

    // The same for the slot a sequence is about to set.
    void PrefetchItemSlot(std::uint8_t index) const
    {
        if (index < m_kItems.size())
        {
            __builtin_prefetch(&m_kItems[index], 1);
        }
    }

    NiInterpolator* GetInterpolator(std::uint8_t index) const;
    float GetWeight(std::uint8_t index) const;
    float GetNormalizedWeight(std::uint8_t index) const;
    std::int8_t GetPriority(std::uint8_t index) const;
    float GetEaseFactor(std::uint8_t index) const;
    float GetTime(std::uint8_t index) const;

    static std::uint8_t GetArrayGrowBy() { return ms_ucArrayGrowBy; }
    static void SetArrayGrowBy(std::uint8_t growBy) { ms_ucArrayGrowBy = growBy; }

    void CollapseToConstant() override;
    void EnsureTimeRange(float start, float end) override;

    void ReadFromStream(NiStream& stream) override;
    void ResolveLinks(NiStream& stream) override;
    bool RegisterForWrite(NiStream& stream) override;
    void WriteToStream(NiStream& stream) override;
    bool IsEqualTo(const NiObject* other) const override;
    void AddViewerStrings(NiViewerStringsArray& strings) const override;
    void FinishClone(CloneContext& context) override;

protected:
    // For loading: no slots, nothing to blend.
    NiBlendInterpolator();
    NiBlendInterpolator(bool managerControlled, float weightThreshold, std::uint8_t arraySize);

    void CopyMembers(NiBlendInterpolator* clone, CloneContext& context);

    // The time an item is evaluated at: the blend's time, or the item's own when the sequences
    // drive the blend.
    float ItemTime(const InterpArrayItem& item, float time) const
    {
        return GetManagerControlled() ? item.m_fUpdateTime : time;
    }
    // The time of the single path; InvalidValue::Time when there is none.
    float SingleItemTime(float time) const { return GetManagerControlled() ? m_fSingleTime : time; }

    // The common frame of every blended value: evaluate(interpolator, itemTime, weight) is called
    // for each held item of normalised weight above 0 and answers whether it gave a value. The
    // result is 1 less the weights of the items without a time or a value.
    template <class Evaluate> float BlendItems(float time, Evaluate&& evaluate)
    {
        float total = 1.0f;
        for (InterpArrayItem& item : m_kItems)
        {
            const float weight = item.m_fNormalizedWeight;
            if (!item.m_spInterpolator || weight <= 0.0f)
            {
                continue;
            }
            const float itemTime = ItemTime(item, time);
            if (itemTime == InvalidValue::Time || !evaluate(*item.m_spInterpolator, itemTime, weight))
            {
                total -= weight;
            }
        }
        return total;
    }

    std::uint8_t m_ucFlags = 0;
    std::uint8_t m_ucArraySize = 0;
    std::uint8_t m_ucInterpCount = 0;
    std::uint8_t m_ucSingleIdx = INVALID_INDEX;
    std::int8_t m_cHighPriority = NO_PRIORITY;
    std::int8_t m_cNextHighPriority = NO_PRIORITY;
    std::vector<InterpArrayItem> m_kItems;
    // The single item's interpolator while there is exactly one; the item holds the reference.
    NiInterpolator* m_pkSingleInterpolator = nullptr;
    float m_fWeightThreshold = 0.0f;
    float m_fSingleTime = InvalidValue::Time;
    // Sums of the last normalisation; -FLT_MAX until recomputed.
    float m_fHighSumOfWeights = -FLT_MAX;
    float m_fNextHighSumOfWeights = -FLT_MAX;
    float m_fHighEaseFactor = -FLT_MAX;

    static std::uint8_t ms_ucArrayGrowBy;

private:
    void MarkWeightsChanged();
    void ComputeTwoItemWeights();
    void ComputeGeneralWeights();
    void RecomputePriorities();
    void TakePriority(std::int8_t priority);
    // A loaded item table that contradicts itself is repaired from the items actually held.
    void RepairLoadedBookkeeping(NiStream& stream);
    void ReadItem(NiStream& stream, InterpArrayItem& item, std::uint32_t version);
};

using NiBlendInterpolatorPtr = NiPointer<NiBlendInterpolator>;
