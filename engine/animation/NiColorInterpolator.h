/*
 * Yields a colour for a given time, either from key data held by a counted pointer or from one
 * stored pose value. The data pointer, the remembered key index and the last evaluated time belong
 * together, so SetColorData replaces the first and resets the others. The key accessors present
 * the colour as a single channel. Until a pose is given or a value computed, the stored colour is
 * the invalid marker that IsInvalid recognises.
 */
#pragma once
// A colour over time from colour keys, or a constant pose colour when there are no keys.
#include "engine/animation/NiColorData.h"
#include "engine/animation/NiKeyBasedInterpolator.h"

class NiColorInterpolator : public NiKeyBasedInterpolator
{
    NI_DECLARE_TYPE_RECORD

public:
    static NiObject* CreateObject();
    NiColorInterpolator() = default;
    explicit NiColorInterpolator(NiColorData* data) : m_spColorData(data) {}
    explicit NiColorInterpolator(const NiColorA& poseValue) : m_kColorValue(poseValue) {}

    bool EvaluateColor(float time, NiObjectNET* target, NiColorA& value) override;
    bool SupportsColor() const override { return true; }

    void CollapseToConstant() override;
    void EnsureTimeRange(float start, float end) override;
    NiPointer<NiInterpolator> CopyForTimeRange(float start, float end) override;

    std::uint16_t ChannelCount() const override { return 1; }
    std::uint32_t KeyCountOf(std::uint16_t channel) const override;
    KeyForm KeyTypeOf(std::uint16_t channel) const override;
    KeyKind KeyContentOf(std::uint16_t channel) const override;
    NiAnimKey* KeyArrayOf(std::uint16_t channel) const override;
    std::uint8_t KeyStrideOf(std::uint16_t channel) const override;
    bool UsesPoseValue(std::uint16_t channel) const override;

    // Drops the keys and makes the colour constant.
    void SetPoseValue(const NiColorA& value);
    NiColorA GetPoseValue() const { return m_kColorValue; }
    NiColorData* GetColorData() const { return m_spColorData; }
    void SetColorData(NiColorData* data)
    {
        m_spColorData = data;
        // The index and the time refer to the old keys: an index of 7 kept for a new array of 3
        // keys would lie past its end.
        m_uiLastIdx = 0;
        m_fLastTime = InvalidValue::Time;
    }

    NiObject* CloneInstance(CloneContext& context) override;
    void ReadFromStream(NiStream& stream) override;
    bool RegisterForWrite(NiStream& stream) override;
    void WriteToStream(NiStream& stream) override;
    bool IsEqualTo(const NiObject* other) const override;
    void AddViewerStrings(NiViewerStringsArray& strings) const override;

private:
    // Four exact matches are needed, so a colour with -FLT_MAX in r alone still counts as valid.
    static bool IsInvalid(const NiColorA& value)
    {
        return value.r == -FLT_MAX && value.g == -FLT_MAX && value.b == -FLT_MAX && value.a == -FLT_MAX;
    }

    // The pose, and the last value computed.
    NiColorA m_kColorValue = InvalidValue::Color;
    NiColorDataPtr m_spColorData;
    std::uint32_t m_uiLastIdx = 0;
};

using NiColorInterpolatorPtr = NiPointer<NiColorInterpolator>;
