/*
 * Holds what one Direct3D texture stage needs (a texture or a selector for one, stage and sampler
 * states, a texture transform) and sends it to the device. A stage is taken from a shared pool
 * with Obtain, filled by the Use and Choose methods, and sent by SendStage: stored states first,
 * then the texture, then the transform. Texture and transform go through the renderer, device and
 * state cache that BindRenderer sets for all stages, and are not sent while none is bound. The
 * last release returns a pooled stage for reuse.
 */
#include "engine/renderer/shaders/NiD3DTextureStage.h"

#include "engine/main/scene/NiTexturingProperty.h"
#include "engine/renderer/NiD3DRenderState.h"
#include "engine/renderer/NiD3DRendererServices.h"
#include "engine/renderer/shaders/NiD3DPass.h"
#include "engine/renderer/shaders/NiD3DSamplerTables.h"
#include "engine/renderer/shaders/StageStateSet.h"

#include <algorithm>
#include <cstring>

namespace
{
NiD3DObjectPool<NiD3DTextureStage>* s_pkTextureStagePool = nullptr;
NiD3DRendererServices* s_pkTextureStageRenderer = nullptr;
// The one pointer of the three bound here that holds a reference; the renderer and its state cache
// are borrowed, so BindRenderer(nullptr) must come before they go.
IDirect3DDevice9* s_pkTextureStageDevice = nullptr;
NiD3DRenderState* s_pkTextureStageCache = nullptr;

// The map the selector names on the texturing property, or null.
NiTexturingProperty::Map* SelectedMap(std::uint32_t selector, const NiTexturingProperty* texturing)
{
    if (!texturing)
    {
        return nullptr;
    }
    const std::uint32_t number = selector & NiD3DTextureStage::SELECTOR_NUMBER_MASK;
    switch ((selector >> NiD3DTextureStage::SELECTOR_KIND_SHIFT) & 0xF)
    {
    case NiD3DTextureStage::SELECTOR_KIND_FIXED:
    {
        const std::uint32_t fixed = (selector >> NiD3DTextureStage::SELECTOR_FIXED_SHIFT) & 0xF;
        // Fixed numbers 2 to 7 stand for maps 0 to 5, so 4 selects map 2. Numbers outside that
        // range select nothing, which also keeps the subtraction from wrapping.
        return fixed >= 2 && fixed <= 7 ? texturing->GetMapAt(fixed - 2) : nullptr;
    }
    case NiD3DTextureStage::SELECTOR_KIND_DECAL:
        return texturing->GetMapAt(NiTexturingProperty::DECAL_BASE + number);
    case NiD3DTextureStage::SELECTOR_KIND_SHADER_MAP:
        return texturing->GetShaderMapAt(number);
    default:
        return nullptr;
    }
}

D3DMATRIX ZeroStageMatrix()
{
    D3DMATRIX zero;
    std::memset(&zero, 0, sizeof(zero));
    return zero;
}
} // namespace

void NiD3DTextureStage::OpenPool()
{
    if (!s_pkTextureStagePool)
    {
        s_pkTextureStagePool = new NiD3DObjectPool<NiD3DTextureStage>(8);
    }
}

void NiD3DTextureStage::ClosePool()
{
    delete s_pkTextureStagePool;
    s_pkTextureStagePool = nullptr;
}

const NiD3DObjectPool<NiD3DTextureStage>* NiD3DTextureStage::GetPool()
{
    return s_pkTextureStagePool;
}

void NiD3DTextureStage::BindRenderer(NiD3DRendererServices* renderer)
{
    IDirect3DDevice9* device = renderer ? renderer->GetD3DDevice() : nullptr;
    // The new device gains its reference before the old one loses its own, so binding the same
    // device again cannot drop its count to zero in between.
    if (device)
    {
        device->AddRef();
    }
    if (s_pkTextureStageDevice)
    {
        s_pkTextureStageDevice->Release();
    }
    s_pkTextureStageRenderer = renderer;
    s_pkTextureStageDevice = device;
    s_pkTextureStageCache = renderer ? renderer->GetRenderState() : nullptr;
}

NiD3DRendererServices* NiD3DTextureStage::GetRenderer()
{
    return s_pkTextureStageRenderer;
}

NiPointer<NiD3DTextureStage> NiD3DTextureStage::Obtain()
{
    OpenPool();
    NiD3DTextureStage* stage = s_pkTextureStagePool->Take();
    // Decides what the last release does: DecRefCount gives a flagged stage back to the pool and
    // deletes any other.
    stage->m_bFromPool = true;
    return NiPointer<NiD3DTextureStage>(stage);
}

// The state set stays with the stage for its whole life. Clear empties it but does not release it,
// so a reused stage still has one for the Use methods, which do not test for null.
NiD3DTextureStage::NiD3DTextureStage() : m_pkStageStates(StageStateSet::Obtain()) {}

NiD3DTextureStage::~NiD3DTextureStage()
{
    if (m_pkStageStates)
    {
        m_pkStageStates->Release();
    }
}

void NiD3DTextureStage::DecRefCount()
{
    // A count already at zero is left alone, as decrementing it would wrap to a huge value. Going
    // from 2 to 1 returns here; only 1 to 0 goes on.
    if (m_uiRefCount == 0 || --m_uiRefCount > 0)
    {
        return;
    }
    if (!m_bFromPool)
    {
        delete this;
        return;
    }
    if (s_pkTextureStagePool)
    {
        s_pkTextureStagePool->Give(this);
    }
    else
    {
        // With the pool closed there is nowhere to give the stage back to; it lets go of its
        // texture and global entry but is not deleted.
        Clear();
    }
}

// Returns the stage to its unset condition and drops its references, so that an idle stage keeps
// no texture alive. The pool flag is left as it is. A new member that carries settings must be
// reset here, or it would leak into the next use.
void NiD3DTextureStage::Clear()
{
    m_spTexture = nullptr;
    if (m_pkStageStates)
    {
        m_pkStageStates->Clear();
    }
    m_spGlobalEntry = nullptr;
    m_uiStage = 0;
    m_uiTextureSelector = 0;
    m_uiTransformSource = 0;
    m_uiTexCoordWord = 0;
    m_bTexCoordRestore = false;
    m_bUseTransform = false;
    m_kTransform = ZeroStageMatrix();
}

void NiD3DTextureStage::UseClampMode(std::uint32_t clampMode)
{
    // A mode beyond the table leaves the stored addressing unchanged.
    if (clampMode >= std::size(NiD3DSamplerTables::kAddressModes))
    {
        return;
    }
    const NiD3DSamplerTables::AddressRow& row = NiD3DSamplerTables::kAddressModes[clampMode];
    m_pkStageStates->StoreSamplerState(NiD3DSamplerTables::SAMPLER_ADDRESSU, row.m_uiU, false);
    m_pkStageStates->StoreSamplerState(NiD3DSamplerTables::SAMPLER_ADDRESSV, row.m_uiV, false);
}

void NiD3DTextureStage::UseFilterMode(std::uint32_t filterMode)
{
    if (filterMode >= std::size(NiD3DSamplerTables::kFilterModes))
    {
        return;
    }
    // One row sets all three filters together. SendTexture may still override the mip filter for a
    // texture without mipmaps.
    const NiD3DSamplerTables::FilterRow& row = NiD3DSamplerTables::kFilterModes[filterMode];
    m_pkStageStates->StoreSamplerState(NiD3DSamplerTables::SAMPLER_MAGFILTER, row.m_uiMag, false);
    m_pkStageStates->StoreSamplerState(NiD3DSamplerTables::SAMPLER_MINFILTER, row.m_uiMin, false);
    m_pkStageStates->StoreSamplerState(NiD3DSamplerTables::SAMPLER_MIPFILTER, row.m_uiMip, false);
}

// The first three values make the new u and the last three the new v: u' = u * values[0] + v *
// values[1] + values[2]. With values 2, 0, 0.5 and u = 0.25, u' is 1.0. The offsets sit in row 2
// because Direct3D extends a two-component coordinate with a 1 in third place.
void NiD3DTextureStage::UseMapTransform(const float (&values)[6])
{
    m_bUseTransform = true;
    m_pkStageStates->StoreStageState(D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_COUNT2, false);
    m_kTransform = ZeroStageMatrix();
    m_kTransform.m[0][0] = values[0];
    m_kTransform.m[1][0] = values[1];
    m_kTransform.m[2][0] = values[2];
    m_kTransform.m[0][1] = values[3];
    m_kTransform.m[1][1] = values[4];
    m_kTransform.m[2][1] = values[5];
}

void NiD3DTextureStage::ChooseTransformSource(std::uint32_t source, NiD3DGlobalConstantEntry* globalEntry)
{
    // A source of 0 leaves an earlier source and the use flag as they were; it does not switch the
    // transform off.
    if (source != 0)
    {
        m_bUseTransform = true;
        m_uiTransformSource = source;
    }
    // The entry is held only for a source of the global kind; any other choice releases the one
    // held before.
    if (globalEntry && (source >> TRANSFORM_KIND_SHIFT) == TRANSFORM_KIND_GLOBAL)
    {
        m_spGlobalEntry = globalEntry;
    }
    else
    {
        m_spGlobalEntry = nullptr;
    }
}

bool NiD3DTextureStage::SendStage(NiD3DPass*, NiTexturingProperty* texturing)
{
    // The stored states must go first: SendTexture and SendTransform may then override the
    // coordinate index, mip filter and transform flags for the texture actually bound. In the
    // other order the stored values would undo that.
    m_pkStageStates->SendAll(m_uiStage);
    SendTexture(texturing);
    return true;
}

void NiD3DTextureStage::SendTexture(NiTexturingProperty* texturing)
{
    if (!s_pkTextureStageCache)
    {
        return;
    }
    NiTexture* texture = nullptr;
    bool sendWord = false;
    std::uint32_t word = m_uiTexCoordWord;
    // Selector 0 means the stage's own texture with its stored coordinate word. Otherwise the
    // texture comes from the property, and the word is sent only if the selector asks for the
    // map's coordinates. If no map is found, the texture stays null.
    if (m_uiTextureSelector == 0)
    {
        texture = m_spTexture;
        sendWord = true;
    }
    else if (const NiTexturingProperty::Map* map = SelectedMap(m_uiTextureSelector, texturing))
    {
        texture = map->m_spTexture;
        if (m_uiTextureSelector & SELECTOR_MAP_COORDINATES)
        {
            // Only the bits under the number mask are replaced by the map's coordinate set; the
            // rest of the stored word is kept.
            word = (word & ~SELECTOR_NUMBER_MASK) | (map->m_uiTexCoord & SELECTOR_NUMBER_MASK);
            sendWord = true;
        }
    }
    if (sendWord)
    {
        s_pkTextureStageCache->WriteStageState(m_uiStage, D3DTSS_TEXCOORDINDEX, word, m_bTexCoordRestore);
    }
    IDirect3DBaseTexture9* deviceTexture = nullptr;
    bool created = false;
    bool mipmapped = false;
    if (texture && s_pkTextureStageRenderer)
    {
        deviceTexture = s_pkTextureStageRenderer->PrepareTexture(texture, created, mipmapped);
    }
    // Null is bound as well, so that a texture from an earlier pass does not stay on the stage.
    s_pkTextureStageCache->BindTexture(m_uiStage, deviceTexture);
    if (deviceTexture)
    {
        // Without mipmaps there are no levels to filter between, so the mip filter stored for the
        // stage is overridden.
        if (!mipmapped)
        {
            s_pkTextureStageCache->WriteSamplerState(m_uiStage, NiD3DSamplerTables::SAMPLER_MIPFILTER, D3DTEXF_NONE);
        }
        SendTransform();
    }
}

void NiD3DTextureStage::SendTransform()
{
    if (!s_pkTextureStageCache)
    {
        return;
    }
    // Switching the flags off makes the stage ignore any matrix an earlier pass left. When a
    // transform is used, the flags come from the stored stage states, such as the COUNT2 set by
    // UseMapTransform.
    if (!m_bUseTransform)
    {
        s_pkTextureStageCache->WriteStageState(m_uiStage, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_DISABLE);
        return;
    }
    if (!s_pkTextureStageDevice)
    {
        return;
    }
    // The texture transforms are numbered in a row from D3DTS_TEXTURE0, which is 16, so stage 2
    // gives 18, D3DTS_TEXTURE2.
    const D3DTRANSFORMSTATETYPE target = D3DTS_TEXTURE0 + m_uiStage;
    const std::uint32_t kind = m_uiTransformSource >> TRANSFORM_KIND_SHIFT;
    if (kind == TRANSFORM_KIND_OWN)
    {
        s_pkTextureStageDevice->SetTransform(target, &m_kTransform);
        return;
    }
    D3DMATRIX source;
    // Starts from the same matrix as the own kind, but goes on to the type step below, which may
    // combine it with the camera.
    if (kind == TRANSFORM_KIND_STAGE)
    {
        source = m_kTransform;
    }
    else if (kind == TRANSFORM_KIND_GLOBAL && m_spGlobalEntry && m_spGlobalEntry->GetData() &&
             m_spGlobalEntry->GetBufferSize() >= sizeof(D3DMATRIX))
    {
        // The condition above requires at least 64 bytes, 16 floats, so the copy stays within the
        // entry's buffer. An entry that is missing or too small leaves the device's matrix
        // unchanged.
        std::memcpy(&source, m_spGlobalEntry->GetData(), sizeof(source));
    }
    else
    {
        return;
    }
    const std::uint32_t type = m_uiTransformSource & TRANSFORM_TYPE_MASK;
    // Type 0 sends the source matrix without any camera part.
    if (type == 0)
    {
        s_pkTextureStageDevice->SetTransform(target, &source);
        return;
    }
    static const D3DMATRIX kNoCamera = ZeroStageMatrix();
    const D3DMATRIX& camera = s_pkTextureStageRenderer ? s_pkTextureStageRenderer->GetCameraToWorld() : kNoCamera;
    D3DMATRIX computed;
    // For an unknown type nothing is set, and the stage's previous matrix stays on the device.
    if (ComputeTransform(type, source, camera, computed))
    {
        s_pkTextureStageDevice->SetTransform(target, &computed);
    }
}

// The result is zeroed before the inputs are read, so it must not be the same object as the source
// or the camera matrix. It is zeroed even when the answer is false.
bool NiD3DTextureStage::ComputeTransform(std::uint32_t type, const D3DMATRIX& source, const D3DMATRIX& cameraToWorld,
                                         D3DMATRIX& result)
{
    result = ZeroStageMatrix();
    switch (type)
    {
    case 1:
    case 2:
        // Row vectors: first the camera's rotation and translation, then the source's.
        for (int row = 0; row < 4; ++row)
        {
            // The fourth column stays zero. Row 3 carries the translation: a camera at x = 10 and
            // a source scaling x by 0.5 with offset 0.25 give 10 * 0.5 + 1 * 0.25 = 5.25.
            for (int column = 0; column < 3; ++column)
            {
                float sum = 0.0f;
                for (int k = 0; k < 4; ++k)
                {
                    sum += cameraToWorld.m[row][k] * source.m[k][column];
                }
                result.m[row][column] = sum;
            }
        }
        return true;
    case 3:
    case 5:
    case 6:
        // Only the 3x3 parts are multiplied, so the camera's position has no effect. Row 3 is then
        // the source's own: the camera at x = 10 with source offset 0.25 gives 0.25 here, not
        // 5.25.
        for (int row = 0; row < 3; ++row)
        {
            for (int column = 0; column < 3; ++column)
            {
                float sum = 0.0f;
                for (int k = 0; k < 3; ++k)
                {
                    sum += cameraToWorld.m[row][k] * source.m[k][column];
                }
                result.m[row][column] = sum;
            }
        }
        for (int column = 0; column < 3; ++column)
        {
            result.m[3][column] = source.m[3][column];
        }
        return true;
    // A fixed matrix that reads neither the source nor the camera. The halves scale and shift a
    // range of -1 to 1 into 0 to 1: the input (0, 0, 1, 1) gives 0.5 + 0.5 = 1 in the first
    // coordinate and 0.5 in the second.
    case 4:
        result.m[1][1] = 0.5f;
        result.m[2][0] = 0.5f;
        result.m[3][0] = 0.5f;
        result.m[3][1] = 0.5f;
        return true;
    default:
        return false;
    }
}

void SwitchOffStagesFrom(std::uint32_t first)
{
    NiD3DRenderState* cache = s_pkTextureStageCache;
    if (!cache)
    {
        return;
    }
    const std::uint32_t stages = NiD3DPass::StageLimit();
    // Empty when first is at or past the stage limit. Each stage loses its texture, both blend
    // operations and its transform, so nothing from an earlier pass with more stages carries over.
    for (std::uint32_t stage = first; stage < stages; ++stage)
    {
        cache->BindTexture(stage, nullptr);
        cache->WriteStageState(stage, D3DTSS_COLOROP, D3DTOP_DISABLE);
        cache->WriteStageState(stage, D3DTSS_ALPHAOP, D3DTOP_DISABLE);
        cache->WriteStageState(stage, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_DISABLE);
    }
    // Samplers past the stage limit have only a texture to unbind. With limits of 8 and 16 and
    // first = 3, the loop above covers 3 to 7 and this one 8 to 15; with first = 10 this one
    // starts at 10, leaving 8 and 9 bound.
    for (std::uint32_t stage = std::max(first, stages); stage < NiD3DPass::SamplerLimit(); ++stage)
    {
        cache->BindTexture(stage, nullptr);
    }
}
