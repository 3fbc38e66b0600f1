#pragma once
// A transform whose rotation turns one local axis of the animated object towards the look-at
// object; translation, a roll about that axis and the scale come from optional
// sub-interpolators. The look-at object is found by name through an object palette.
#include "engine/animation/NiInterpolator.h"
#include "engine/animation/NiQuatTransform.h"

#include <optional>
#include <string>

class NiAVObject;

class NiLookAtInterpolator : public NiInterpolator
{
    NI_DECLARE_TYPE_RECORD

public:
    static NiObject* CreateObject();
    NiLookAtInterpolator() = default;
    NiLookAtInterpolator(NiAVObject* lookAt, std::uint16_t axis, bool flip);

    bool EvaluateTransform(float time, NiObjectNET* target, NiQuatTransform& value) override;
    bool SupportsTransform() const override { return true; }

    void CollapseToConstant() override;
    void GetTimeRange(float& start, float& end) const override;
    void EnsureTimeRange(float start, float end) override;
    NiPointer<NiInterpolator> CopyForTimeRange(float start, float end) override;
    bool ResolveTargets(NiAVObjectPalette* palette) override;
    bool ReleaseTargets() override;
    // The look-at object can move while time stands still.
    bool UpdatesEveryFrame() const override { return true; }

    std::uint16_t GetLookAtFlags() const { return m_usFlags; }
    void SetLookAtFlags(std::uint16_t flags) { m_usFlags = flags; }
    NiAVObject* GetLookAt() const { return m_pkLookAt; }
    void SetLookAt(NiAVObject* lookAt) { m_pkLookAt = lookAt; }
    const char* GetLookAtName() const { return m_kLookAtName ? m_kLookAtName->c_str() : nullptr; }
    void SetLookAtName(const char* name);
    const NiQuatTransform& GetTransformValue() const { return m_kTransformValue; }
    void SetTransformValue(const NiQuatTransform& value) { m_kTransformValue = value; }

    // 0 translation (point3), 1 roll (float, radians), 2 scale (float).
    enum SubInterpolator : std::uint8_t
    {
        TRANSLATE = 0,
        ROLL = 1,
        SCALE = 2,
        SUB_COUNT = 3
    };
    NiInterpolator* GetSubInterpolator(SubInterpolator which) const { return m_aspInterps[which]; }
    void SetSubInterpolator(SubInterpolator which, NiInterpolator* interpolator);

    NiObject* CloneInstance(CloneContext& context) override;
    void FinishClone(CloneContext& context) override;
    void ReadFromStream(NiStream& stream) override;
    bool RegisterForWrite(NiStream& stream) override;
    void WriteToStream(NiStream& stream) override;
    bool IsEqualTo(const NiObject* other) const override;
    void AddViewerStrings(NiViewerStringsArray& strings) const override;

private:
    bool Fail(NiQuatTransform& value);

    std::uint16_t m_usFlags = 0;
    // Not counted: the scene owns it.
    NiAVObject* m_pkLookAt = nullptr;
    std::optional<std::string> m_kLookAtName;
    NiQuatTransform m_kTransformValue;
    NiInterpolatorPtr m_aspInterps[SUB_COUNT];
};

using NiLookAtInterpolatorPtr = NiPointer<NiLookAtInterpolator>;
