/*
 * Supplies neutral answers for the stages of drawing one geometry, so a derived shader overrides
 * just the stages it takes part in. The stage methods receive the geometry, its skin, buffers,
 * properties, effects, transform and bound as arguments, and the base stores none of them. What
 * the base does keep is the attached renderer with its device and render-state cache, plus two
 * flags. With its zero pass count the base on its own draws nothing.
 */
#pragma once
// A shader the Direct3D renderer drives through its per-geometry pipeline: pre-processing, per
// pass (state, transforms, buffers, programs and constants, draw, post-render), finishing.
#include "engine/main/render/NiShader.h"
#include "engine/main/skinning/NiSkinPartition.h"
#include "platform/d3d9/D3D9.h"

#include <cstdint>

class BoundSphere;
class GeometryBufferRecord;
class NiD3DRenderState;
class NiD3DRendererServices;
class NiD3DShaderDeclaration;
class NiDynamicEffectState;
class NiGeometry;
class NiPropertyState;
class NiSkinInstance;
class Transform;

class NiD3DShaderInterface : public NiShader
{
public:
    // The record names NiShader's record as its parent. A derived class needs its own record and
    // GetTypeRecord override, or its objects report themselves as this type.
    static const ClassTypeRecord ms_kTypeRecord;
    const ClassTypeRecord* GetTypeRecord() const override { return &ms_kTypeRecord; }

    ~NiD3DShaderInterface() override;

    // Tells that Initialize has run, not that a renderer is attached now: AttachRenderer(nullptr)
    // leaves the flag as it is.
    virtual bool HasBeenInitialized() const { return m_bInitialized; }
    // Binds the renderer; false without one.
    virtual bool Initialize(NiD3DRendererServices* renderer);
    // A non-zero answer skips the geometry.
    virtual std::uint32_t PreProcessPipeline(NiGeometry*, NiSkinInstance*, GeometryBufferRecord*, NiPropertyState*,
                                             NiDynamicEffectState*, const Transform&, const BoundSphere&)
    {
        return 0;
    }
    virtual std::uint32_t RefreshPipeline(NiGeometry*, NiSkinInstance*, GeometryBufferRecord*, NiPropertyState*,
                                          NiDynamicEffectState*, const Transform&, const BoundSphere&)
    {
        return 0;
    }
    virtual std::uint32_t ApplyPassState(NiGeometry*, NiSkinInstance*, GeometryBufferRecord*, NiPropertyState*,
                                         NiDynamicEffectState*, const Transform&, const BoundSphere&)
    {
        return 0;
    }
    virtual std::uint32_t SetupTransformations(NiGeometry*, NiSkinInstance*, NiSkinPartition::Partition*,
                                               GeometryBufferRecord*, NiPropertyState*, NiDynamicEffectState*,
                                               const Transform&, const BoundSphere&)
    {
        return 0;
    }
    virtual std::uint32_t SetupShaderPrograms(NiGeometry*, NiSkinInstance*, NiSkinPartition::Partition*,
                                              GeometryBufferRecord*, NiPropertyState*, NiDynamicEffectState*,
                                              const Transform&, const BoundSphere&)
    {
        return 0;
    }
    // Unlike the other stages this one answers with a buffer record instead of a status number, so
    // the base's null means it has bound no buffers.
    virtual GeometryBufferRecord* BindGeometryBuffers(NiGeometry*, NiSkinPartition::Partition*, GeometryBufferRecord*,
                                                      NiPropertyState*)
    {
        return nullptr;
    }
    virtual std::uint32_t PostRender(NiGeometry*, NiSkinInstance*, NiSkinPartition::Partition*, GeometryBufferRecord*,
                                     NiPropertyState*, NiDynamicEffectState*, const Transform&, const BoundSphere&)
    {
        return 0;
    }
    virtual std::uint32_t FinishPipeline(NiGeometry*, NiSkinInstance*, GeometryBufferRecord*, NiPropertyState*,
                                         NiDynamicEffectState*, const Transform&, const BoundSphere&)
    {
        return 0;
    }
    // The pass count (0: draw nothing); then passes left after each advance.
    virtual std::uint32_t FirstPass() { return 0; }
    // With three passes, FirstPass answers 3 and the advances answer 2, 1 and 0. The base has no
    // passes, so it answers 0 at once.
    virtual std::uint32_t AdvancePass() { return 0; }
    virtual std::uint32_t CountPasses() const { return 0; }
    // A value the effect shader keeps; the others ignore it and answer 0.
    virtual void StoreEffectValue(std::uint32_t) {}
    virtual std::uint32_t EffectValue() const { return 0; }
    virtual NiD3DShaderDeclaration* VertexDeclarationObject() const { return nullptr; }
    virtual void ReplaceVertexDeclaration(NiD3DShaderDeclaration*) {}
    // The base has nothing to do in these four device hooks, since the one device object it holds
    // is the device itself. A derived shader with objects made from the device releases and
    // remakes them here.
    virtual void NoteDeviceLost() {}
    virtual void NoteDeviceReset() {}
    virtual void ReleaseDeviceObjects() {}
    virtual void RestoreDeviceObjects() {}
    // The base answers false to all four questions, so having no passes does not count as all
    // passes having a program.
    virtual bool AllPassesHaveVertexShaders() const { return false; }
    virtual bool AnyPassHasVertexShader() const { return false; }
    virtual bool AllPassesHavePixelShaders() const { return false; }
    virtual bool AnyPassHasPixelShader() const { return false; }
    virtual bool IsDefaultImplementation() const { return m_bDefaultImplementation; }
    virtual void SetDefaultImplementation(bool on) { m_bDefaultImplementation = on; }

    // The renderer, its device (one reference) and its render-state cache; null lets go.
    void AttachRenderer(NiD3DRendererServices* renderer);
    NiD3DRendererServices* GetRenderer() const { return m_pkRenderer; }
    IDirect3DDevice9* GetDevice() const { return m_pkDevice; }
    NiD3DRenderState* GetRenderStateCache() const { return m_pkRenderState; }

protected:
    // Counted: AttachRenderer takes one reference and gives it back on the next attach or in the
    // destructor.
    IDirect3DDevice9* m_pkDevice = nullptr;
    // Not counted, so the renderer must outlive the shader or be detached first.
    NiD3DRendererServices* m_pkRenderer = nullptr;
    // Borrowed from the renderer without a reference, and replaced whenever the renderer is.
    NiD3DRenderState* m_pkRenderState = nullptr;
    bool m_bInitialized = false;
    bool m_bDefaultImplementation = false;
};

using NiD3DShaderInterfacePtr = NiPointer<NiD3DShaderInterface>;
