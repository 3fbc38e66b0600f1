#pragma once
// The Direct3D shader one effect technique makes: its passes are the technique's passes, driven
// through the effect's Begin, BeginPass, CommitChanges, EndPass and End; before each pass every
// parameter the technique uses is written for the geometry drawn. The effect sets the pass states
// itself (through the engine's state manager, so the render-state cache stays true).
#include "engine/renderer/shaders/NiD3DShader.h"
#include "engine/shaderlibs/EffectDefinedValues.h"
#include "platform/d3dx9/D3DX9Effect.h"

#include <cstdint>
#include <string>
#include <vector>

class NiD3DXEffectTechnique;

class NiD3DXEffectShader : public NiD3DShader
{
public:
    static const ClassTypeRecord ms_kTypeRecord;
    const ClassTypeRecord* GetTypeRecord() const override { return &ms_kTypeRecord; }

    static constexpr std::uint32_t kNoPassLimit = 0xFFFFFFFFu;
    // Begin's flags: the effect saves no state of its own (the engine's cache restores it).
    static constexpr DWORD kBeginFlags =
        D3DXFX_DONOTSAVESTATE | D3DXFX_DONOTSAVESHADERSTATE | D3DXFX_DONOTSAVESAMPLERSTATE;

    NiD3DXEffectShader();
    ~NiD3DXEffectShader() override;

    // A time-sync controller on geometry whose technique reads the time, the declaration from
    // the passes' inputs, then the base's set-up. False for no geometry.
    bool SetupGeometry(NiGeometry* geometry) override;
    // The base's initialisation, then the effect restored for the renderer; false when no
    // effect or technique results (the shader stays marked initialised, so drawing tries to
    // restore the effect again).
    bool Initialize(NiD3DRendererServices* renderer) override;
    std::uint32_t PreProcessPipeline(NiGeometry* geometry, NiSkinInstance* skin, GeometryBufferRecord* rendererData,
                                     NiPropertyState* properties, NiDynamicEffectState* effects, const Transform& world,
                                     const BoundSphere& bound) override;
    // The effect's passes set their own states.
    std::uint32_t ApplyPassState(NiGeometry*, NiSkinInstance*, GeometryBufferRecord*, NiPropertyState*,
                                 NiDynamicEffectState*, const Transform&, const BoundSphere&) override
    {
        return 0;
    }
    std::uint32_t SetupTransformations(NiGeometry* geometry, NiSkinInstance* skin,
                                       NiSkinPartition::Partition* partition, GeometryBufferRecord* rendererData,
                                       NiPropertyState* properties, NiDynamicEffectState* effects,
                                       const Transform& world, const BoundSphere& bound) override;
    std::uint32_t SetupShaderPrograms(NiGeometry* geometry, NiSkinInstance* skin, NiSkinPartition::Partition* partition,
                                      GeometryBufferRecord* rendererData, NiPropertyState* properties,
                                      NiDynamicEffectState* effects, const Transform& world,
                                      const BoundSphere& bound) override;
    std::uint32_t PostRender(NiGeometry* geometry, NiSkinInstance* skin, NiSkinPartition::Partition* partition,
                             GeometryBufferRecord* rendererData, NiPropertyState* properties,
                             NiDynamicEffectState* effects, const Transform& world, const BoundSphere& bound) override;
    std::uint32_t FinishPipeline(NiGeometry* geometry, NiSkinInstance* skin, GeometryBufferRecord* rendererData,
                                 NiPropertyState* properties, NiDynamicEffectState* effects, const Transform& world,
                                 const BoundSphere& bound) override;
    std::uint32_t FirstPass() override;
    std::uint32_t AdvancePass() override;
    // The pass limit: the highest pass index drawn.
    void StoreEffectValue(std::uint32_t limit) override { SetPassLimit(limit); }
    std::uint32_t EffectValue() const override { return GetPassLimit(); }
    void NoteDeviceLost() override;
    void NoteDeviceReset() override;
    void ReleaseDeviceObjects() override;
    void RestoreDeviceObjects() override;
    bool AllPassesHaveVertexShaders() const override;
    bool AnyPassHasVertexShader() const override;
    bool AllPassesHavePixelShaders() const override;
    bool AnyPassHasPixelShader() const override;

    // The smaller of the limit and the pass count.
    void SetPassLimit(std::uint32_t limit);
    std::uint32_t GetPassLimit() const { return m_uiPassLimit; }

    // Set by the technique that makes the shader.
    void SetTechnique(NiD3DXEffectTechnique* technique) { m_pkTechnique = technique; }
    NiD3DXEffectTechnique* GetTechnique() const { return m_pkTechnique; }
    void SetEffectImplementation(std::uint32_t implementation) { m_uiImplementation = implementation; }
    std::uint32_t GetEffectImplementation() const { return m_uiImplementation; }
    // The bone palette layout handed to the renderer: rows per bone (3 or 4; 0 none chosen) and
    // whether the skin's root is part of the bone matrices.
    void SetBoneLayout(std::uint32_t kind, bool includeRoot)
    {
        m_uiBonePaletteKind = kind;
        m_bIncludeRoot = includeRoot;
    }
    std::uint32_t GetBonePaletteKind() const { return m_uiBonePaletteKind; }
    bool IncludesRoot() const { return m_bIncludeRoot; }
    void SetSoftwareVertexProcessing(bool software) { m_bSoftwareVP = software; }
    bool UsesSoftwareVertexProcessing() const { return m_bSoftwareVP; }
    ID3DXEffect* GetEffect() const { return m_pkEffect; }
    D3DXHANDLE GetTechniqueHandle() const { return m_hTechnique; }

    // The failure messages of the pipeline, newest last (at most 16 are kept); they also go to
    // the engine's debug output, which shows nothing.
    const std::vector<std::string>& Messages() const { return m_kMessages; }

private:
    void Report(const char* format, ...) __attribute__((format(printf, 2, 3)));
    bool CurrentPassHasVertexShader() const;
    void BuildVertexDeclaration();
    void ReleaseEffect();

    NiD3DXEffectTechnique* m_pkTechnique = nullptr;
    D3DXHANDLE m_hTechnique = nullptr;
    ID3DXEffect* m_pkEffect = nullptr;
    std::uint32_t m_uiImplementation = 0;
    std::uint32_t m_uiBonePaletteKind = 0;
    bool m_bIncludeRoot = false;
    bool m_bSoftwareVP = false;
    std::uint32_t m_uiPassLimit = kNoPassLimit;
    EffectDefinedValuesPtr m_spValues;
    std::vector<std::string> m_kMessages;
};

using NiD3DXEffectShaderPtr = NiPointer<NiD3DXEffectShader>;
