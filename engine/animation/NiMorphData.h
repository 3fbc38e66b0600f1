#pragma once
// The morph targets of a geometry: same-sized arrays of vertex positions, each with a name and a
// weight. With relative targets, target 0 is the base shape and the others are offsets from it.
#include "engine/animation/NiFloatInterpolator.h"
#include "engine/main/core/NiObject.h"
#include "engine/main/math/NiPoint3.h"

#include <optional>
#include <string>
#include <vector>

class NiMorphData : public NiObject
{
    NI_DECLARE_TYPE_RECORD

public:
    class MorphTarget
    {
    public:
        NiPoint3* GetTargetVerts() { return m_kVerts.data(); }
        const NiPoint3* GetTargetVerts() const { return m_kVerts.data(); }
        const char* GetName() const { return m_kName ? m_kName->c_str() : nullptr; }
        // Copies the text; null clears the name.
        void SetName(const char* name);
        float GetLegacyWeight() const { return m_fLegacyWeight; }
        void SetLegacyWeight(float weight) { m_fLegacyWeight = weight; }
        // Only targets of files before 10.1.0.104 have one: their weight keys.
        NiFloatInterpolator* GetLegacyInterpolator() const { return m_spLegacyInterpolator; }

    private:
        friend class NiMorphData;

        std::vector<NiPoint3> m_kVerts;
        std::optional<std::string> m_kName;
        float m_fLegacyWeight = 0.0f;
        NiFloatInterpolatorPtr m_spLegacyInterpolator;
    };

    static NiObject* CreateObject();
    NiMorphData() = default;

    std::uint32_t GetNumTargets() const { return static_cast<std::uint32_t>(m_kTargets.size()); }
    std::uint32_t GetNumVertsPerTarget() const { return m_uiNumVertsPerTarget; }
    bool GetRelativeTargets() const { return m_bRelativeTargets; }
    void SetRelativeTargets(bool relative) { m_bRelativeTargets = relative; }
    // Null beyond the targets.
    MorphTarget* GetTarget(std::uint32_t index);
    const MorphTarget* GetTarget(std::uint32_t index) const;
    // Replaces the targets by count unnamed targets of zero vertices and weight 0.
    void ResetTargets(std::uint32_t count, std::uint32_t vertsPerTarget);

    void ReadFromStream(NiStream& stream) override;
    void WriteToStream(NiStream& stream) override;
    bool IsEqualTo(const NiObject* other) const override;
    void AddViewerStrings(NiViewerStringsArray& strings) const override;

private:
    void ReadOlderTargetKeys(NiStream& stream, MorphTarget& target);

    std::uint32_t m_uiNumVertsPerTarget = 0;
    std::vector<MorphTarget> m_kTargets;
    bool m_bRelativeTargets = false;
};

using NiMorphDataPtr = NiPointer<NiMorphData>;
