#pragma once
// The blend of an actor's accumulation root: instead of the blended pose it keeps an accumulated
// transform and adds to it the blended change of the items since the last evaluation, so motion
// carries on across the wrap of a looping cycle instead of snapping back.
#include "engine/animation/NiBlendInterpolator.h"
#include "engine/animation/NiQuatTransform.h"
#include "engine/main/math/Matrix3x3.h"

#include <vector>

class NiBlendAccumTransformInterpolator : public NiBlendInterpolator
{
    NI_DECLARE_TYPE_RECORD

public:
    // What the blend remembers of one item slot.
    struct AccumRecord
    {
        float m_fLastTime = InvalidValue::Time;
        NiQuatTransform m_kLastValue;
        // While several items blend: the change since the previous evaluation, in the
        // accumulated frame. While one item plays: the transform of one full cycle of it.
        NiQuatTransform m_kDelta;
        // Turns the item's translation changes into the accumulated frame.
        Matrix3x3 m_kReferenceRotation;

        void Reset() { *this = AccumRecord(); }
    };

    static NiObject* CreateObject();
    NiBlendAccumTransformInterpolator() = default;
    NiBlendAccumTransformInterpolator(bool managerControlled, float weightThreshold, std::uint8_t arraySize);

    bool EvaluateTransform(float time, NiObjectNET* target, NiQuatTransform& value) override;
    bool SupportsTransform() const override { return true; }
    bool AcceptsInterpolator(NiInterpolator* interpolator) const override
    {
        return interpolator && interpolator->SupportsTransform();
    }
    std::uint8_t AddItem(NiInterpolator* interpolator, float weight, std::int8_t priority, float easeFactor) override;
    NiInterpolatorPtr RemoveItem(std::uint8_t index) override;
    bool GrowItemArray() override;

    // False while nothing has been accumulated; with one item, the anchor composed with its value.
    virtual bool GetAccumulatedTransform(NiQuatTransform& value) const;
    const AccumRecord* GetRecord(std::uint8_t index) const
    {
        return index < m_kRecords.size() ? &m_kRecords[index] : nullptr;
    }

    NiObject* CloneInstance(CloneContext& context) override;
    void ReadFromStream(NiStream& stream) override;
    void WriteToStream(NiStream& stream) override;
    bool IsEqualTo(const NiObject* other) const override;
    void AddViewerStrings(NiViewerStringsArray& strings) const override;

protected:
    bool EvaluateSingle(float time, NiObjectNET* target, NiQuatTransform& value);
    void UpdateSingleItem(float time, NiObjectNET* target);
    void UpdateItemDelta(std::uint8_t index, float time, NiObjectNET* target);
    bool BlendDeltas(NiQuatTransform& value);

private:
    void ReanchorRotation(AccumRecord& record, const NiQuatTransform& value) const;

    NiQuatTransform m_kAccumulated;
    std::vector<AccumRecord> m_kRecords;
    bool m_bReset = false;
};

using NiBlendAccumTransformInterpolatorPtr = NiPointer<NiBlendAccumTransformInterpolator>;
