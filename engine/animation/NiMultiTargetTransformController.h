#pragma once
// The controller a controller sequence puts on an actor's root to drive many objects' transforms
// at once: one blend transform interpolator per driven object, replacing the objects' own
// transform controllers.
#include "engine/animation/NiBlendTransformInterpolator.h"
#include "engine/animation/NiInterpController.h"

#include <vector>

class NiAVObject;

class NiMultiTargetTransformController : public NiInterpController
{
    NI_DECLARE_TYPE_RECORD

public:
    static NiObject* CreateObject();
    NiMultiTargetTransformController() = default;
    explicit NiMultiTargetTransformController(std::uint16_t count) { SizeSlots(count); }

    // n slots, each with a blend of its own, no target and a scale factor of 1.
    void SizeSlots(std::uint16_t count);
    std::uint16_t GetSlotCount() const { return static_cast<std::uint16_t>(m_kTargets.size()); }
    NiAVObject* GetSlotTarget(std::uint16_t index) const;
    void SetSlotTarget(std::uint16_t index, NiAVObject* target);
    NiBlendTransformInterpolator* GetSlotBlend(std::uint16_t index) const;
    // The factor the slot's evaluated transform is scaled by; 1 for a slot out of range, which
    // SetSlotFactor ignores.
    float GetSlotFactor(std::uint16_t index) const
    {
        return index < m_kScaleFactors.size() ? m_kScaleFactors[index] : 1.0f;
    }
    void SetSlotFactor(std::uint16_t index, float factor)
    {
        if (index < m_kScaleFactors.size())
        {
            m_kScaleFactors[index] = factor;
        }
    }

    std::uint16_t InterpolatorCount() const override { return GetSlotCount(); }
    const char* InterpolatorTextId(std::uint16_t index) const override;
    std::uint16_t FindInterpolatorIndex(const char* id) const override;
    NiInterpolator* InterpolatorAt(std::uint16_t index) const override { return GetSlotBlend(index); }
    // The blends are the controller's own and stay in place.
    void SetInterpolatorAt(NiInterpolator*, std::uint16_t) override {}
    void RefreshKeyTimeRange() override;
    NiPointer<NiInterpolator> MakeConstantInterpolator(std::uint16_t index) override;
    void UpdateConstantInterpolator(NiInterpolator* interpolator, std::uint16_t index) override;
    // The slot's own blend; nothing is created.
    NiPointer<NiBlendInterpolator> MakeBlendInterpolator(std::uint16_t index, bool managerControlled, bool accumulate,
                                                         float weightThreshold, std::uint8_t arraySize) override;
    void EnsureInterpolatorTimeRange(float start, float end) override;
    bool AcceptsInterpolator(const NiInterpolator* interpolator, std::uint16_t index) const override;

    void UpdateAtTime(float time) override;
    // The driven objects hang below the target: counting as transform animation makes the
    // target pass the selective-update flags down to them.
    bool MovesTarget() const override { return true; }
    bool TargetIsValid(const NiObjectNET* target) const override;

    NiObject* CloneInstance(CloneContext& context) override;
    void FinishClone(CloneContext& context) override;
    void ReadFromStream(NiStream& stream) override;
    void WriteToStream(NiStream& stream) override;
    bool IsEqualTo(const NiObject* other) const override;
    void AddViewerStrings(NiViewerStringsArray& strings) const override;

private:
    std::vector<NiPointer<NiBlendTransformInterpolator>> m_kBlends;
    // Not counted: the scene owns its objects.
    std::vector<NiAVObject*> m_kTargets;
    std::vector<float> m_kScaleFactors;
};

using NiMultiTargetTransformControllerPtr = NiPointer<NiMultiTargetTransformController>;
