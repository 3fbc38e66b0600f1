#pragma once
// A whole local transform (translation, rotation, uniform scale) over time from the three key
// channels of a transform data object; a channel without keys gives its part of the pose.
#include "engine/animation/NiKeyBasedInterpolator.h"
#include "engine/animation/NiQuatTransform.h"
#include "engine/animation/NiTransformData.h"

class NiTransformInterpolator : public NiKeyBasedInterpolator
{
    NI_DECLARE_TYPE_RECORD

public:
    enum Channel : std::uint16_t
    {
        POSITION = 0,
        ROTATION = 1,
        SCALE = 2
    };

    static NiObject* CreateObject();
    NiTransformInterpolator() = default;
    explicit NiTransformInterpolator(NiTransformData* data) : m_spData(data) {}
    explicit NiTransformInterpolator(const NiQuatTransform& pose) : m_kTransformValue(pose) {}

    bool EvaluateTransform(float time, NiObjectNET* target, NiQuatTransform& value) override;
    bool SupportsTransform() const override { return true; }

    void CollapseToConstant() override;
    void GetTimeRange(float& start, float& end) const override;
    void EnsureTimeRange(float start, float end) override;
    NiPointer<NiInterpolator> CopyForTimeRange(float start, float end) override;

    std::uint16_t ChannelCount() const override { return 3; }
    std::uint32_t KeyCountOf(std::uint16_t channel) const override;
    KeyForm KeyTypeOf(std::uint16_t channel) const override;
    KeyKind KeyContentOf(std::uint16_t channel) const override;
    NiAnimKey* KeyArrayOf(std::uint16_t channel) const override;
    std::uint8_t KeyStrideOf(std::uint16_t channel) const override;
    bool UsesPoseValue(std::uint16_t channel) const override;

    const NiQuatTransform& GetPoseValue() const { return m_kTransformValue; }
    NiTransformData* GetTransformData() const { return m_spData; }
    void SetTransformData(NiTransformData* data);

    // The pose setters of older-file conversion: a valid part becomes the pose and empties its
    // channel of the data; an invalid part changes nothing.
    void SetPoseTranslate(const NiPoint3& translate);
    void SetPoseRotate(const Quaternion& rotate);
    void SetPoseScale(float scale);
    void SetPoseValue(const NiQuatTransform& pose);
    // The position and scale channels as they are (null and zeros without data).
    NiAnimKey* GetPosData(std::uint32_t& count, KeyForm& type, std::uint8_t& keySize) const;
    NiAnimKey* GetScaleData(std::uint32_t& count, KeyForm& type, std::uint8_t& keySize) const;
    // Hand arrays over without freeing the channel's current ones (another owner holds them);
    // the data is made when missing, null keys or a count of 0 empty the channel.
    void ReplacePosData(NiAnimKey* keys, std::uint32_t count, KeyForm type);
    void ReplaceScaleData(NiAnimKey* keys, std::uint32_t count, KeyForm type);

    NiObject* CloneInstance(CloneContext& context) override;
    void ReadFromStream(NiStream& stream) override;
    bool RegisterForWrite(NiStream& stream) override;
    void WriteToStream(NiStream& stream) override;
    bool IsEqualTo(const NiObject* other) const override;
    void AddViewerStrings(NiViewerStringsArray& strings) const override;

private:
    void ForgetCachedSegments();

    NiQuatTransform m_kTransformValue;
    NiTransformDataPtr m_spData;
    std::uint32_t m_uiLastTransIdx = 0;
    std::uint32_t m_uiLastRotIdx = 0;
    std::uint32_t m_uiLastScaleIdx = 0;
};

using NiTransformInterpolatorPtr = NiPointer<NiTransformInterpolator>;
