#pragma once
// One drawing of a geometry within a shader: its texture stages, an optional render-state set,
// a pixel and a vertex shader program with the files, entry points and targets they came from,
// and a constant map for each program. Passes come from a process-wide pool and go back to it
// when their last reference is dropped. The device limits that decide how many stages a pass may
// use, and the renderer passes are bound to, are process-wide values of the pass.
#include "engine/main/core/NiPointer.h"
#include "engine/main/skinning/NiSkinPartition.h"
#include "engine/renderer/shaders/NiD3DObjectPool.h"
#include "engine/renderer/shaders/NiD3DShaderConstantMap.h"
#include "engine/renderer/shaders/NiD3DShaderProgram.h"
#include "engine/renderer/shaders/NiD3DTextureStage.h"
#include "platform/d3d9/D3D9.h"

#include <cstdint>
#include <string>
#include <vector>

class BoundSphere;
class GeometryBufferRecord;
class NiD3DRenderState;
class NiD3DRendererServices;
class NiDynamicEffectState;
class NiGeometry;
class NiPropertyState;
class NiSkinInstance;
class RenderStateSet;
class Transform;

class NiD3DPass
{
public:
    // The device limits, stored by the renderer when it reads the caps: texture blend stages,
    // simultaneous textures, and samplers (the stage limit below pixel shader 2.0, else 16). The
    // render-state cache resets the stages below the stage limit.
    static void StoreStageLimit(std::uint32_t stages) { ms_uiMaxTextureStages = stages; }
    static std::uint32_t StageLimit() { return ms_uiMaxTextureStages; }
    static void StoreTextureLimit(std::uint32_t textures) { ms_uiMaxSimultaneousTextures = textures; }
    static std::uint32_t TextureLimit() { return ms_uiMaxSimultaneousTextures; }
    static void StoreSamplerLimit(std::uint32_t samplers) { ms_uiMaxSamplers = samplers; }
    static std::uint32_t SamplerLimit() { return ms_uiMaxSamplers; }

    // The renderer whose device and render-state cache the passes use (the device held with a
    // reference); null unbinds.
    static void BindStaticRenderer(NiD3DRendererServices* renderer);
    static NiD3DRendererServices* StaticRenderer();

    // The pass pool (first block 8, each refill twice the last): made with the texture-stage pool
    // by OpenPassPools (or on first use).
    static const NiD3DObjectPool<NiD3DPass>* GetPool();
    // An empty pass from the pool, held by the answer.
    static NiPointer<NiD3DPass> TakePooledPass();

    // A pass made directly: not pooled, as many stage slots as the stage limit, nothing else.
    NiD3DPass();
    virtual ~NiD3DPass();
    NiD3DPass(const NiD3DPass&) = delete;
    NiD3DPass& operator=(const NiD3DPass&) = delete;

    // A plain count: passes are used by the drawing and loading thread only. At 0 a pooled pass
    // is emptied and goes back to the pool; another one is deleted.
    void IncRefCount() { ++m_uiRefCount; }
    void DecRefCount();
    std::uint32_t GetRefCount() const { return m_uiRefCount; }
    bool IsPooled() const { return m_bPooled; }

    // Puts the stage (counted; null empties the slot) at the index and keeps the next-stage index,
    // stage count and texture count. An index at or above the sampler limit is refused (1,
    // nothing changes); below it the slot array grows to hold the index. Answers 0.
    std::uint32_t PutStage(std::uint32_t index, NiD3DTextureStage* stage);
    // Whether `stages` more stages with `textures` more textures fit the device limits.
    bool StagesFit(std::uint32_t stages, std::uint32_t textures) const;
    NiD3DTextureStage* GetStage(std::uint32_t index) const
    {
        return index < m_kStages.size() ? m_kStages[index].Get() : nullptr;
    }
    std::uint32_t GetStageSlotCount() const { return static_cast<std::uint32_t>(m_kStages.size()); }
    std::uint32_t GetNextStageIndex() const { return m_uiNextStage; }
    std::uint32_t GetStageCount() const { return m_uiStageCount; }
    std::uint32_t GetTextureCount() const { return m_uiTextureCount; }

    // Each copies its text; null or empty stores none. The getters answer null for none.
    void StorePixelProgramFile(const char* text) { StoreText(m_kPixelProgramFile, text); }
    void StorePixelEntryPoint(const char* text) { StoreText(m_kPixelEntryPoint, text); }
    void StorePixelTarget(const char* text) { StoreText(m_kPixelTarget, text); }
    void StoreVertexProgramFile(const char* text) { StoreText(m_kVertexProgramFile, text); }
    void StoreVertexEntryPoint(const char* text) { StoreText(m_kVertexEntryPoint, text); }
    void StoreVertexTarget(const char* text) { StoreText(m_kVertexTarget, text); }
    const char* PixelProgramFile() const { return TextOrNone(m_kPixelProgramFile); }
    const char* PixelEntryPoint() const { return TextOrNone(m_kPixelEntryPoint); }
    const char* PixelTarget() const { return TextOrNone(m_kPixelTarget); }
    const char* VertexProgramFile() const { return TextOrNone(m_kVertexProgramFile); }
    const char* VertexEntryPoint() const { return TextOrNone(m_kVertexEntryPoint); }
    const char* VertexTarget() const { return TextOrNone(m_kVertexTarget); }

    // Set by the shader that builds the pass. The pass owns its render-state set: a new one
    // releases the old.
    void AdoptRenderStateSet(RenderStateSet* set);
    RenderStateSet* GetRenderStateSet() const { return m_pkRenderStateSet; }
    NiPointer<NiD3DPixelShader> m_spPixelShader;
    NiPointer<NiD3DVertexShader> m_spVertexShader;
    NiPointer<NiD3DShaderConstantMap> m_spPixelConstantMap;
    NiPointer<NiD3DShaderConstantMap> m_spVertexConstantMap;
    // Software vertex processing, for a pass without a vertex program.
    bool m_bSoftwareVP = false;

    // The operations in slot order after the destructor.
    // Binds the pixel and vertex programs (none when the pass has none) and has their maps set
    // their constants. A vertex-program pass points every stage at its own coordinate set and
    // keeps only projected texture transforms; a pass without one binds the drawn data's FVF
    // code or declaration. Answers 0.
    virtual std::uint32_t BindPrograms(NiGeometry* geometry, NiSkinInstance* skin,
                                       NiSkinPartition::Partition* partition, GeometryBufferRecord* rendererData,
                                       NiPropertyState* properties, NiDynamicEffectState* effects,
                                       const Transform& world, const BoundSphere& bound, std::uint32_t pass);
    // Software processing, the render states, then the stages in order up to the first empty
    // slot; the samplers after them are switched off. Answers the last stage's answer (0 when
    // none ran).
    virtual std::uint32_t ApplyRenderingState(NiGeometry* geometry, NiSkinInstance* skin,
                                              GeometryBufferRecord* rendererData, NiPropertyState* properties,
                                              NiDynamicEffectState* effects, const Transform& world,
                                              const BoundSphere& bound, std::uint32_t pass);
    // The render states the set saved go back. Answers 0.
    virtual std::uint32_t RestoreRenderingState(std::uint32_t pass);

private:
    template <class> friend class NiD3DObjectPool;

    static void StoreText(std::string& field, const char* text) { field = text ? text : ""; }
    static const char* TextOrNone(const std::string& field) { return field.empty() ? nullptr : field.c_str(); }
    // Back to an empty pass: programs, maps, render states, texts and stages let go.
    void Clear();

    static inline std::uint32_t ms_uiMaxTextureStages = 0;
    static inline std::uint32_t ms_uiMaxSimultaneousTextures = 0;
    static inline std::uint32_t ms_uiMaxSamplers = 0;

    std::uint32_t m_uiNextStage = 0;
    std::uint32_t m_uiStageCount = 0;
    std::uint32_t m_uiTextureCount = 0;
    std::vector<NiD3DTextureStagePtr> m_kStages;
    RenderStateSet* m_pkRenderStateSet = nullptr;
    std::string m_kPixelProgramFile;
    std::string m_kPixelEntryPoint;
    std::string m_kPixelTarget;
    std::string m_kVertexProgramFile;
    std::string m_kVertexEntryPoint;
    std::string m_kVertexTarget;
    bool m_bPooled = false;
    bool m_bInPool = false;
    std::uint32_t m_uiRefCount = 0;
};

using NiD3DPassPtr = NiPointer<NiD3DPass>;

// The pass and texture-stage pools: made by the renderer library's start, freed with every
// block by its shutdown.
void OpenPassPools();
void ClosePassPools();
