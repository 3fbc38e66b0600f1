#pragma once
// A float over time from float keys, or a constant pose value when there are no keys.
#include "engine/animation/NiFloatData.h"
#include "engine/animation/NiKeyBasedInterpolator.h"

class NiFloatInterpolator : public NiKeyBasedInterpolator
{
    NI_DECLARE_TYPE_RECORD

public:
    static NiObject* CreateObject();
    NiFloatInterpolator() = default;
    explicit NiFloatInterpolator(NiFloatData* data) : m_spFloatData(data) {}
    explicit NiFloatInterpolator(float poseValue) : m_fFloatValue(poseValue) {}

    bool EvaluateFloat(float time, NiObjectNET* target, float& value) override;
    bool SupportsFloat() const override { return true; }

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

    // Drops the keys and keeps the value as the pose.
    void HoldValue(float value);
    // Null keys empty the data; otherwise the data (made when missing) takes these keys.
    void PutKeys(NiAnimKey* keys, std::uint32_t count, KeyForm type);

    float GetPoseValue() const { return m_fFloatValue; }
    NiFloatData* GetFloatData() const { return m_spFloatData; }
    void SetFloatData(NiFloatData* data)
    {
        m_spFloatData = data;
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
    // The pose, and the last value computed.
    float m_fFloatValue = InvalidValue::Float;
    NiFloatDataPtr m_spFloatData;
    std::uint32_t m_uiLastIdx = 0;
};

using NiFloatInterpolatorPtr = NiPointer<NiFloatInterpolator>;
