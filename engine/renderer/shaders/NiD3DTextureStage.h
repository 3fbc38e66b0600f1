#pragma once
// One texture stage of a pass: which texture it samples (its own, or a map of the geometry's
// texturing property chosen by the selector), its coordinate source, its stage and sampler
// states and its texture transform. Stages come from a process-wide pool and go back to it when
// their last reference is dropped; everything is sent through the render-state cache.
#include "engine/main/core/NiPointer.h"
#include "engine/main/textures/NiTexture.h"
#include "engine/renderer/shaders/NiD3DGlobalConstantEntry.h"
#include "engine/renderer/shaders/NiD3DObjectPool.h"
#include "platform/d3d9/D3D9.h"

#include <cstdint>

class NiD3DPass;
class NiD3DRendererServices;
class NiTexturingProperty;
class StageStateSet;

class NiD3DTextureStage
{
public:
    enum : std::uint32_t
    {
        // Texture selector: bits 24-27 the kind, 20-23 the fixed map of kind 0, 0-15 the decal or
        // shader-map number, bit 28 the coordinate set taken from the map.
        SELECTOR_KIND_SHIFT = 24,
        SELECTOR_FIXED_SHIFT = 20,
        SELECTOR_NUMBER_MASK = 0x0000FFFF,
        SELECTOR_MAP_COORDINATES = 0x10000000,
        SELECTOR_KIND_FIXED = 0,
        SELECTOR_KIND_DECAL = 1,
        SELECTOR_KIND_SHADER_MAP = 2,
        // Transform source: bits 28-31 the kind, 0-27 the computed-transform type.
        TRANSFORM_KIND_SHIFT = 28,
        TRANSFORM_TYPE_MASK = 0x0FFFFFFF,
        TRANSFORM_KIND_OWN = 0,
        TRANSFORM_KIND_GLOBAL = 1,
        TRANSFORM_KIND_STAGE = 2
    };

    // The pool of stages (first block 8), opened and closed with the pass pool.
    static void OpenPool();
    static void ClosePool();
    static const NiD3DObjectPool<NiD3DTextureStage>* GetPool();
    // The renderer whose device, cache, camera and textures the stages use; null unbinds and
    // releases the device.
    static void BindRenderer(NiD3DRendererServices* renderer);
    static NiD3DRendererServices* GetRenderer();

    // A fresh stage from the pool: stage 0, no texture, selector and coordinate word 0, transform
    // kind 0 without use, an empty stage-state set of its own.
    static NiPointer<NiD3DTextureStage> Obtain();
    // A stage made directly (with new) is deleted when its last reference goes.
    NiD3DTextureStage();
    ~NiD3DTextureStage();
    NiD3DTextureStage(const NiD3DTextureStage&) = delete;
    NiD3DTextureStage& operator=(const NiD3DTextureStage&) = delete;

    // A plain count: stages are used by the drawing and loading thread only. At 0 a pooled stage
    // is emptied and goes back to the pool; another one is deleted.
    void IncRefCount() { ++m_uiRefCount; }
    void DecRefCount();
    std::uint32_t GetRefCount() const { return m_uiRefCount; }

    std::uint32_t GetStage() const { return m_uiStage; }
    void SetStage(std::uint32_t stage) { m_uiStage = stage; }
    NiTexture* GetTexture() const { return m_spTexture; }
    void HoldTexture(NiTexture* texture) { m_spTexture = texture; }
    std::uint32_t GetTextureSelector() const { return m_uiTextureSelector; }
    void SetTextureSelector(std::uint32_t selector) { m_uiTextureSelector = selector; }
    // The coordinate set in bits 0-15, a D3DTSS_TCI_ generation mode in bits 16-31.
    std::uint32_t GetTexCoordWord() const { return m_uiTexCoordWord; }
    void SetTexCoordWord(std::uint32_t word, bool restore)
    {
        m_uiTexCoordWord = word;
        m_bTexCoordRestore = restore;
    }
    StageStateSet* GetStageStates() const { return m_pkStageStates; }
    std::uint32_t GetTransformSource() const { return m_uiTransformSource; }
    bool UsesTransform() const { return m_bUseTransform; }
    const D3DMATRIX& GetTransform() const { return m_kTransform; }
    void SetTransform(const D3DMATRIX& transform) { m_kTransform = transform; }
    NiD3DGlobalConstantEntry* GetGlobalEntry() const { return m_spGlobalEntry; }
    bool IsFromPool() const { return m_bFromPool; }

    // The address modes of a clamp mode (0-3) as plain sampler states; other modes are ignored.
    void UseClampMode(std::uint32_t clampMode);
    // The filters of a filter mode (0-5) as plain sampler states; other modes are ignored.
    void UseFilterMode(std::uint32_t filterMode);
    // A 2-D map transform (m0 ... m5): coordinates (u, v, 1, 0) times the matrix with
    // _11 = m0, _21 = m1, _31 = m2, _12 = m3, _22 = m4, _32 = m5 and zeros elsewhere.
    void UseMapTransform(const float (&values)[6]);
    // A non-zero source word turns the transform on. A kind-1 word with an entry holds the global
    // constant entry as its matrix; otherwise a held entry is released.
    void ChooseTransformSource(std::uint32_t source, NiD3DGlobalConstantEntry* globalEntry);

    // The stage-state set, then the texture; true.
    bool SendStage(NiD3DPass* pass, NiTexturingProperty* texturing);
    // Resolves the texture by the selector, sends the coordinate word it calls for, binds the
    // Direct3D texture (none without one) and, with one, its mip filter and transform.
    void SendTexture(NiTexturingProperty* texturing);
    void SendTransform();

    // The computed transform of type 1-6 from the source matrix and the camera-to-world matrix;
    // false for other types.
    static bool ComputeTransform(std::uint32_t type, const D3DMATRIX& source, const D3DMATRIX& cameraToWorld,
                                 D3DMATRIX& result);

private:
    template <class> friend class NiD3DObjectPool;
    // Back to a fresh stage, keeping its emptied stage-state set.
    void Clear();

    std::uint32_t m_uiStage = 0;
    NiTexturePtr m_spTexture;
    std::uint32_t m_uiTextureSelector = 0;
    StageStateSet* m_pkStageStates;
    std::uint32_t m_uiTexCoordWord = 0;
    bool m_bTexCoordRestore = false;
    std::uint32_t m_uiTransformSource = 0;
    NiD3DGlobalConstantEntryPtr m_spGlobalEntry;
    D3DMATRIX m_kTransform{};
    bool m_bUseTransform = false;
    bool m_bFromPool = false;
    bool m_bInPool = false;
    std::uint32_t m_uiRefCount = 0;
};

using NiD3DTextureStagePtr = NiPointer<NiD3DTextureStage>;

// Disables every stage from `first` up to the stage limit (no texture, colour and alpha
// operations off, no texture transform) and unbinds the textures of the samplers beyond it.
void SwitchOffStagesFrom(std::uint32_t first);
