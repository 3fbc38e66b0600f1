#pragma once
// An on/off state over time from step keys, or a constant pose state when there are no keys.
#include "engine/animation/NiBoolData.h"
#include "engine/animation/NiKeyBasedInterpolator.h"

class NiBoolInterpolator : public NiKeyBasedInterpolator
{
    NI_DECLARE_TYPE_RECORD

public:
    static NiObject* CreateObject();
    NiBoolInterpolator() = default;
    explicit NiBoolInterpolator(NiBoolData* data) : m_spBoolData(data) {}
    explicit NiBoolInterpolator(bool poseValue) : m_bBoolValue(poseValue ? 1 : 0) {}

    bool EvaluateBool(float time, NiObjectNET* target, bool& value) override;
    bool SupportsBool() const override { return true; }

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

    // Drops the keys and makes the state constant.
    void SetPoseValue(bool value);
    // 0 false, 1 true, InvalidValue::Bool without a value.
    std::uint8_t GetPoseValue() const { return m_bBoolValue; }
    NiBoolData* GetBoolData() const { return m_spBoolData; }
    void SetBoolData(NiBoolData* data);
    // The data's keys; 0, NOKEY, 0 and null without data.
    NiAnimKey* DataKeys(std::uint32_t& count, KeyForm& type, std::uint8_t& size) const;

    NiObject* CloneInstance(CloneContext& context) override;
    void ReadFromStream(NiStream& stream) override;
    bool RegisterForWrite(NiStream& stream) override;
    void WriteToStream(NiStream& stream) override;
    bool IsEqualTo(const NiObject* other) const override;
    void AddViewerStrings(NiViewerStringsArray& strings) const override;

protected:
    // The key lookup at a new time; the timeline form adds its rule to it.
    virtual bool LookUp(float time);
    // True when the time lies more than one interval away from the cached one.
    bool JumpsFar(const NiAnimKey* keys, std::uint32_t count, std::uint8_t size, float time) const;
    bool HasKeys() const { return m_spBoolData && m_spBoolData->GetNumKeys() > 0 && m_spBoolData->GetKeys(); }
    void CopyMembers(NiBoolInterpolator* clone, CloneContext& context);

    // The pose, and the last value computed.
    std::uint8_t m_bBoolValue = InvalidValue::Bool;
    NiBoolDataPtr m_spBoolData;
    // The key that starts the interval of the last evaluation.
    std::uint32_t m_uiLastIdx = 0;
};

using NiBoolInterpolatorPtr = NiPointer<NiBoolInterpolator>;
