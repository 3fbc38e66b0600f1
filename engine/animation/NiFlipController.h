#pragma once
// A flip book: shows one of a list of textures on one map of a texturing property, the texture's
// index given by a float interpolator (rounded down after adding 0.01).
#include "engine/animation/NiFloatInterpController.h"
#include "engine/main/textures/NiTexture.h"

#include <optional>
#include <string>
#include <vector>

class NiTexturingProperty;

class NiFlipController : public NiFloatInterpController
{
    NI_DECLARE_TYPE_RECORD

public:
    // Affected maps from this number on address the shader maps.
    static constexpr std::int32_t ShaderMapBase = 1024;

    static NiObject* CreateObject();
    NiFlipController() = default;

    std::int32_t GetAffectedMap() const { return m_iAffectedMap; }
    void SetAffectedMap(std::int32_t map) { m_iAffectedMap = map; }
    std::uint32_t GetTextureCount() const { return static_cast<std::uint32_t>(m_kTextures.size()); }
    NiTexture* GetTextureAt(std::uint32_t index) const;
    // Grows the list as needed.
    void SetTextureAt(std::uint32_t index, NiTexture* texture);
    std::uint32_t GetCurrentIndex() const { return m_uiIndex; }
    // The texture index a value selects: value + 0.01 rounded down; beyond the last texture, below
    // 0 or not a number, the last one. Needs at least one texture.
    static std::uint32_t IndexOfValue(float value, std::uint32_t textureCount);

    void UpdateAtTime(float time) override;
    bool AcceptsTarget(NiObjectNET* target) const override;
    void ReadTargetValue(float& value) const override;
    // The affected map as decimal text.
    const char* GetControllerId() const override;
    // Only the entry of highest weight counts: texture indices are never averaged.
    NiPointer<NiBlendInterpolator> MakeBlendInterpolator(std::uint16_t index, bool managerControlled, bool accumulate,
                                                         float weightThreshold, std::uint8_t arraySize) override;

    NiObject* CloneInstance(CloneContext& context) override;
    void ReadFromStream(NiStream& stream) override;
    void ResolveLinks(NiStream& stream) override;
    bool RegisterForWrite(NiStream& stream) override;
    void WriteToStream(NiStream& stream) override;
    bool IsEqualTo(const NiObject* other) const override;
    void AddViewerStrings(NiViewerStringsArray& strings) const override;

private:
    void ShowTexture(NiTexturingProperty& property, NiTexture* texture) const;

    std::vector<NiTexturePtr> m_kTextures;
    std::uint32_t m_uiIndex = 0;
    std::int32_t m_iAffectedMap = 0;
    mutable std::optional<std::string> m_kControllerId;
    mutable std::int32_t m_iIdMap = 0;
    // Older files: the time of the first texture and the time each one shows.
    float m_fOldStartTime = 0.0f;
    float m_fOldTimeStep = 0.0f;
};

using NiFlipControllerPtr = NiPointer<NiFlipController>;
