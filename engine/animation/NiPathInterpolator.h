#pragma once
// Moves an object along a curve: the percent keys map time to a fraction of the path, the path
// keys give the position and, when following, the orientation along the curve.
#include "engine/animation/NiKeyBasedInterpolator.h"
#include "engine/animation/PathCurve.h"

class NiPathInterpolator : public NiKeyBasedInterpolator
{
    NI_DECLARE_TYPE_RECORD

public:
    enum Channel : std::uint16_t
    {
        PATH = 0,
        PERCENT = 1
    };

    static NiObject* CreateObject();
    NiPathInterpolator() = default;
    NiPathInterpolator(NiPosData* pathData, NiFloatData* percentData);

    // The translation and, when following, the rotation; the scale is left as it is.
    bool EvaluateTransform(float time, NiObjectNET* target, NiQuatTransform& value) override;
    bool SupportsTransform() const override { return true; }

    void GetTimeRange(float& start, float& end) const override;
    void EnsureTimeRange(float start, float end) override;
    NiPointer<NiInterpolator> CopyForTimeRange(float start, float end) override;

    std::uint16_t ChannelCount() const override { return 2; }
    std::uint32_t KeyCountOf(std::uint16_t channel) const override;
    KeyForm KeyTypeOf(std::uint16_t channel) const override;
    KeyKind KeyContentOf(std::uint16_t channel) const override;
    NiAnimKey* KeyArrayOf(std::uint16_t channel) const override;
    std::uint8_t KeyStrideOf(std::uint16_t channel) const override;
    bool UsesPoseValue(std::uint16_t) const override { return false; }

    // The path keys (null and zeros without path data).
    NiAnimKey* GetPathKeys(std::uint32_t& count, KeyForm& type, std::uint8_t& keySize) const;

    // The curve and its settings; a change of data or settings made through it is seen by the
    // next evaluation at a new time (ForgetLastTime for the same time).
    PathCurve& Path() { return m_kPath; }
    const PathCurve& Path() const { return m_kPath; }
    void ForgetLastTime() { m_fLastTime = InvalidValue::Time; }

    NiObject* CloneInstance(CloneContext& context) override;
    void ReadFromStream(NiStream& stream) override;
    void ResolveLinks(NiStream& stream) override;
    bool RegisterForWrite(NiStream& stream) override;
    void WriteToStream(NiStream& stream) override;
    bool IsEqualTo(const NiObject* other) const override;
    void AddViewerStrings(NiViewerStringsArray& strings) const override;

private:
    PathCurve m_kPath;
    Quaternion m_kRotation{-FLT_MAX, -FLT_MAX, -FLT_MAX, -FLT_MAX};
    NiPoint3 m_kPosition = InvalidValue::Point3;
};

using NiPathInterpolatorPtr = NiPointer<NiPathInterpolator>;
