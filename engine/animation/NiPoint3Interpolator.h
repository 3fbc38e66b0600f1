#pragma once
// A point (a position or any three floats) over time from one array of position keys, or a
// constant pose point.
#include "engine/animation/NiKeyBasedInterpolator.h"
#include "engine/animation/NiPosData.h"

class NiPoint3Interpolator : public NiKeyBasedInterpolator
{
    NI_DECLARE_TYPE_RECORD

public:
    static NiObject* CreateObject();
    NiPoint3Interpolator() = default;
    explicit NiPoint3Interpolator(NiPosData* data) : m_spPoint3Data(data) {}
    explicit NiPoint3Interpolator(const NiPoint3& pose) : m_kPoint3Value(pose) {}

    bool EvaluatePoint3(float time, NiObjectNET* target, NiPoint3& value) override;
    bool SupportsPoint3() const override { return true; }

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

    // The data (made when missing) takes the array over and frees the one it held; a count of 0
    // only empties the data and leaves the array given to the caller.
    void PutKeys(NiAnimKey* keys, std::uint32_t count, KeyForm type);
    // Drops the keys and keeps the point as the pose.
    void HoldValue(const NiPoint3& value);

    const NiPoint3& GetPoseValue() const { return m_kPoint3Value; }
    NiPosData* GetPoint3Data() const { return m_spPoint3Data; }
    void SetPoint3Data(NiPosData* data)
    {
        m_spPoint3Data = data;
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
    NiPoint3 m_kPoint3Value = InvalidValue::Point3;
    NiPosDataPtr m_spPoint3Data;
    std::uint32_t m_uiLastIdx = 0;
};

using NiPoint3InterpolatorPtr = NiPointer<NiPoint3Interpolator>;
