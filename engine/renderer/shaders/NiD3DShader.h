#pragma once
// The Direct3D shader: its passes, drawn in order, with an optional render-state set for the
// whole shader, an optional vertex declaration (set in pass 0) and shader-wide constant maps
// applied in every pass. The fixed-function, binary and effect shaders derive from it.
#include "engine/main/core/NiPointer.h"
#include "engine/renderer/shaders/NiD3DPass.h"
#include "engine/renderer/shaders/NiD3DShaderConstantMap.h"
#include "engine/renderer/shaders/NiD3DShaderDeclaration.h"
#include "engine/renderer/shaders/NiD3DShaderInterface.h"

#include <vector>

class RenderStateSet;

class NiD3DShader : public NiD3DShaderInterface
{
public:
    static const ClassTypeRecord ms_kTypeRecord;
    const ClassTypeRecord* GetTypeRecord() const override { return &ms_kTypeRecord; }

    NiD3DShader();
    ~NiD3DShader() override;

    // Rebuilds the geometry's "__KVX_SCMData" from the attribute entries of the maps; always true.
    bool SetupGeometry(NiGeometry* geometry) override;
    bool Initialize(NiD3DRendererServices* renderer) override;
    std::uint32_t PreProcessPipeline(NiGeometry* geometry, NiSkinInstance* skin, GeometryBufferRecord* rendererData,
                                     NiPropertyState* properties, NiDynamicEffectState* effects, const Transform& world,
                                     const BoundSphere& bound) override;
    std::uint32_t ApplyPassState(NiGeometry* geometry, NiSkinInstance* skin, GeometryBufferRecord* rendererData,
                                 NiPropertyState* properties, NiDynamicEffectState* effects, const Transform& world,
                                 const BoundSphere& bound) override;
    std::uint32_t SetupTransformations(NiGeometry* geometry, NiSkinInstance* skin,
                                       NiSkinPartition::Partition* partition, GeometryBufferRecord* rendererData,
                                       NiPropertyState* properties, NiDynamicEffectState* effects,
                                       const Transform& world, const BoundSphere& bound) override;
    std::uint32_t SetupShaderPrograms(NiGeometry* geometry, NiSkinInstance* skin, NiSkinPartition::Partition* partition,
                                      GeometryBufferRecord* rendererData, NiPropertyState* properties,
                                      NiDynamicEffectState* effects, const Transform& world,
                                      const BoundSphere& bound) override;
    GeometryBufferRecord* BindGeometryBuffers(NiGeometry* geometry, NiSkinPartition::Partition* partition,
                                              GeometryBufferRecord* rendererData, NiPropertyState* properties) override;
    std::uint32_t FinishPipeline(NiGeometry* geometry, NiSkinInstance* skin, GeometryBufferRecord* rendererData,
                                 NiPropertyState* properties, NiDynamicEffectState* effects, const Transform& world,
                                 const BoundSphere& bound) override;
    std::uint32_t FirstPass() override;
    std::uint32_t AdvancePass() override;
    std::uint32_t CountPasses() const override { return m_uiPassCount; }
    NiD3DShaderDeclaration* VertexDeclarationObject() const override { return m_spDeclaration; }
    void ReplaceVertexDeclaration(NiD3DShaderDeclaration* declaration) override { m_spDeclaration = declaration; }
    void ReleaseDeviceObjects() override;
    void RestoreDeviceObjects() override;
    bool AllPassesHaveVertexShaders() const override;
    bool AnyPassHasVertexShader() const override;
    bool AllPassesHavePixelShaders() const override;
    bool AnyPassHasPixelShader() const override;
    virtual void ResetPasses();

    // Building the shader (the derived shaders and the libraries do).
    // Puts the pass in the slot (counted), growing the array; the pass count follows the
    // highest filled slot.
    void PutPass(std::uint32_t index, NiD3DPass* pass);
    NiD3DPass* GetPass(std::uint32_t index) const
    {
        return index < m_kPasses.size() ? m_kPasses[index].Get() : nullptr;
    }
    NiD3DPass* CurrentPass() const { return m_spCurrentPass; }
    std::uint32_t CurrentPassIndex() const { return m_uiCurrentPass; }
    // The shader owns its set: a new one releases the old.
    void AdoptRenderStateSet(RenderStateSet* set);
    RenderStateSet* GetRenderStateSet() const { return m_pkRenderStateSet; }

    bool m_bUsesEngineRenderState = false;
    bool m_bUsesEngineLightState = false;
    NiD3DShaderConstantMapPtr m_spPixelConstantMap;
    NiD3DShaderConstantMapPtr m_spVertexConstantMap;

protected:
    NiPointer<NiD3DShaderDeclaration> m_spDeclaration;
    RenderStateSet* m_pkRenderStateSet = nullptr;
    std::uint32_t m_uiCurrentPass = 0;
    std::uint32_t m_uiPassCount = 0;
    NiD3DPassPtr m_spCurrentPass;
    std::vector<NiD3DPassPtr> m_kPasses;
};

using NiD3DShaderPtr = NiPointer<NiD3DShader>;

// Binds the renderer into the shader system's process-wide statics (passes, stages and their
// sets, programs and creators, render-state sets), resets the device state, hands the renderer
// to the shader factory and makes the program factory. Answers 0.
std::uint32_t BindShaderSystemToRenderer(NiD3DRendererServices* renderer);
// Undoes the binding when the renderer goes. Answers 0.
std::uint32_t UnbindShaderSystemFromRenderer();
