#pragma once
// Animates one part (translation U or V, rotation, scale U or V) of the texture transform of one
// map of a texturing property from a float interpolator; the transform is made when missing.
#include "engine/animation/NiFloatInterpController.h"
#include "engine/main/scene/NiTexturingProperty.h"

#include <optional>
#include <string>

class NiTextureTransformController : public NiFloatInterpController
{
    NI_DECLARE_TYPE_RECORD

public:
    enum TextureTransformChannel : std::uint32_t
    {
        TT_TRANSLATE_U = 0,
        TT_TRANSLATE_V = 1,
        TT_ROTATE = 2,
        TT_SCALE_U = 3,
        TT_SCALE_V = 4,
        TT_CHANNEL_COUNT = 5
    };

    static NiObject* CreateObject();
    NiTextureTransformController() = default;
    NiTextureTransformController(bool shaderMap, std::uint32_t mapIndex, TextureTransformChannel member);

    bool GetShaderMap() const { return m_bShaderMap; }
    std::uint32_t GetMapIndex() const { return m_uiMapIndex; }
    TextureTransformChannel GetAffectedMember() const { return m_eAffectedMember; }
    void SetMap(bool shaderMap, std::uint32_t mapIndex);
    void SetAffectedMember(TextureTransformChannel member);

    // The addressed map of the target, or null when the target has no such map. Looked up at
    // each use: the property may replace (and free) its map records at any time.
    NiTexturingProperty::Map* ResolveMap() const;

    void UpdateAtTime(float time) override;
    bool AcceptsTarget(NiObjectNET* target) const override;
    void ReadTargetValue(float& value) const override;
    // "<shader flag>-<map index>-TT_…", e.g. "0-2-TT_ROTATE".
    const char* GetControllerId() const override;

    NiObject* CloneInstance(CloneContext& context) override;
    void ReadFromStream(NiStream& stream) override;
    void ResolveLinks(NiStream& stream) override;
    void WriteToStream(NiStream& stream) override;
    bool IsEqualTo(const NiObject* other) const override;
    void AddViewerStrings(NiViewerStringsArray& strings) const override;

private:
    bool m_bShaderMap = false;
    std::uint32_t m_uiMapIndex = 0;
    TextureTransformChannel m_eAffectedMember = TT_TRANSLATE_U;
    // Built on first use, dropped when the map or member changes.
    mutable std::optional<std::string> m_kControllerId;
};

using NiTextureTransformControllerPtr = NiPointer<NiTextureTransformController>;
