// Hardware skinning: bone palettes computed once per skin instance and frame, the fixed-function
// blend matrices of a partition, the choice between hardware and software skinning, and the
// partition draw that runs every pass over the pieces of a skinned mesh.
#include "engine/main/geometry/NiGeometry.h"
#include "engine/main/math/BoundSphere.h"
#include "engine/main/math/Transform.h"
#include "engine/main/scene/NiAVObject.h"
#include "engine/main/skinning/NiSkinData.h"
#include "engine/main/skinning/NiSkinInstance.h"
#include "engine/renderer/NiD3DDefaultShader.h"
#include "engine/renderer/NiDX9RenderState.h"
#include "engine/renderer/NiDX9Renderer.h"
#include "engine/renderer/SkinBonePalettes.h"
#include "engine/renderer/buffers/GeometryBufferRecord.h"
#include "engine/renderer/buffers/NiDX9IndexBufferManager.h"
#include "engine/renderer/buffers/NiDX9VertexBufferManager.h"
#include "engine/renderer/buffers/NiGeometryGroup.h"
#include "engine/renderer/shaders/NiD3DShader.h"

#include <algorithm>
#include <cstring>

namespace
{
// Allows one per cent either way: 1.005 passes as unit, 1.02 does not.
bool ScaleIsUnit(float scale)
{
    return scale >= 0.99f && scale <= 1.01f;
}

// Fixed-function world-matrix layout (row vectors): rows s R^T and (t, 1).
void WriteWorldLayout(float* out, const Transform& t)
{
    const auto& r = t.m_Rotate.m;
    const float s = t.m_fScale;
    // The rotation is written transposed because Direct3D multiplies row vectors from the left; a
    // translation of (5, 0, 0) thus lands in float 12.
    const float rows[16] = {
        s * r[0][0], s * r[1][0], s * r[2][0], 0.0f, s * r[0][1],     s * r[1][1],     s * r[2][1],     0.0f,
        s * r[0][2], s * r[1][2], s * r[2][2], 0.0f, t.m_Translate.x, t.m_Translate.y, t.m_Translate.z, 1.0f};
    std::memcpy(out, rows, sizeof(rows));
}

// Shader-constant layout: rows (s R_i, t_i), three of them, and (0, 0, 0, 1) for four.
void WriteConstantLayout(float* out, const Transform& t, bool fourRows)
{
    // Here the translation closes each row, so the same (5, 0, 0) lands in float 3. Three rows
    // take 12 floats, four take 16.
    const auto& r = t.m_Rotate.m;
    const float s = t.m_fScale;
    const float translate[3] = {t.m_Translate.x, t.m_Translate.y, t.m_Translate.z};
    for (int row = 0; row < 3; ++row)
    {
        out[4 * row + 0] = s * r[row][0];
        out[4 * row + 1] = s * r[row][1];
        out[4 * row + 2] = s * r[row][2];
        out[4 * row + 3] = translate[row];
    }
    if (fourRows)
    {
        out[12] = 0.0f;
        out[13] = 0.0f;
        out[14] = 0.0f;
        out[15] = 1.0f;
    }
}

// The skin keeps its palettes behind an untyped pointer; ComputeBonePalette creates them and
// DropSkinInstanceData deletes them.
SkinBonePalettes* PalettesOf(const NiSkinInstance* skin)
{
    return static_cast<SkinBonePalettes*>(skin->m_pvRendererBoneMatrices);
}
} // namespace

// Fills the palette of one layout, at most once per frame counter value. A bone's matrix takes a
// vertex from skin space to bone space, from there to the world, and then through the root
// transform. With includeRoot the root is stored in a matrix of its own and left out of the bones.
void NiDX9Renderer::ComputeBonePalette(NiSkinInstance* skin, const Transform& world, bool shaderConstants,
                                       std::uint32_t kind, bool includeRoot)
{
    NiSkinData* skinData = skin ? skin->GetSkinData() : nullptr;
    if (!skinData)
    {
        return;
    }
    const auto frame = static_cast<std::int32_t>(m_spVertexBuffers->GetFrameCounter());
    SkinBonePalettes* palettes = PalettesOf(skin);
    if (!palettes)
    {
        palettes = new SkinBonePalettes;
        skin->m_pvRendererBoneMatrices = palettes;
    }
    // Each layout has its own palette, so shaders that want different ones in the same frame do
    // not overwrite each other's. Select marks the one that BonePalette hands out.
    const std::uint32_t layout = SkinBonePalettes::LayoutOf(shaderConstants, kind, includeRoot);
    palettes->Select(layout);
    SkinBonePalettes::Palette& entry = palettes->At(layout);
    // The instance's fields describe the palette the constant maps read next.
    auto describe = [skin, &entry]
    {
        skin->m_iRendererFrameId = entry.m_iFrame;
        skin->m_uiRendererBoneCount = entry.m_uiBones;
        skin->m_uiRendererMatrixSize = entry.m_uiKind;
    };
    // Even when the matrices are reused the instance's fields must be set again, since another
    // layout may have been described in between.
    if (entry.m_iFrame == frame && !entry.m_kMatrices.empty())
    {
        describe();
        return;
    }
    entry.m_iFrame = frame;

    // The smaller of the two counts keeps the loop inside both the bone data and the node array.
    const std::uint32_t bones = std::min(skinData->GetBoneCount(), skin->GetBoneCount());
    const std::uint32_t floatsPerBone = kind == 4 ? 16 : 12;
    // Room for at least one bone, so that a skin with none still leaves a non-empty palette and
    // passes the reuse test above. 30 bones of kind 4 take 30 * 16 = 480 floats.
    const std::size_t floats = static_cast<std::size_t>(std::max(bones, 1u)) * floatsPerBone;
    // The storage only grows; a smaller palette reuses it, which is why m_uiBones and not the size
    // tells how many matrices count.
    if (entry.m_kMatrices.size() < floats)
    {
        entry.m_kMatrices.assign(floats, 0.0f);
    }
    entry.m_uiBones = bones;
    entry.m_uiKind = kind == 4 ? 4 : 3;
    describe();

    // Root: world space of the root parent into skin space, then the geometry's world.
    Transform skinToRoot = skinData->GetRootToSkinTransform();
    if (NiAVObject* rootParent = skin->GetRootParent())
    {
        skinToRoot =
            ComposeTransforms(skinData->GetRootToSkinTransform(), rootParent->GetWorldTransform().InvertedCopy());
    }
    bool forceNormalization = !ScaleIsUnit(skinToRoot.m_fScale);
    // ComposeTransforms applies its second argument first: into skin space, then the geometry's
    // world transform.
    const Transform root = ComposeTransforms(world, skinToRoot);
    if (includeRoot)
    {
        // Allocated once per skin and overwritten afterwards; SkinRootMatrix hands it out.
        if (!skin->m_pvRendererSkinToWorld)
        {
            skin->m_pvRendererSkinToWorld = new D3DMATRIX{};
        }
        WriteWorldLayout(&static_cast<D3DMATRIX*>(skin->m_pvRendererSkinToWorld)->m[0][0], root);
    }

    float* palette = entry.m_kMatrices.data();
    NiAVObject* const* boneNodes = skin->GetBones();
    for (std::uint32_t bone = 0; bone < bones; ++bone)
    {
        Transform boneWorld;
        // A null node leaves the bone with a default-constructed transform instead of shifting the
        // bones after it.
        if (boneNodes[bone])
        {
            boneWorld = boneNodes[bone]->GetWorldTransform();
        }
        forceNormalization = forceNormalization || !ScaleIsUnit(boneWorld.m_fScale);
        Transform matrix = ComposeTransforms(boneWorld, skinData->GetBone(bone).m_kSkinToBoneTransform);
        // Folds the root in only when it is not supplied separately; otherwise it would be applied
        // twice.
        if (!includeRoot)
        {
            matrix = ComposeTransforms(root, matrix);
        }
        float* out = palette + static_cast<std::size_t>(bone) * floatsPerBone;
        // Only four rows outside shader constants use the transposed layout. Any other combination
        // gets constant rows, with the fourth row added for kind 4.
        if (kind == 4 && !shaderConstants)
        {
            WriteWorldLayout(out, matrix);
        }
        else
        {
            WriteConstantLayout(out, matrix, kind == 4);
        }
    }
    // One scale outside the tolerance, in the root parent's chain or in a single bone, is enough
    // to set this for the whole skin.
    m_spRenderState->StoreForceNormalizationForSkin(forceNormalization);
}

// Loads the matrices of one partition into the device's blend slots. It computes nothing, so
// CalculateBoneMatrices must have filled the palette first; without one only the world transform
// is set.
void NiDX9Renderer::ApplySkinPartitionTransforms(NiSkinInstance* skin, NiSkinPartition::Partition* partition,
                                                 const Transform& root)
{
    m_spRenderState->SelectNormalization(root);
    // D3DTS_WORLDMATRIX(0) is the same slot as D3DTS_WORLD, so the blend matrices below must be
    // set after this call.
    ApplyWorldTransform(root, false);
    // The blend matrices come from the fixed-function layout, whatever another shader asked for
    // since.
    const SkinBonePalettes* palettes = skin ? PalettesOf(skin) : nullptr;
    const SkinBonePalettes::Palette* palette =
        palettes ? palettes->Find(SkinBonePalettes::LayoutOf(false, 4, false)) : nullptr;
    if (!palette || !partition || !partition->m_pusBones)
    {
        return;
    }
    const std::uint32_t count = std::min<std::uint32_t>(partition->m_usBoneCount, 4);
    for (std::uint32_t i = 0; i < count; ++i)
    {
        // The partition numbers its bones locally. With the list {7, 12}, slot 1 receives the
        // matrix of bone 12, which starts at float 12 * 16 = 192.
        const std::uint32_t bone = partition->m_pusBones[i];
        // Keeps the copy below from reading past the matrices that were computed.
        if (bone >= palette->m_uiBones)
        {
            continue;
        }
        D3DMATRIX matrix;
        std::memcpy(&matrix, palette->m_kMatrices.data() + static_cast<std::size_t>(bone) * 16, sizeof(matrix));
        m_pkDevice->SetTransform(D3DTS_WORLDMATRIX(i), &matrix);
    }
}

// These arguments name the very layout that ApplySkinPartitionTransforms looks up, so they have to
// change together.
void NiDX9Renderer::CalculateBoneMatrices(NiSkinInstance* skin, const Transform& world)
{
    ComputeBonePalette(skin, world, false, 4, false);
}

void NiDX9Renderer::SetBoneTransforms(NiSkinInstance* skin, NiSkinPartition::Partition* partition,
                                      const Transform& world)
{
    ApplySkinPartitionTransforms(skin, partition, world);
}

// Returns the palette selected last, with 3 or 4 registers per bone, or null and 0 when there is
// none. The pointer leads into the palette's own storage and does not outlive a later enlargement
// or DropSkinInstanceData.
const float* NiDX9Renderer::BonePalette(NiSkinInstance* skin, NiSkinPartition::Partition*,
                                        std::uint32_t& registersPerBone)
{
    registersPerBone = 0;
    const SkinBonePalettes::Palette* palette = skin && PalettesOf(skin) ? PalettesOf(skin)->Current() : nullptr;
    if (!palette)
    {
        return nullptr;
    }
    registersPerBone = palette->m_uiKind;
    return palette->m_kMatrices.data();
}

// Null until ComputeBonePalette has run with includeRoot for this skin.
const D3DMATRIX* NiDX9Renderer::SkinRootMatrix(NiSkinInstance* skin)
{
    return skin ? static_cast<const D3DMATRIX*>(skin->m_pvRendererSkinToWorld) : nullptr;
}

void NiDX9Renderer::DropSkinPartitionData(NiSkinPartition* partitions)
{
    if (!partitions)
    {
        return;
    }
    RendererLockGuard guard(GeometryLock());
    for (std::uint32_t i = 0; i < partitions->GetPartitionCount(); ++i)
    {
        NiSkinPartition::Partition& partition = partitions->GetPartitions()[i];
        auto* record = static_cast<GeometryBufferRecord*>(partition.m_pkRendererData);
        if (!record)
        {
            continue;
        }
        // Must come before the record goes, or the preload queue would keep a pointer to freed
        // memory.
        ForgetPrePackObjects(nullptr, record);
        if (record->m_pkGroup)
        {
            record->m_pkGroup->DetachPartition(&partition);
        }
        else
        {
            // A record whose group went with an earlier renderer: only the record is left.
            delete record;
            partition.m_pkRendererData = nullptr;
        }
    }
}

// The casts matter, because deleting through a void pointer would run no destructor. The pointers
// are nulled so that the next ComputeBonePalette allocates afresh.
void NiDX9Renderer::DropSkinInstanceData(NiSkinInstance* skin)
{
    if (!skin)
    {
        return;
    }
    delete PalettesOf(skin);
    delete static_cast<D3DMATRIX*>(skin->m_pvRendererSkinToWorld);
    skin->m_pvRendererBoneMatrices = nullptr;
    skin->m_pvRendererSkinToWorld = nullptr;
    skin->m_uiRendererBoneCount = 0;
    skin->m_uiRendererMatrixSize = 4;
    skin->m_iRendererFrameId = -1;
}

// Decides in an order that keeps earlier choices: data with a record of their own stay out of
// hardware skinning, and a first partition that has a record stays in it. Only when neither exists
// do the feature flag and the shader decide.
bool NiDX9Renderer::UsesHardwareSkinning(NiGeometry* geometry, NiD3DShaderInterface* shader) const
{
    NiGeometryData* data = geometry ? geometry->GetModelData() : nullptr;
    NiSkinInstance* skin = geometry ? geometry->GetSkinInstance() : nullptr;
    NiSkinPartition* partitions = skin ? skin->GetSkinPartition() : nullptr;
    if (!m_bHardwareSkinningAllowed || !data || data->GetRendererData() || !partitions ||
        partitions->GetPartitionCount() == 0)
    {
        return false;
    }
    if (partitions->GetPartitions()[0].m_pkRendererData || (m_uiFeatureFlags & FEATURE_HARDWARE_SKINNING))
    {
        return true;
    }
    // Also null when there is no shader at all, so that case ends here too.
    auto* d3dShader = dynamic_cast<NiD3DShader*>(shader);
    if (!d3dShader)
    {
        return false;
    }
    // A single pass without a vertex shader is enough to fail this test.
    if (m_uiVertexShaderVersion != 0 && d3dShader->AllPassesHaveVertexShaders())
    {
        return true;
    }
    NiD3DShaderDeclaration* declaration = d3dShader->VertexDeclarationObject();
    return m_bMixed && declaration && declaration->SoftwareProcessingFlag();
}

// Concerns the default shader alone. With a limit of 4, a partition of 5 bones is left out there
// but is still drawn by another shader.
bool NiDX9Renderer::SkipsPartition(const NiD3DShaderInterface* shader,
                                   const NiSkinPartition::Partition& partition) const
{
    // Fixed-function blending has no more matrices than the device offers.
    return shader == m_spDefaultShader.Get() && partition.m_usBoneCount > m_uiMaxBlendMatrices;
}

// Runs the passes on the outside and the partitions on the inside, so pass state is set once per
// pass: two passes over three partitions make two state changes and up to six draws. The skin must
// have at least one partition, since the steps for the whole mesh use the first one's record.
void NiDX9Renderer::DrawSkinPartitions(NiGeometry* geometry, NiD3DShaderInterface* shader)
{
    NiGeometryData* data = geometry->GetModelData();
    NiSkinInstance* skin = geometry->GetSkinInstance();
    NiSkinPartition* partitions = skin->GetSkinPartition();
    const std::uint32_t count = partitions->GetPartitionCount();
    NiSkinPartition::Partition* pieces = partitions->GetPartitions();
    auto* first = static_cast<GeometryBufferRecord*>(pieces[0].m_pkRendererData);
    NiPropertyState* properties = GetCurrentPropertyState();
    NiDynamicEffectState* effects = GetCurrentEffectState();
    const Transform& world = geometry->GetWorldTransform();
    const BoundSphere& bound = geometry->GetWorldBound();
    // A non-zero result ends the draw before the pipeline is refreshed, and FinishPipeline is not
    // called either.
    if (shader->PreProcessPipeline(geometry, skin, first, properties, effects, world, bound) != 0)
    {
        return;
    }
    shader->RefreshPipeline(geometry, skin, first, properties, effects, world, bound);
    NiD3DShaderConstantManager* constants = m_spRenderState->GetShaderConstantManager();
    if (shader->FirstPass() > 0)
    {
        bool stopped = false;
        do
        {
            shader->ApplyPassState(geometry, skin, first, properties, effects, world, bound);
            for (std::uint32_t i = 0; i < count && !stopped; ++i)
            {
                NiSkinPartition::Partition* partition = &pieces[i];
                if (SkipsPartition(shader, *partition))
                {
                    continue;
                }
                auto* record = static_cast<GeometryBufferRecord*>(partition->m_pkRendererData);
                shader->SetupTransformations(geometry, skin, partition, record, properties, effects, world, bound);
                // The returned record, not the one passed in, is what gets drawn. Null stops the
                // remaining partitions and passes.
                GeometryBufferRecord* drawn = shader->BindGeometryBuffers(geometry, partition, record, properties);
                if (!drawn)
                {
                    stopped = true;
                    break;
                }
                shader->SetupShaderPrograms(geometry, skin, partition, drawn, properties, effects, world, bound);
                if (constants)
                {
                    // Comes after the last setup step and before the draw, since the constants set
                    // for one partition, such as its bones, differ from the next one's.
                    constants->Commit();
                }
                DrawFromRecord(*drawn);
                shader->PostRender(geometry, skin, partition, drawn, properties, effects, world, bound);
            }
            // Waits for the whole inner loop because the partitions share these flags; clearing
            // them earlier would hide a change from the later partitions.
            data->ClearChanged();
        } while (!stopped && shader->AdvancePass() != 0);
    }
    // Also after a stop: the shader must leave the device as it found it.
    shader->FinishPipeline(geometry, skin, first, properties, effects, world, bound);
    // Both requests are withdrawn so that the next geometry does not inherit this skin's
    // normalization.
    m_spRenderState->StoreForceNormalization(false);
    m_spRenderState->StoreForceNormalizationForSkin(false);
}

void NiDX9Renderer::DescribeSkinPartition(GeometryBufferRecord* record, NiGeometryData* data,
                                          NiSkinPartition::Partition* partition)
{
    // Keeps only the flag bits; the normals bit and the number of texture sets are worked out
    // again from the data.
    std::uint32_t format = record->m_uiFormat & GeometryBufferRecord::FORMAT_FLAG_MASK;
    if (data->GetNormals())
    {
        format |= GeometryBufferRecord::FORMAT_NORMALS;
    }
    format |= (static_cast<std::uint32_t>(data->GetTextureSets()) << GeometryBufferRecord::FORMAT_SET_SHIFT) &
              GeometryBufferRecord::FORMAT_SET_MASK;
    record->m_uiFormat = format;
    record->m_uiActiveVertexCount = partition->m_usVertexCount;
    // Strips need both a count and their sizes. Otherwise the partition is described as one
    // triangle list without lengths.
    const bool strips = partition->m_usStripCount > 0 && partition->m_pusStripSizes;
    record->m_uiPrimitiveType = strips ? D3DPT_TRIANGLESTRIP : D3DPT_TRIANGLELIST;
    record->m_uiStripCount = strips ? partition->m_usStripCount : 1;
    record->m_pusStripLengths = strips ? partition->m_pusStripSizes.get() : nullptr;
    // Borrowed, like the strip lengths: the arrays belong to the partition, so the record must be
    // described again if they are replaced.
    record->m_pusIndices = partition->m_pusIndexList.get();
    record->m_uiTriangleCount = partition->m_usTriangleCount;
    record->m_uiActiveTriangleCount = partition->m_usTriangleCount;
}

// Brings one partition's vertices and indices up to date in its record and returns false if a step
// fails. The change flags are read but left alone.
bool NiDX9Renderer::PackSkinPartition(GeometryBufferRecord* record, NiGeometryData* data, NiSkinInstance* skin,
                                      NiSkinPartition::Partition* partition, NiD3DShaderDeclaration* declaration,
                                      bool force, const NiD3DCustomVertexSource* custom)
{
    if (!record || !data || !partition || partition->m_usVertexCount == 0)
    {
        return false;
    }
    // First, because a changed layout takes the old chips away, and the tests for HasAllChips
    // below must see that.
    const bool declared = ShapeRecordStreams(record, declaration);
    const bool volatileData = data->GetConsistency() == NiGeometryData::CONSISTENCY_PER_DRAW;
    std::uint32_t changes = data->GetDirtyFlags() & NiGeometryData::DIRTY_MASK;
    const bool indexed = partition->m_pusIndexList != nullptr;
    // Nothing to do only if all of this holds. A partition without an index list does not wait for
    // an index buffer.
    if (!volatileData && !force && changes == 0 && record->HasAllChips() && (!indexed || record->m_pkIndexBuffer))
    {
        return true;
    }
    // A new chip holds nothing yet, so writing just the changed parts would leave the rest
    // undefined.
    if (volatileData || force || !record->HasAllChips())
    {
        changes = NiGeometryData::DIRTY_MASK;
    }
    DescribeSkinPartition(record, data, partition);

    if (declared)
    {
        if (!FillDeclaredStreams(record, data, skin, partition, declaration, changes, custom))
        {
            return false;
        }
    }
    else
    {
        NiVBChip* chip =
            m_spVertexBuffers->WritePartitionVertices(data, skin, partition, changes, record->GetChip(0), nullptr);
        if (!chip)
        {
            return false;
        }
        // The write may return another chip than it was given; SetChip is called only when it
        // differs.
        if (record->GetChip(0) != chip)
        {
            record->SetChip(0, chip);
        }
    }
    // The last argument asks for a full rewrite of the indices, which a change to only some parts
    // of the data does not need.
    if (!PackRecordIndices(record, partition->m_pusIndexList.get(), partition->GetIndexCount(),
                           changes == NiGeometryData::DIRTY_MASK))
    {
        return false;
    }
    // The data's change flags are cleared by the draw once every partition has seen them.
    return true;
}
