/*
 * Declares an interpolator that offers its rotation both as a value at a time and as one channel
 * of raw keys. It shares ownership of the key data and keeps its own pose, playback position and
 * last result, so several interpolators can play the same keys at different times.
 */
#pragma once
// A rotation over time from one array of rotation keys, or a constant pose rotation.
#include "engine/animation/NiKeyBasedInterpolator.h"
#include "engine/animation/NiRotData.h"

#include <cfloat>

class NiQuaternionInterpolator : public NiKeyBasedInterpolator
{
    NI_DECLARE_TYPE_RECORD

public:
    static NiObject* CreateObject();
    NiQuaternionInterpolator() = default;
    // The pose stays invalid here, so evaluation fails until the data holds keys.
    explicit NiQuaternionInterpolator(NiRotData* data) : m_spQuaternionData(data) {}
    explicit NiQuaternionInterpolator(const Quaternion& pose) : m_kQuaternionValue(pose) {}

    bool EvaluateQuaternion(float time, NiObjectNET* target, Quaternion& value) override;
    bool SupportsQuaternion() const override { return true; }

    void CollapseToConstant() override;
    void GetTimeRange(float& start, float& end) const override;
    void EnsureTimeRange(float start, float end) override;
    NiPointer<NiInterpolator> CopyForTimeRange(float start, float end) override;

    std::uint16_t ChannelCount() const override { return 1; }
    std::uint32_t KeyCountOf(std::uint16_t channel) const override;
    KeyForm KeyTypeOf(std::uint16_t channel) const override;
    KeyKind KeyContentOf(std::uint16_t channel) const override;
    NiAnimKey* KeyArrayOf(std::uint16_t channel) const override;
    std::uint8_t KeyStrideOf(std::uint16_t channel) const override;
    bool UsesPoseValue(std::uint16_t channel) const override;

    // With keys present this is the result of the latest evaluation, not a separate pose.
    const Quaternion& GetPoseValue() const { return m_kQuaternionValue; }
    NiRotData* GetQuaternionData() const { return m_spQuaternionData; }
    // Index and time belong to the old keys, so both are reset with the swap; the stored
    // quaternion is kept and still serves if the new data is null or empty.
    void SetQuaternionData(NiRotData* data)
    {
        m_spQuaternionData = data;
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
    Quaternion m_kQuaternionValue{-FLT_MAX, -FLT_MAX, -FLT_MAX, -FLT_MAX};
    NiRotDataPtr m_spQuaternionData;
    // Key position kept between evaluations; meaningful only for the current key array.
    std::uint32_t m_uiLastIdx = 0;
};

using NiQuaternionInterpolatorPtr = NiPointer<NiQuaternionInterpolator>;
