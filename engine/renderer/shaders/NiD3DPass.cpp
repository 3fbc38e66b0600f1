/*
 * Implements a pooled, reference-counted pass and the code that puts its state on the Direct3D
 * device. The pool, the bound renderer, its device and its state cache are process-wide, and
 * BindPrograms does nothing until BindStaticRenderer has supplied a cache. A pass is filled
 * through PutStage, AdoptRenderStateSet and its public pointers; ApplyRenderingState then sends
 * render states and stages, BindPrograms sets shaders and constants, and RestoreRenderingState
 * recalls the render states. When the last reference goes, a pooled pass returns to the pool,
 * which clears it.
 */
#include "engine/renderer/shaders/NiD3DPass.h"

#include "engine/main/geometry/NiGeometry.h"
#include "engine/main/geometry/NiGeometryData.h"
#include "engine/main/scene/NiPropertyState.h"
#include "engine/main/scene/NiTexturingProperty.h"
#include "engine/renderer/NiD3DRenderState.h"
#include "engine/renderer/NiD3DRendererServices.h"
#include "engine/renderer/buffers/GeometryBufferRecord.h"
#include "engine/renderer/shaders/RenderStateSet.h"
#include "engine/renderer/shaders/StageStateSet.h"

namespace
{
NiD3DObjectPool<NiD3DPass>* s_pkPassPool = nullptr;
NiD3DRendererServices* s_pkPassRenderer = nullptr;
IDirect3DDevice9* s_pkPassDevice = nullptr;
NiD3DRenderState* s_pkPassCache = nullptr;
} // namespace

void OpenPassPools()
{
    if (!s_pkPassPool)
    {
        s_pkPassPool = new NiD3DObjectPool<NiD3DPass>(8);
    }
    NiD3DTextureStage::OpenPool();
}

void ClosePassPools()
{
    // Pooled passes live inside the pool's blocks, so none may still be in use here. They hold
    // stage pointers, so their pool goes before the stage pool.
    delete s_pkPassPool;
    s_pkPassPool = nullptr;
    NiD3DTextureStage::ClosePool();
}

void NiD3DPass::BindStaticRenderer(NiD3DRendererServices* renderer)
{
    IDirect3DDevice9* device = renderer ? renderer->GetD3DDevice() : nullptr;
    if (device)
    {
        // The new device is referenced before the old one is released, so binding the same device
        // again cannot drop its last reference in between.
        device->AddRef();
    }
    if (s_pkPassDevice)
    {
        s_pkPassDevice->Release();
    }
    s_pkPassRenderer = renderer;
    s_pkPassDevice = device;
    s_pkPassCache = renderer ? renderer->GetRenderState() : nullptr;
}

NiD3DRendererServices* NiD3DPass::StaticRenderer()
{
    return s_pkPassRenderer;
}

const NiD3DObjectPool<NiD3DPass>* NiD3DPass::GetPool()
{
    return s_pkPassPool;
}

NiPointer<NiD3DPass> NiD3DPass::TakePooledPass()
{
    if (!s_pkPassPool)
    {
        OpenPassPools();
    }
    NiD3DPass* pass = s_pkPassPool->Take();
    // Set on taking because the constructor leaves it false; DecRefCount would otherwise delete an
    // object that lies inside a pool block.
    pass->m_bPooled = true;
    return NiPointer<NiD3DPass>(pass);
}

// Uses the stage limit as it is now; a limit stored later does not resize existing passes, but
// PutStage grows the slots when needed.
NiD3DPass::NiD3DPass() : m_kStages(ms_uiMaxTextureStages) {}

NiD3DPass::~NiD3DPass()
{
    AdoptRenderStateSet(nullptr);
}

void NiD3DPass::DecRefCount()
{
    if (m_uiRefCount == 0 || --m_uiRefCount > 0)
    {
        return;
    }
    if (!m_bPooled)
    {
        delete this;
        return;
    }
    if (s_pkPassPool)
    {
        s_pkPassPool->Give(this);
    }
    else
    {
        Clear();
    }
}

// Runs when the pool takes a pass back. The slot array keeps its length and m_bPooled stays set,
// while the stage counters go to zero together with the slots they describe.
void NiD3DPass::Clear()
{
    m_spPixelConstantMap = nullptr;
    m_spVertexConstantMap = nullptr;
    m_spPixelShader = nullptr;
    m_spVertexShader = nullptr;
    AdoptRenderStateSet(nullptr);
    m_kPixelProgramFile.clear();
    m_kPixelEntryPoint.clear();
    m_kPixelTarget.clear();
    m_kVertexProgramFile.clear();
    m_kVertexEntryPoint.clear();
    m_kVertexTarget.clear();
    for (NiD3DTextureStagePtr& stage : m_kStages)
    {
        stage = nullptr;
    }
    m_uiNextStage = 0;
    m_uiStageCount = 0;
    m_uiTextureCount = 0;
    m_bSoftwareVP = false;
}

void NiD3DPass::AdoptRenderStateSet(RenderStateSet* set)
{
    // Without this check, adopting the set already held would release it and keep the pointer.
    if (set == m_pkRenderStateSet)
    {
        return;
    }
    if (m_pkRenderStateSet)
    {
        m_pkRenderStateSet->Release();
    }
    m_pkRenderStateSet = set;
}

std::uint32_t NiD3DPass::PutStage(std::uint32_t index, NiD3DTextureStage* stage)
{
    if (index >= ms_uiMaxSamplers)
    {
        return 1;
    }
    // Samplers may outnumber blend stages: the slots grow rather than be written past.
    if (index >= m_kStages.size())
    {
        m_kStages.resize(index + 1);
    }
    // The old stage must leave the counts before the assignment below, which may drop the last
    // reference to it.
    if (const NiD3DTextureStage* old = m_kStages[index])
    {
        --m_uiStageCount;
        if (old->GetTexture() && m_uiTextureCount > 0)
        {
            --m_uiTextureCount;
        }
    }
    m_kStages[index] = stage;
    if (!stage)
    {
        // The next index steps back only from its own edge: with slots 0 and 1 filled it is 2, and
        // emptying slot 1 makes it 1, but emptying slot 0 first leaves it at 2.
        if (m_uiNextStage == index + 1)
        {
            --m_uiNextStage;
        }
        return 0;
    }
    stage->SetStage(index);
    if (m_uiNextStage == index)
    {
        m_uiNextStage = index + 1;
    }
    ++m_uiStageCount;
    if (stage->GetTexture())
    {
        ++m_uiTextureCount;
    }
    return 0;
}

bool NiD3DPass::StagesFit(std::uint32_t stages, std::uint32_t textures) const
{
    // The sums are 64-bit so that large requests cannot wrap. The last test is about texture
    // positions, not their number: with 8 stages and 4 textures allowed, next index 3 and 2
    // textures held, asking for 2 and 2 passes the first two tests (5 and 4) but fails the third,
    // as 3 + 2 exceeds 4.
    const std::uint64_t next = m_uiNextStage;
    return next + stages <= ms_uiMaxTextureStages &&
           static_cast<std::uint64_t>(m_uiTextureCount) + textures <= ms_uiMaxSimultaneousTextures &&
           next + textures <= ms_uiMaxSimultaneousTextures;
}

std::uint32_t NiD3DPass::ApplyRenderingState(NiGeometry*, NiSkinInstance*, GeometryBufferRecord*,
                                             NiPropertyState* properties, NiDynamicEffectState*, const Transform&,
                                             const BoundSphere&, std::uint32_t)
{
    if (s_pkPassCache)
    {
        s_pkPassCache->SelectSoftwareProcessing(m_spVertexShader ? m_spVertexShader->SoftwareProcessingFlag()
                                                                 : m_bSoftwareVP);
    }
    if (m_pkRenderStateSet)
    {
        m_pkRenderStateSet->SendAll();
    }
    auto* texturing =
        properties ? static_cast<NiTexturingProperty*>(properties->GetProperty(NiProperty::TEXTURING)) : nullptr;
    std::uint32_t result = 0;
    std::uint32_t sent = 0;
    // A gap ends the run: with slots 0, 1 and 3 filled, only 0 and 1 are sent and switching off
    // starts at 2.
    while (sent < m_kStages.size() && m_kStages[sent])
    {
        result = m_kStages[sent]->SendStage(this, texturing) ? 1 : 0;
        ++sent;
    }
    if (sent < ms_uiMaxSamplers)
    {
        SwitchOffStagesFrom(sent);
    }
    return result;
}

std::uint32_t NiD3DPass::BindPrograms(NiGeometry* geometry, NiSkinInstance* skin, NiSkinPartition::Partition* partition,
                                      GeometryBufferRecord* rendererData, NiPropertyState* properties,
                                      NiDynamicEffectState* effects, const Transform& world, const BoundSphere& bound,
                                      std::uint32_t pass)
{
    if (!s_pkPassCache)
    {
        return 0;
    }
    if (m_spPixelShader)
    {
        s_pkPassCache->BindPixelShader(m_spPixelShader->DeviceShader(), false);
        if (m_spPixelConstantMap)
        {
            m_spPixelConstantMap->SetShaderConstants(m_spPixelShader, geometry, skin, partition, rendererData,
                                                     properties, effects, world, bound, pass, false);
        }
    }
    else
    {
        s_pkPassCache->BindPixelShader(nullptr, false);
    }

    if (m_spVertexShader)
    {
        s_pkPassCache->BindVertexShader(m_spVertexShader->DeviceShader());
        if (m_spVertexConstantMap)
        {
            m_spVertexConstantMap->SetShaderConstants(m_spVertexShader, geometry, skin, partition, rendererData,
                                                      properties, effects, world, bound, pass, false);
        }
        // A vertex program reads each stage's own coordinate set; only projected transforms
        // still act, in the rasteriser's division.
        for (std::uint32_t i = 0; i < ms_uiMaxTextureStages; ++i)
        {
            s_pkPassCache->WriteStageState(i, D3DTSS_TEXCOORDINDEX, i, false);
            std::uint32_t flags = 0;
            const NiD3DTextureStage* stage = i < m_uiStageCount ? GetStage(i) : nullptr;
            std::uint32_t value = 0;
            bool restore = false;
            // Just the projection bit survives: a stage holding D3DTTFF_COUNT3 with
            // D3DTTFF_PROJECTED gets D3DTTFF_PROJECTED alone, and one holding D3DTTFF_COUNT2 gets
            // 0. Stages without states also get 0, which clears flags left by earlier drawing.
            if (stage && stage->GetStageStates() &&
                stage->GetStageStates()->FindStageState(D3DTSS_TEXTURETRANSFORMFLAGS, value, restore) &&
                (value & D3DTTFF_PROJECTED))
            {
                flags = D3DTTFF_PROJECTED;
            }
            s_pkPassCache->WriteStageState(i, D3DTSS_TEXTURETRANSFORMFLAGS, flags, false);
        }
        return 0;
    }

    s_pkPassCache->BindVertexShader(nullptr);
    GeometryBufferRecord* record = rendererData;
    // The vertex format comes from the record passed in, else the partition's, else the model
    // data's. When none is found, nothing is bound and the earlier format stays.
    if (!record && partition)
    {
        record = static_cast<GeometryBufferRecord*>(partition->m_pkRendererData);
    }
    if (!record && geometry && geometry->GetModelData())
    {
        record = static_cast<GeometryBufferRecord*>(geometry->GetModelData()->GetRendererData());
    }
    if (record)
    {
        if (record->m_uiFVF)
        {
            s_pkPassCache->BindFVF(record->m_uiFVF);
        }
        else
        {
            s_pkPassCache->BindDeclaration(record->GetDeclaration());
        }
    }
    return 0;
}

std::uint32_t NiD3DPass::RestoreRenderingState(std::uint32_t)
{
    // Recalls render states alone; the programs and stage states set for the pass are not undone
    // here.
    if (m_pkRenderStateSet)
    {
        m_pkRenderStateSet->RecallAll();
    }
    return 0;
}
