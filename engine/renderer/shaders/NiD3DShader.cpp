/*
 * Draws geometry in one or more passes and ties the shader classes to a renderer. FirstPass
 * selects a pass and AdvancePass moves on; the per-pass methods in between act on that shared
 * current pass, so they depend on FirstPass having run. PreProcessPipeline sends the shader's own
 * render states and FinishPipeline takes them back. SetupGeometry stores a geometry's shader
 * attributes in a named cache, whose cursors SetupShaderPrograms rewinds before the constant maps
 * run. The two functions at the end attach the static renderer pointers and detach them again.
 */
#include "engine/renderer/shaders/NiD3DShader.h"

#include "engine/main/geometry/NiGeometry.h"
#include "engine/main/geometry/NiGeometryData.h"
#include "engine/main/render/NiShaderFactory.h"
#include "engine/main/scene/NiProperty.h"
#include "engine/main/scene/NiPropertyState.h"
#include "engine/renderer/NiD3DRenderState.h"
#include "engine/renderer/NiD3DRendererServices.h"
#include "engine/renderer/buffers/GeometryBufferRecord.h"
#include "engine/renderer/buffers/NiVBChip.h"
#include "engine/renderer/shaders/NiD3DShaderFactory.h"
#include "engine/renderer/shaders/NiD3DShaderProgramCreator.h"
#include "engine/renderer/shaders/NiD3DShaderProgramFactory.h"
#include "engine/renderer/shaders/NiD3DTextureStage.h"
#include "engine/renderer/shaders/NiD3DVertexSourceData.h"
#include "engine/renderer/shaders/NiSCMExtraData.h"
#include "engine/renderer/shaders/RenderStateSet.h"
#include "engine/renderer/shaders/StageStateSet.h"

namespace
{
// SetupGeometry stores the cache under this name and SetupShaderPrograms looks it up by the same
// name, so both must use this constant.
constexpr const char* kSCMDataName = "__KVX_SCMData";
// The top four bits are compared as one value: flags of 0x8003 mask to 0x8000 and count as
// volatile, while 0x9000 does not.
constexpr std::uint16_t kVolatileMask = 0xF000;
constexpr std::uint16_t kVolatile = 0x8000;

// A null map counts as 0 and empty slots are skipped, so callers can pass a map pointer without
// testing it.
std::uint32_t CountAttributeEntries(const NiD3DShaderConstantMap* map)
{
    std::uint32_t count = 0;
    for (std::uint32_t i = 0; map && i < map->SlotCount(); ++i)
    {
        const NiD3DShaderConstantMapEntry* entry = map->ConstantAt(i);
        if (entry && entry->IsKind(NiD3DShaderConstantMapEntry::SCME_MAP_ATTRIBUTE))
        {
            ++count;
        }
    }
    return count;
}

// The attribute entries of the map that the geometry carries extra data for.
void AddAttributeItems(NiSCMExtraData& cache, bool vertex, const NiD3DShaderConstantMap* map, NiGeometry& geometry,
                       std::uint32_t pass)
{
    for (std::uint32_t i = 0; map && i < map->SlotCount(); ++i)
    {
        const NiD3DShaderConstantMapEntry* entry = map->ConstantAt(i);
        if (!entry || !entry->IsKind(NiD3DShaderConstantMapEntry::SCME_MAP_ATTRIBUTE))
        {
            continue;
        }
        NiExtraData* data = geometry.FindExtraData(entry->GetKey());
        // Missing extra data is no error; the entry is left out, so the cache may hold fewer items
        // than the count it was created with.
        if (!data)
        {
            continue;
        }
        // The key the maps look for: the pass index in the high half, the register below. A
        // shader-wide entry is read in every pass, so it is stored once per pass slot.
        const auto key = (pass << 16) | (static_cast<std::uint32_t>(entry->GetShaderRegister()) & 0xFFFF);
        // Pass 1 with register 12 is stored under 0x0001000C. The mask keeps the register within
        // the low half, so it cannot change the pass index.
        cache.AddEntry(vertex, key, data);
    }
}
} // namespace

const ClassTypeRecord NiD3DShader::ms_kTypeRecord{"NiD3DShader", &NiD3DShaderInterface::ms_kTypeRecord};

NiD3DShader::NiD3DShader()
{
    // Reserves storage only; the list stays empty and the pass count is unaffected until PutPass
    // is called.
    m_kPasses.reserve(2);
}

NiD3DShader::~NiD3DShader()
{
    NiD3DShaderFactory* factory = D3DShaderFactorySingleton();
    if (GetName() && factory)
    {
        // The cache entry is removed only if it still points to this object, because another
        // shader may be registered under the same name and implementation. A default
        // implementation can also be listed under 0xFFFFFFFF, hence the second lookup.
        if (factory->FindCachedShader(GetName(), GetImplementation()) == this)
        {
            factory->RemoveCachedShader(GetName(), GetImplementation());
        }
        if (IsDefaultImplementation() && factory->FindCachedShader(GetName(), 0xFFFFFFFF) == this)
        {
            factory->RemoveCachedShader(GetName(), 0xFFFFFFFF);
        }
    }
    if (m_pkRenderer)
    {
        m_pkRenderer->RemoveShaderFromList(this);
    }
    AdoptRenderStateSet(nullptr);
    m_bInitialized = false;
    ResetPasses();
    // ResetPasses stops at the pass count, so slots beyond it are dropped by this clear.
    m_kPasses.clear();
    m_spPixelConstantMap = nullptr;
    m_spVertexConstantMap = nullptr;
    m_spDeclaration = nullptr;
}

// Takes over the caller's reference: the new set is stored without adding one, and the old set is
// released. Passing the set already held changes nothing, and passing null just gives up the old
// one.
void NiD3DShader::AdoptRenderStateSet(RenderStateSet* set)
{
    if (m_pkRenderStateSet && m_pkRenderStateSet != set)
    {
        m_pkRenderStateSet->Release();
    }
    m_pkRenderStateSet = set;
}

void NiD3DShader::PutPass(std::uint32_t index, NiD3DPass* pass)
{
    if (index >= m_kPasses.size())
    {
        // Skipped slots are filled with null. Putting a pass at index 3 of an empty shader gives
        // four slots, the first three null, and a pass count of 4. Storing null may lengthen the
        // list but leaves the count alone.
        m_kPasses.resize(index + 1);
    }
    m_kPasses[index] = pass;
    if (pass && index + 1 > m_uiPassCount)
    {
        m_uiPassCount = index + 1;
    }
}

bool NiD3DShader::Initialize(NiD3DRendererServices* renderer)
{
    if (!renderer)
    {
        return false;
    }
    return NiD3DShaderInterface::Initialize(renderer);
}

bool NiD3DShader::SetupGeometry(NiGeometry* geometry)
{
    if (!geometry)
    {
        return true;
    }
    // The cache is a snapshot of the geometry's extra data and the current maps, so an old one is
    // removed before it is rebuilt. Extra data attached later is not in it until this method runs
    // again.
    geometry->RemoveExtraData(kSCMDataName);
    const auto slots = static_cast<std::uint32_t>(m_kPasses.size());
    // Shader-wide entries are stored once per slot and a pass's own entries once. With 2 slots, 3
    // shader-wide attributes and 1 attribute in each pass, the count is 3 * 2 + 1 + 1 = 8.
    std::uint32_t vertexCount = CountAttributeEntries(m_spVertexConstantMap) * slots;
    std::uint32_t pixelCount = CountAttributeEntries(m_spPixelConstantMap) * slots;
    for (const NiD3DPassPtr& pass : m_kPasses)
    {
        if (pass)
        {
            vertexCount += CountAttributeEntries(pass->m_spVertexConstantMap);
            pixelCount += CountAttributeEntries(pass->m_spPixelConstantMap);
        }
    }
    // Without attribute entries no cache is attached, and SetupShaderPrograms then simply finds
    // none.
    if (vertexCount == 0 && pixelCount == 0)
    {
        return true;
    }
    NiPointer<NiSCMExtraData> cache = new NiSCMExtraData(kSCMDataName, vertexCount, pixelCount);
    for (std::uint32_t slot = 0; slot < slots; ++slot)
    {
        // In the order SetShaderPrograms reads them: the pass's own maps, then the shader's.
        const NiD3DPass* pass = m_kPasses[slot];
        if (pass)
        {
            AddAttributeItems(*cache, false, pass->m_spPixelConstantMap, *geometry, slot);
            AddAttributeItems(*cache, true, pass->m_spVertexConstantMap, *geometry, slot);
        }
        AddAttributeItems(*cache, false, m_spPixelConstantMap, *geometry, slot);
        AddAttributeItems(*cache, true, m_spVertexConstantMap, *geometry, slot);
    }
    geometry->AddExtraData(cache);
    return true;
}

std::uint32_t NiD3DShader::PreProcessPipeline(NiGeometry*, NiSkinInstance*, GeometryBufferRecord*,
                                              NiPropertyState* properties, NiDynamicEffectState* effects,
                                              const Transform&, const BoundSphere&)
{
    // The flag is cleared by ReleaseDeviceObjects and set again by RestoreDeviceObjects, so a draw
    // between the two is turned away here with 0xFFFFFFFF.
    if (!m_bInitialized)
    {
        return 0xFFFFFFFF;
    }
    if (m_bUsesEngineRenderState && m_pkRenderState && properties)
    {
        m_pkRenderState->ApplyPropertyState(properties);
    }
    if (m_bUsesEngineLightState && m_pkRenderer)
    {
        m_pkRenderer->ApplyLightState(effects, properties);
    }
    if (m_pkRenderStateSet)
    {
        // Sent after the property and light state, so where they touch the same render state the
        // shader's own value is the one that remains. FinishPipeline undoes this.
        m_pkRenderStateSet->SendAll();
    }
    return 0;
}

std::uint32_t NiD3DShader::ApplyPassState(NiGeometry* geometry, NiSkinInstance* skin,
                                          GeometryBufferRecord* rendererData, NiPropertyState* properties,
                                          NiDynamicEffectState* effects, const Transform& world,
                                          const BoundSphere& bound)
{
    if (!m_spCurrentPass)
    {
        return 0;
    }
    return m_spCurrentPass->ApplyRenderingState(geometry, skin, rendererData, properties, effects, world, bound, 0);
}

// Sets up either bone transforms or a single model transform, depending on whether a partition is
// given.
std::uint32_t NiD3DShader::SetupTransformations(NiGeometry*, NiSkinInstance* skin,
                                                NiSkinPartition::Partition* partition, GeometryBufferRecord*,
                                                NiPropertyState*, NiDynamicEffectState*, const Transform& world,
                                                const BoundSphere&)
{
    if (!m_pkRenderer)
    {
        return 0;
    }
    // A partition's bone transforms go out in every pass (the partitions of one skin take turns
    // within a pass), its palette only in the first. An unskinned geometry's later passes reuse
    // the transform the first one left on the device; a batch, which draws several geometries
    // per pass, gives each its own again itself.
    if (partition)
    {
        if (m_uiCurrentPass == 0)
        {
            // Must come before SetBoneTransforms, which is called for each partition and pass,
            // while this palette is computed in pass 0 only.
            m_pkRenderer->CalculateBoneMatrices(skin, world);
        }
        if (m_pkRenderState)
        {
            m_pkRenderState->SelectBlendWeights(partition->m_usBonesPerVertex);
        }
        m_pkRenderer->SetBoneTransforms(skin, partition, world);
    }
    else if (m_uiCurrentPass == 0)
    {
        if (m_pkRenderState)
        {
            // Zero weights switch off the vertex blending that an earlier skinned draw may have
            // selected.
            m_pkRenderState->SelectBlendWeights(0);
        }
        m_pkRenderer->SetModelTransform(world);
    }
    return 0;
}

// Packs the geometry's data when needed, then binds the resulting streams and indices. If nothing
// is packed, the record passed in is bound and returned, which is how later passes reuse the
// buffers of pass 0.
GeometryBufferRecord* NiD3DShader::BindGeometryBuffers(NiGeometry* geometry, NiSkinPartition::Partition* partition,
                                                       GeometryBufferRecord* rendererData, NiPropertyState* properties)
{
    GeometryBufferRecord* record = rendererData;
    NiGeometryData* data = geometry ? geometry->GetModelData() : nullptr;
    const bool volatileData = data && (data->GetDirtyFlags() & kVolatileMask) == kVolatile;
    // Pass 0 packs whenever there is a geometry. Later passes pack again only for a partition
    // whose data is marked volatile.
    const bool pack = geometry && (m_uiCurrentPass == 0 || (volatileData && partition));
    if (pack && m_pkRenderer)
    {
        record = m_pkRenderer->PackGeometryBuffers(geometry, geometry->GetSkinInstance(), partition, rendererData,
                                                   m_spDeclaration, NiD3DVertexSourceData::PackingOptionOf(properties));
    }
    if (record && m_pkDevice)
    {
        for (std::uint32_t i = 0; i < record->GetStreamCount(); ++i)
        {
            // A missing chip binds a null buffer to its stream, so no buffer from an earlier draw
            // stays attached there.
            NiVBChip* chip = record->GetChip(i);
            // At the buffer's start: the record's base vertex places the draw in its chip.
            m_pkDevice->SetStreamSource(i, chip ? chip->m_pkVB : nullptr, 0, record->GetStride(i));
        }
        m_pkDevice->SetIndices(record->m_pkIndexBuffer);
    }
    return record;
}

std::uint32_t NiD3DShader::SetupShaderPrograms(NiGeometry* geometry, NiSkinInstance* skin,
                                               NiSkinPartition::Partition* partition,
                                               GeometryBufferRecord* rendererData, NiPropertyState* properties,
                                               NiDynamicEffectState* effects, const Transform& world,
                                               const BoundSphere& bound)
{
    if (geometry)
    {
        if (auto* cache = NiDynamicCast<NiSCMExtraData>(geometry->FindExtraData(kSCMDataName)))
        {
            // Rewound in each pass, before the pass's maps and the shader's maps run, so that
            // reading starts from the beginning of the cache.
            cache->ResetCursors();
        }
    }
    if (!m_spCurrentPass)
    {
        return 0;
    }
    NiD3DPass& pass = *m_spCurrentPass;
    // The pass binds its programs before the shader-wide constants are set below, so a shader-wide
    // constant that shares a register with one of the pass's own is written last. The returned
    // code is that of this call.
    const std::uint32_t result =
        pass.BindPrograms(geometry, skin, partition, rendererData, properties, effects, world, bound, m_uiCurrentPass);
    // Shader-wide constants are written through the pass's program, so a pass without a pixel
    // program skips them; the vertex side below works the same way.
    if (m_spPixelConstantMap && pass.m_spPixelShader)
    {
        m_spPixelConstantMap->SetShaderConstants(pass.m_spPixelShader, geometry, skin, partition, rendererData,
                                                 properties, effects, world, bound, m_uiCurrentPass, true);
    }
    if (m_spVertexConstantMap && pass.m_spVertexShader)
    {
        m_spVertexConstantMap->SetShaderConstants(pass.m_spVertexShader, geometry, skin, partition, rendererData,
                                                  properties, effects, world, bound, m_uiCurrentPass, true);
    }
    // The declaration belongs to the shader rather than to a pass, so binding it in pass 0 serves
    // the later passes too.
    if (m_uiCurrentPass == 0 && m_spDeclaration && m_pkRenderState)
    {
        if (IDirect3DVertexDeclaration9* declaration = m_spDeclaration->BuildD3DDeclaration())
        {
            m_pkRenderState->BindDeclaration(declaration);
        }
    }
    return result;
}

std::uint32_t NiD3DShader::FinishPipeline(NiGeometry*, NiSkinInstance*, GeometryBufferRecord*, NiPropertyState*,
                                          NiDynamicEffectState*, const Transform&, const BoundSphere&)
{
    if (m_pkRenderStateSet)
    {
        // Counterpart of the SendAll call in PreProcessPipeline; both depend on the same set still
        // being held.
        m_pkRenderStateSet->RecallAll();
    }
    return 0;
}

// Returns the number of passes to draw, 0 for a shader without passes. The first slot may be null,
// and the per-pass methods accept a null current pass.
std::uint32_t NiD3DShader::FirstPass()
{
    m_uiCurrentPass = 0;
    m_spCurrentPass = m_kPasses.empty() ? nullptr : m_kPasses[0].Get();
    return m_uiPassCount;
}

std::uint32_t NiD3DShader::AdvancePass()
{
    if (m_spCurrentPass)
    {
        // Runs before the index is raised, so the pass being left is restored under its own index.
        m_spCurrentPass->RestoreRenderingState(m_uiCurrentPass);
    }
    ++m_uiCurrentPass;
    if (m_uiCurrentPass >= m_uiPassCount)
    {
        m_spCurrentPass = nullptr;
        return 0;
    }
    m_spCurrentPass = m_kPasses[m_uiCurrentPass];
    // Counts the passes left, including the one just selected. With three passes FirstPass returns
    // 3 and successive calls here return 2, 1 and 0; at 0 there is no current pass until FirstPass
    // runs again.
    return m_uiPassCount - m_uiCurrentPass;
}

// Lets the programs give up their device objects but keeps the passes and programs themselves, so
// RestoreDeviceObjects can walk the same list later.
void NiD3DShader::ReleaseDeviceObjects()
{
    for (const NiD3DPassPtr& pass : m_kPasses)
    {
        if (!pass)
        {
            continue;
        }
        if (pass->m_spPixelShader)
        {
            pass->m_spPixelShader->ReleaseDeviceObjects();
        }
        if (pass->m_spVertexShader)
        {
            pass->m_spVertexShader->ReleaseDeviceObjects();
        }
    }
    m_bInitialized = false;
}

void NiD3DShader::RestoreDeviceObjects()
{
    // Without a renderer the shader stays uninitialized, and PreProcessPipeline keeps refusing it.
    if (!m_pkRenderer)
    {
        return;
    }
    for (const NiD3DPassPtr& pass : m_kPasses)
    {
        if (!pass)
        {
            continue;
        }
        if (pass->m_spPixelShader)
        {
            pass->m_spPixelShader->RestoreDeviceObjects();
        }
        if (pass->m_spVertexShader)
        {
            pass->m_spVertexShader->RestoreDeviceObjects();
        }
    }
    m_bInitialized = true;
}

// Looks at the whole slot list, not just the counted passes. A null slot makes the answer false,
// while an empty list gives true.
bool NiD3DShader::AllPassesHaveVertexShaders() const
{
    for (const NiD3DPassPtr& pass : m_kPasses)
    {
        if (!pass || !pass->m_spVertexShader)
        {
            return false;
        }
    }
    return true;
}

// Null slots are ignored here, and an empty list gives false.
bool NiD3DShader::AnyPassHasVertexShader() const
{
    for (const NiD3DPassPtr& pass : m_kPasses)
    {
        if (pass && pass->m_spVertexShader)
        {
            return true;
        }
    }
    return false;
}

bool NiD3DShader::AllPassesHavePixelShaders() const
{
    for (const NiD3DPassPtr& pass : m_kPasses)
    {
        if (!pass || !pass->m_spPixelShader)
        {
            return false;
        }
    }
    return true;
}

bool NiD3DShader::AnyPassHasPixelShader() const
{
    for (const NiD3DPassPtr& pass : m_kPasses)
    {
        if (pass && pass->m_spPixelShader)
        {
            return true;
        }
    }
    return false;
}

void NiD3DShader::ResetPasses()
{
    // Slots are emptied but not removed, so the list keeps its length for a later PutPass. The
    // second bound guards against a count larger than the list.
    for (std::uint32_t i = 0; i < m_uiPassCount && i < m_kPasses.size(); ++i)
    {
        m_kPasses[i] = nullptr;
    }
    m_spCurrentPass = nullptr;
    m_uiPassCount = 0;
    m_uiCurrentPass = 0;
}

// A null renderer is accepted and clears the static pointers; the device state reset is then
// skipped. The return value is 0 in either case.
std::uint32_t BindShaderSystemToRenderer(NiD3DRendererServices* renderer)
{
    NiD3DPass::BindStaticRenderer(renderer);
    NiD3DTextureStage::BindRenderer(renderer);
    StageStateSet::BindRenderState(renderer ? renderer->GetRenderState() : nullptr);
    NiD3DShaderProgram::BindRenderer(renderer);
    NiD3DShaderProgramCreator::BindRenderer(renderer);
    RenderStateSet::BindRenderer(renderer);
    if (renderer && renderer->GetRenderState())
    {
        renderer->GetRenderState()->ResetAllDeviceState();
    }
    if (NiD3DShaderFactory* factory = D3DShaderFactorySingleton())
    {
        factory->AdoptRenderer(renderer);
    }
    NiD3DShaderProgramFactory::MakeInstance();
    return 0;
}

// Detaches in an order that lets objects go while what they use is still bound.
std::uint32_t UnbindShaderSystemFromRenderer()
{
    if (NiD3DShaderFactory* factory = D3DShaderFactorySingleton())
    {
        // The cache is emptied first because destroying a shader still reaches its renderer: the
        // destructor leaves the renderer's shader list and releases its render state set.
        factory->EmptyShaderCache();
        factory->AdoptRenderer(nullptr);
    }
    NiD3DPass::BindStaticRenderer(nullptr);
    NiD3DTextureStage::BindRenderer(nullptr);
    StageStateSet::BindRenderState(nullptr);
    // The program factory is dropped before the program and creator classes lose their renderer
    // pointer.
    NiD3DShaderProgramFactory::DropInstance();
    NiD3DShaderProgram::BindRenderer(nullptr);
    NiD3DShaderProgramCreator::BindRenderer(nullptr);
    RenderStateSet::BindRenderer(nullptr);
    return 0;
}
