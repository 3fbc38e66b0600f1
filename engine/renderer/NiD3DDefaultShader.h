#pragma once
// The fixed-function shader for geometry without a shader of its own. For every geometry drawn
// it builds the passes from the texturing property's maps, the alpha and fog properties and the
// texture effects reaching the geometry (projected lights and shadows, environment and fog maps):
// which texture goes into which pass and stage, how the stages combine, how each pass blends into
// the frame and which passes are fogged.
#include "engine/main/scene/NiTexturingProperty.h"
#include "engine/renderer/shaders/NiD3DShader.h"

#include <array>
#include <cstdint>
#include <vector>

class NiAlphaProperty;
class NiFogProperty;
class NiTextureEffect;

class NiD3DDefaultShader : public NiD3DShader
{
public:
    static const ClassTypeRecord ms_kTypeRecord;
    const ClassTypeRecord* GetTypeRecord() const override { return &ms_kTypeRecord; }

    // The answer of a geometry that cannot be drawn.
    static constexpr std::uint32_t BUILD_FAILED = 0xFFFFFFFF;
    // Stage operation of a device without bump mapping.
    static constexpr std::uint32_t NO_BUMP = 1;

    enum EffectList : std::uint32_t
    {
        LIGHTS_WITH_PLANE,
        LIGHTS,
        SHADOWS_WITH_PLANE,
        SHADOWS,
        ENVIRONMENT_MAPS,
        FOG_MAPS,
        EFFECT_LIST_COUNT
    };

    NiD3DDefaultShader();
    ~NiD3DDefaultShader() override;

    // Reads blend-texture-alpha and bump support from the renderer's caps.
    bool Initialize(NiD3DRendererServices* renderer) override;
    std::uint32_t PreProcessPipeline(NiGeometry* geometry, NiSkinInstance* skin, GeometryBufferRecord* rendererData,
                                     NiPropertyState* properties, NiDynamicEffectState* effects, const Transform& world,
                                     const BoundSphere& bound) override;
    // Rebuilds the passes for the geometry.
    std::uint32_t RefreshPipeline(NiGeometry* geometry, NiSkinInstance* skin, GeometryBufferRecord* rendererData,
                                  NiPropertyState* properties, NiDynamicEffectState* effects, const Transform& world,
                                  const BoundSphere& bound) override;
    std::uint32_t FinishPipeline(NiGeometry* geometry, NiSkinInstance* skin, GeometryBufferRecord* rendererData,
                                 NiPropertyState* properties, NiDynamicEffectState* effects, const Transform& world,
                                 const BoundSphere& bound) override;
    void ResetPasses() override;

    // Sorts the effect state's usable texture effects into the six lists (nothing for the same
    // state again).
    void SortEffects(NiDynamicEffectState* effects);
    // Empties the lists and forgets the state; at every frame start.
    void ForgetEffects();
    // The passes for a geometry: 0, or BUILD_FAILED.
    std::uint32_t BuildPasses(NiGeometry* geometry, GeometryBufferRecord* rendererData, NiPropertyState* properties,
                              NiDynamicEffectState* effects);
    // After the colour passes, with fog on and two or more of them: which passes are fogged, and
    // one more pass that adds the fog colour.
    void AppendFogPasses(const NiFogProperty* fog, const NiAlphaProperty* alpha,
                         const NiTexturingProperty::Map* baseMap, std::uint32_t applyMode);

    // The renderer's 2 x 1 clipping texture (left texel black, right white) for clipped effects.
    void SetClipTexture(NiTexture* texture) { m_spClipTexture = texture; }
    // Decals merge into the first pass where the device blends by texture alpha (on by default).
    void SetDecalMerging(bool on) { m_bMergeDecals = on; }

    const std::vector<NiTextureEffect*>& GetEffectList(EffectList list) const { return m_akEffects[list]; }
    bool SupportsBlendTextureAlpha() const { return m_bBlendTextureAlpha; }
    std::uint32_t GetBumpOperation() const { return m_uiBumpOperation; }
    bool IsPassFogged(std::uint32_t pass) const { return pass < m_kFogFlags.size() && m_kFogFlags[pass]; }

    // The texture transform of an effect stage for its coordinate mode (0-4) from the camera's
    // camera-to-world matrix: the generation mode (D3DTSS_TCI_*) and transform flags it needs.
    static bool EffectCoordinates(std::uint32_t mode, const NiTextureEffect& effect, const D3DMATRIX& cameraToWorld,
                                  std::uint32_t projectedFlags, std::uint32_t& generation, std::uint32_t& flags,
                                  D3DMATRIX& transform);

private:
    bool HasRoom() const { return m_bPassOpen && m_uiStagesLeft > 0 && m_uiTexturesLeft > 0; }
    NiD3DTextureStage* AppendStage(bool withTexture);
    NiD3DTextureStage* AppendMapStage(const NiTexturingProperty::Map* map, std::uint32_t coordinate);
    NiD3DTextureStage* AppendBumpStage(const NiTexturingProperty::BumpMap* map, std::uint32_t coordinate);
    NiD3DTextureStage* AppendEffectStage(NiTextureEffect* effect);
    NiD3DTextureStage* AppendClipStage(NiTextureEffect* effect);
    void OpenPass(std::uint32_t sourceBlend, std::uint32_t destinationBlend, bool baseAlpha, bool firstStageAlpha);
    void ClosePass(const NiTexturingProperty::Map* baseMap);
    bool PassBlendsWith(std::uint32_t sourceBlend, std::uint32_t destinationBlend) const;
    RenderStateSet* PassStates(NiD3DPass* pass);

    std::array<std::vector<NiTextureEffect*>, EFFECT_LIST_COUNT> m_akEffects;
    NiDynamicEffectState* m_pkEffectState = nullptr;
    bool m_bBaseAlphaStage = false;
    bool m_bFirstStageAlpha = false;
    std::uint32_t m_uiMaxTexCoord = 0;
    std::uint32_t m_uiStagesLeft = 0;
    std::uint32_t m_uiTexturesLeft = 0;
    std::uint32_t m_uiSavedLighting = 0;
    std::vector<bool> m_kFogFlags;
    bool m_bBlendTextureAlpha = false;
    std::uint32_t m_uiBumpOperation = NO_BUMP;
    bool m_bMergeDecals = true;
    NiTexturePtr m_spClipTexture;

    // The pass being built and how many are complete.
    NiD3DPassPtr m_spBuildPass;
    bool m_bPassOpen = false;
    std::uint32_t m_uiCompletedPasses = 0;
};

using NiD3DDefaultShaderPtr = NiPointer<NiD3DDefaultShader>;
