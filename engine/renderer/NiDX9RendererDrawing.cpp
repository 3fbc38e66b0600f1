// The draw path of the Direct3D renderer: world transforms, packing tri-based geometry into its
// buffers and the shader pass loop every drawable goes through.
#include "engine/main/geometry/NiGeometry.h"
#include "engine/main/geometry/NiTriShape.h"
#include "engine/main/geometry/NiTriShapeData.h"
#include "engine/main/geometry/NiTriStrips.h"
#include "engine/main/geometry/NiTriStripsData.h"
#include "engine/main/math/BoundSphere.h"
#include "engine/main/math/Transform.h"
#include "engine/main/particles/NiLines.h"
#include "engine/main/particles/NiLinesData.h"
#include "engine/main/particles/NiParticlesData.h"
#include "engine/main/scene/NiAlphaProperty.h"
#include "engine/main/scene/NiPropertyState.h"
#include "engine/main/scene/NiScreenPolygon.h"
#include "engine/main/scene/NiScreenTexture.h"
#include "engine/main/scene/NiTexturingProperty.h"
#include "engine/main/scene/NiVertexColorProperty.h"
#include "engine/main/scene/NiZBufferProperty.h"
#include "engine/main/skinning/NiSkinInstance.h"
#include "engine/renderer/NiD3DDefaultShader.h"
#include "engine/renderer/NiDX9RenderState.h"
#include "engine/renderer/NiDX9Renderer.h"
#include "engine/renderer/buffers/GeometryBufferRecord.h"
#include "engine/renderer/buffers/NiD3DGeometryGroupManager.h"
#include "engine/renderer/buffers/NiDX9IndexBufferManager.h"
#include "engine/renderer/buffers/NiDX9VertexBufferManager.h"
#include "engine/renderer/buffers/NiGeometryGroup.h"
#include "engine/renderer/shaders/NiD3DShader.h"

#include <algorithm>
#include <cmath>

namespace
{
// This mask works both as a filter on the data's dirty flags and as the value for "rewrite
// everything". PackTriGeometry compares its changes with it to decide whether the indices must be
// rewritten too, so it has to stay the full set of flags.
constexpr std::uint32_t kAllChanges = NiGeometryData::DIRTY_MASK;

// Data with per-draw consistency is repacked whatever its dirty flags say, and PrepareTriBased
// puts its record in the dynamic group.
bool IsVolatile(const NiGeometryData* data)
{
    return data->GetConsistency() == NiGeometryData::CONSISTENCY_PER_DRAW;
}

// The data's index list as the record draws it: primitive type, strips and index count.
struct IndexList
{
    std::uint32_t m_uiPrimitiveType = D3DPT_TRIANGLELIST;
    // One strip is the right default for a plain triangle list, because DrawFromRecord loops over
    // strips and must run exactly once for it.
    std::uint32_t m_uiStripCount = 1;
    // Null lengths mean a single run whose size comes from the active triangle count rather than
    // from a strip.
    const std::uint16_t* m_pusLengths = nullptr;
    // Both pointers are borrowed from the geometry data, which owns the arrays.
    // DescribeTriGeometry hands them on to the record.
    const std::uint16_t* m_pusIndices = nullptr;
    std::uint32_t m_uiIndexCount = 0;
};

// The dynamic type of the data decides how the list is read. For data that is neither shape nor
// strips the result is false and the list keeps its defaults, which describe an empty triangle
// list.
bool ReadIndexList(NiGeometryData* data, IndexList& list)
{
    if (auto* shape = NiDynamicCast<NiTriShapeData>(data))
    {
        list.m_pusIndices = shape->GetTriList();
        // Only active triangles count, so 10 active triangles give 30 indices even if the array
        // has room for more.
        list.m_uiIndexCount = 3u * shape->GetActiveTriangleCount();
        return true;
    }
    if (auto* strips = NiDynamicCast<NiTriStripsData>(data))
    {
        list.m_uiPrimitiveType = D3DPT_TRIANGLESTRIP;
        list.m_uiStripCount = strips->GetStripCount();
        list.m_pusLengths = strips->GetStripLengths();
        list.m_pusIndices = strips->GetStripLists();
        // The total is the sum of the strip lengths: strips of 5 and 4 give 9 indices. With no
        // length array the loop does not run and the count stays 0, which PackRecordIndices takes
        // as nothing to pack.
        for (std::uint32_t strip = 0; strip < list.m_uiStripCount && list.m_pusLengths; ++strip)
        {
            list.m_uiIndexCount += list.m_pusLengths[strip];
        }
        return true;
    }
    return false;
}
} // namespace

// Builds the Direct3D world matrix from rotation, scale and translation, then derives the
// model-space right and up vectors from the world-space ones. Those two follow the last transform
// applied, so they are valid for one drawable at a time. With scale 2, no rotation and translation
// (5, 0, 0), the point (1, 0, 0) lands at (7, 0, 0).
void NiDX9Renderer::ApplyWorldTransform(const Transform& world, bool push)
{
    const Matrix3x3& r = world.m_Rotate;
    const float s = world.m_fScale;
    // Row vectors: a point's row times this matrix is s R p + t.
    m_kWorld = D3DMATRIX{{{s * r.m[0][0], s * r.m[1][0], s * r.m[2][0], 0.0f},
                          {s * r.m[0][1], s * r.m[1][1], s * r.m[2][1], 0.0f},
                          {s * r.m[0][2], s * r.m[1][2], s * r.m[2][2], 0.0f},
                          {world.m_Translate.x, world.m_Translate.y, world.m_Translate.z, 1.0f}}};
    // Without push, or without a device, the matrix is only kept in m_kWorld and the device goes
    // on using the one it had.
    if (push && m_pkDevice)
    {
        m_pkDevice->SetTransform(D3DTS_WORLD, &m_kWorld);
    }
    if (m_spRenderState)
    {
        // The render state gets the whole transform because a scale in it also changes the length
        // of transformed normals.
        m_spRenderState->SelectNormalization(world);
    }
    // Back into model space through the inverse rotation and scale.
    const float inverseScale = s != 0.0f ? 1.0f / s : 0.0f;
    // The transpose equals the inverse only while m_Rotate is a pure rotation, so scale must stay
    // in m_fScale. A scale of zero gives an inverse scale of zero, which turns both model vectors
    // into zero instead of dividing by zero.
    const Matrix3x3 inverse = r.Transpose();
    m_kModelRight = (inverse * m_kWorldRight) * inverseScale;
    m_kModelUp = (inverse * m_kWorldUp) * inverseScale;
}

// Replaces the depth column of m_kProjection so that the near clip falls on the given world-space
// plane. The matrix is changed in place and not sent to the device here, and a second call would
// start from the projection already altered. m_kView and m_kProjection must both be set before the
// call.
void NiDX9Renderer::ApplyClipPlane(const float* plane)
{
    // The plane goes through the transposed inverse of view x projection: with row vectors a
    // plane (as a column) transforms by the inverse of the matrix, applied from the left.
    D3DMATRIX viewProjection{};
    // With row vectors the view comes first, so each entry is a row of the view times a column of
    // the projection.
    for (int row = 0; row < 4; ++row)
    {
        for (int column = 0; column < 4; ++column)
        {
            float sum = 0.0f;
            for (int k = 0; k < 4; ++k)
            {
                sum += m_kView.m[row][k] * m_kProjection.m[k][column];
            }
            viewProjection.m[row][column] = sum;
        }
    }
    D3DMATRIX inverse{};
    // A view-projection that cannot be inverted leaves the projection as it was, so nothing is
    // clipped by the plane.
    if (!InvertMatrix(viewProjection, inverse))
    {
        return;
    }
    float p[4] = {};
    for (int column = 0; column < 4; ++column)
    {
        // (M^-1)^T applied to the plane as a column vector: p_j = sum_i M^-1[j][i] plane_i.
        for (int i = 0; i < 4; ++i)
        {
            p[column] += inverse.m[column][i] * plane[i];
        }
    }
    // A plane whose fourth clip-space component is exactly zero is not applied, and the projection
    // stays unchanged.
    if (p[3] == 0.0f)
    {
        return;
    }
    // The length covers all four components, not just the normal, so this scales the plane as a
    // 4-vector.
    auto normalise = [&p]
    {
        const float length = std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2] + p[3] * p[3]);
        for (float& value : p)
        {
            value /= length;
        }
    };
    // The test above has ruled out p[3] == 0, so the length is not zero at this first division.
    normalise();
    // A plane with positive p[3] is negated and its last component raised by one before it is
    // scaled again. For example (0, 0, -0.8, 0.6) becomes (0, 0, 0.8, -0.6), then (0, 0, 0.8,
    // 0.4), and about (0, 0, 0.894, 0.447) once normalised.
    if (p[3] > 0.0f)
    {
        for (float& value : p)
        {
            value = -value;
        }
        p[3] += 1.0f;
        normalise();
    }
    // Projection x M, M the identity with its third column replaced by the plane.
    for (auto& row : m_kProjection.m)
    {
        // Clip-space z becomes the dot product of the clip position with the plane, and Direct3D
        // clips where z is below zero. The old row[2] is part of the sum, so the whole expression
        // has to be evaluated before the assignment. The x, y and w columns are untouched, so
        // points keep their place on screen.
        row[2] = row[0] * p[0] + row[1] * p[1] + row[2] * p[2] + row[3] * p[3];
    }
}

// Inverts a 4x4 matrix by reducing the left half of a 4x8 array to the identity, which turns the
// right half into the inverse. The work is done in double to limit rounding. On failure the result
// is left as the caller passed it.
bool NiDX9Renderer::InvertMatrix(const D3DMATRIX& source, D3DMATRIX& result)
{
    // Gauss-Jordan with partial pivoting on a copy.
    double a[4][8] = {};
    for (int row = 0; row < 4; ++row)
    {
        for (int column = 0; column < 4; ++column)
        {
            a[row][column] = source.m[row][column];
        }
        // The right half starts as the identity, and every row operation below is applied to all
        // eight columns.
        a[row][4 + row] = 1.0;
    }
    for (int column = 0; column < 4; ++column)
    {
        int pivot = column;
        // Rows above the current column are already reduced, so the search for the largest pivot
        // starts at the diagonal.
        for (int row = column + 1; row < 4; ++row)
        {
            if (std::fabs(a[row][column]) > std::fabs(a[pivot][column]))
            {
                pivot = row;
            }
        }
        // A largest candidate this close to zero means the matrix is singular for practical
        // purposes, and dividing by it would blow up the result.
        if (std::fabs(a[pivot][column]) < 1e-12)
        {
            return false;
        }
        for (int k = 0; k < 8; ++k)
        {
            std::swap(a[column][k], a[pivot][k]);
        }
        const double scale = 1.0 / a[column][column];
        for (double& value : a[column])
        {
            value *= scale;
        }
        // Elimination runs over the rows above as well as below the pivot, so no back substitution
        // is needed afterwards.
        for (int row = 0; row < 4; ++row)
        {
            if (row != column)
            {
                // The factor is copied first because the inner loop sets a[row][column] to zero
                // when k reaches that column, and the later columns still need the old value.
                const double factor = a[row][column];
                for (int k = 0; k < 8; ++k)
                {
                    a[row][k] -= factor * a[column][k];
                }
            }
        }
    }
    for (int row = 0; row < 4; ++row)
    {
        for (int column = 0; column < 4; ++column)
        {
            result.m[row][column] = static_cast<float>(a[row][4 + column]);
        }
    }
    return true;
}

// Copies into the record what DrawFromRecord reads later: vertex and triangle counts, primitive
// type and strips. The data must be tri-based, since it is cast without a check; PackTriGeometry
// has established that through ReadIndexList. The strip lengths and indices remain the data's
// arrays, so they must live as long as the record uses them.
void NiDX9Renderer::DescribeTriGeometry(GeometryBufferRecord* record, NiGeometryData* data)
{
    IndexList list;
    ReadIndexList(data, list);
    // Only the flag bits of the old format survive. The normals bit and the texture set count are
    // worked out again, so a set count from earlier data cannot linger.
    std::uint32_t format = record->m_uiFormat & GeometryBufferRecord::FORMAT_FLAG_MASK;
    if (data->GetNormals())
    {
        format |= GeometryBufferRecord::FORMAT_NORMALS;
    }
    format |= (static_cast<std::uint32_t>(data->GetTextureSets()) << GeometryBufferRecord::FORMAT_SET_SHIFT) &
              GeometryBufferRecord::FORMAT_SET_MASK;
    record->m_uiFormat = format;
    record->m_uiActiveVertexCount = data->GetActiveVertexCount();
    auto* triangles = static_cast<NiTriBasedGeomData*>(data);
    record->m_uiTriangleCount = triangles->GetTriangleCount();
    record->m_uiActiveTriangleCount = triangles->GetActiveTriangleCount();
    record->m_uiPrimitiveType = list.m_uiPrimitiveType;
    record->m_uiStripCount = list.m_uiStripCount;
    record->m_pusStripLengths = list.m_pusLengths;
    record->m_pusIndices = list.m_pusIndices;
}

// Brings the record's index buffer in line with the given indices. Having no indices counts as
// success and leaves the record's buffer alone; if it has none, DrawFromRecord draws without
// indices. An existing buffer with the same count is kept unless the caller passes always, so a
// change of content at equal count needs that flag.
bool NiDX9Renderer::PackRecordIndices(GeometryBufferRecord* record, const std::uint16_t* indices,
                                      std::uint32_t indexCount, bool always)
{
    if (!indices || indexCount == 0 || (record->m_pkIndexBuffer && record->m_uiIndexCount == indexCount && !always))
    {
        return true;
    }
    std::uint32_t bytes = record->m_uiIndexBufferSize;
    const DWORD usage = D3DUSAGE_WRITEONLY | (record->m_bSoftwareVP ? D3DUSAGE_SOFTWAREPROCESSING : 0);
    IDirect3DIndexBuffer9* buffer = m_spIndexBuffers->PackBuffer(
        indices, indexCount, indexCount, record->m_pkIndexBuffer, bytes, D3DPOOL_MANAGED, usage);
    if (!buffer)
    {
        return false;
    }
    // The record's buffer is replaced only when the manager returns a different one; the same
    // pointer means the indices went into the buffer already held.
    if (buffer != record->m_pkIndexBuffer)
    {
        record->SetIndexBuffer(buffer, bytes);
    }
    record->m_uiIndexCount = indexCount;
    return true;
}

// Fills vertex streams and indices for one tri-based geometry, doing only the work its dirty
// flags, skin and record ask for. It fails on a missing record, on data that is not tri-based, or
// when a buffer cannot be written. The callers shown here hold the geometry lock around it.
bool NiDX9Renderer::PackTriGeometry(GeometryBufferRecord* record, NiGeometryData* data, NiSkinInstance* skin,
                                    NiD3DShaderDeclaration* declaration, bool force,
                                    const NiD3DCustomVertexSource* custom)
{
    IndexList list;
    if (!record || !data || !ReadIndexList(data, list))
    {
        return false;
    }
    // Before the unchanged-data shortcut: a record laid out for another shader is repacked.
    const bool declared = ShapeRecordStreams(record, declaration);
    const bool volatileData = IsVolatile(data);
    std::uint32_t changes = data->GetDirtyFlags() & kAllChanges;
    // Nothing needs writing when the data is clean, unskinned and not per-draw, and the record
    // already has all its chips and an index buffer. Geometry without indices fails the last test
    // and goes through the steps below at each pack.
    if (!volatileData && !force && changes == 0 && !skin && record->HasAllChips() && record->m_pkIndexBuffer)
    {
        return true;
    }
    // A record that lacks a chip has no earlier contents to build on, so a partial update would
    // leave parts of it unwritten.
    if (volatileData || force || !record->HasAllChips())
    {
        changes = kAllChanges;
    }
    // A skin asks for fresh positions and normals at each pack, since a change of pose need not
    // show in the data's own dirty flags.
    if (skin)
    {
        changes |= NiDX9VertexBufferManager::CHANGE_POSITIONS | NiDX9VertexBufferManager::CHANGE_NORMALS;
    }
    DescribeTriGeometry(record, data);

    // With a declared layout the record's streams are filled one by one as the declaration asks.
    // Otherwise all vertex data goes into a single chip in slot 0.
    if (declared)
    {
        if (!FillDeclaredStreams(record, data, skin, nullptr, declaration, changes, custom))
        {
            return false;
        }
    }
    else
    {
        NiVBChip* chip = m_spVertexBuffers->WriteGeometryVertices(data, skin, changes, record->GetChip(0), nullptr);
        if (!chip)
        {
            return false;
        }
        if (record->GetChip(0) != chip)
        {
            record->SetChip(0, chip);
        }
    }
    // Indices are forced only on a full rewrite. If just the positions changed, the existing index
    // buffer stays as long as the count matches.
    if (!PackRecordIndices(record, list.m_pusIndices, list.m_uiIndexCount, changes == kAllChanges))
    {
        return false;
    }
    // The flags are cleared here only after vertices and indices have both been written; the
    // failure returns above leave them set.
    data->ClearChanged();
    return true;
}

// Picks the packing route for a geometry and returns the record to draw from, or null when packing
// failed. A call without geometry or data gets the current record back untouched, which suits the
// screen draws that pass no geometry. A partition is packed into the current record, while whole
// geometry uses the record attached to its data.
GeometryBufferRecord* NiDX9Renderer::PackGeometryBuffers(NiGeometry* geometry, NiSkinInstance* skin,
                                                         NiSkinPartition::Partition* partition,
                                                         GeometryBufferRecord* current,
                                                         NiD3DShaderDeclaration* declaration,
                                                         const NiD3DCustomVertexSource* option)
{
    NiGeometryData* data = geometry ? geometry->GetModelData() : nullptr;
    if (!data)
    {
        return current;
    }
    if (partition)
    {
        RendererLockGuard guard(GeometryLock());
        return PackSkinPartition(current, data, skin, partition, declaration, false, option) ? current : nullptr;
    }
    auto* record = data ? static_cast<GeometryBufferRecord*>(data->GetRendererData()) : nullptr;
    if (NiDynamicCast<NiLinesData>(data) || NiDynamicCast<NiParticlesData>(data))
    {
        // Lines and particles are packed by their draw, which the pass loop follows at once.
        return record;
    }
    RendererLockGuard guard(GeometryLock());
    return PackTriGeometry(record, data, skin, declaration, false, option) ? record : nullptr;
}

// Issues the device draw calls for a packed record. It takes one of three routes: no indices, the
// shared quad indices, or the record's own index buffer strip by strip. The counts must already be
// set, because nothing is checked against the buffers here.
void NiDX9Renderer::DrawFromRecord(const GeometryBufferRecord& record)
{
    const auto type = static_cast<D3DPRIMITIVETYPE>(record.m_uiPrimitiveType);
    if (!record.m_pkIndexBuffer)
    {
        m_pkDevice->DrawPrimitive(type, record.m_uiBaseVertexIndex, record.m_uiActiveTriangleCount);
        return;
    }
    // The shared buffer is recognised by its pointer. The quad count comes from the vertices, four
    // to a quad, so 10 active vertices draw 2 quads and the last two are left out.
    if (record.m_pkIndexBuffer == m_spIndexBuffers->GetQuadBuffer() && record.m_uiPrimitiveType == D3DPT_TRIANGLELIST)
    {
        // Quads over the shared quad indices, which address at most MAX_QUADS quads: longer
        // runs are drawn in pieces, each from its own first vertex.
        const std::uint32_t quads = record.m_uiActiveVertexCount / 4;
        for (std::uint32_t first = 0; first < quads; first += NiDX9IndexBufferManager::MAX_QUADS)
        {
            // The last piece takes what remains. Since the base vertex moves on by 4 for each quad
            // already drawn, the same indices serve every piece.
            const std::uint32_t count = std::min(quads - first, NiDX9IndexBufferManager::MAX_QUADS);
            m_pkDevice->DrawIndexedPrimitive(type, static_cast<INT>(record.m_uiBaseVertexIndex + 4 * first), 0,
                                             4 * count, 0, 2 * count);
        }
        return;
    }
    // This is the running offset into the index buffer, where the strips lie end to end. Strips of
    // 5 and 4 indices draw 3 triangles from index 0 and then 2 from index 5.
    std::uint32_t start = 0;
    for (std::uint32_t strip = 0; strip < record.m_uiStripCount; ++strip)
    {
        const std::uint32_t primitives =
            record.m_pusStripLengths ? record.m_pusStripLengths[strip] - 2u : record.m_uiActiveTriangleCount;
        // A strip of n indices has n - 2 triangles. For lengths 0 and 1 the unsigned subtraction
        // wraps to a huge number, which the upper bound rejects; length 2 gives zero and is
        // skipped as well.
        if (primitives > 0 && primitives < 0x80000000u)
        {
            m_pkDevice->DrawIndexedPrimitive(type, static_cast<INT>(record.m_uiBaseVertexIndex), 0,
                                             record.m_uiActiveVertexCount, start, primitives);
        }
        start += record.m_pusStripLengths ? record.m_pusStripLengths[strip] : primitives * 3u;
    }
}

// Runs one record through a shader's whole pipeline. The shader is the one passed in, else the
// geometry's own if it has the Direct3D interface, else the default shader. The return value is
// zero when the pipeline ran and the shader's refusal code otherwise. Geometry and skin may be
// null, as they are for screen draws.
std::uint32_t NiDX9Renderer::DrawWithShader(NiGeometry* geometry, NiSkinInstance* skin, const Transform& world,
                                            const BoundSphere& bound, GeometryBufferRecord* record,
                                            NiD3DShaderInterface* shader)
{
    if (!shader && geometry)
    {
        shader = dynamic_cast<NiD3DShaderInterface*>(geometry->GetShader());
    }
    if (!shader)
    {
        shader = m_spDefaultShader;
    }
    NiPropertyState* properties = GetCurrentPropertyState();
    NiDynamicEffectState* effects = GetCurrentEffectState();
    const std::uint32_t refused = shader->PreProcessPipeline(geometry, skin, record, properties, effects, world, bound);
    // A refusal ends the draw before any pass, and FinishPipeline is not called for it.
    if (refused != 0)
    {
        return refused;
    }
    shader->RefreshPipeline(geometry, skin, record, properties, effects, world, bound);
    if (shader->FirstPass() > 0)
    {
        NiD3DShaderConstantManager* constants = m_spRenderState->GetShaderConstantManager();
        do
        {
            shader->ApplyPassState(geometry, skin, record, properties, effects, world, bound);
            shader->SetupTransformations(geometry, skin, nullptr, record, properties, effects, world, bound);
            // Binding may return a different record from the one passed in, so the program set-up,
            // the draw and PostRender all use this result. When it is null the draw is skipped,
            // but the rest of the pass still runs.
            GeometryBufferRecord* drawn = shader->BindGeometryBuffers(geometry, nullptr, record, properties);
            shader->SetupShaderPrograms(geometry, skin, nullptr, drawn, properties, effects, world, bound);
            if (constants)
            {
                // Constants gathered during the set-up steps have to reach the device before the
                // draw call, so this comes after SetupShaderPrograms.
                constants->Commit();
            }
            if (drawn)
            {
                DrawFromRecord(*drawn);
            }
            shader->PostRender(geometry, skin, nullptr, drawn, properties, effects, world, bound);
        } while (shader->AdvancePass() != 0);
    }
    shader->FinishPipeline(geometry, skin, record, properties, effects, world, bound);
    // Clears the forced normalisation so that it does not carry over to the next drawable.
    m_spRenderState->StoreForceNormalization(false);
    return 0;
}

// Makes the same choice as DrawWithShader, but ahead of it, because PrepareTriBased needs the
// shader to decide on hardware skinning.
NiD3DShaderInterface* NiDX9Renderer::ShaderFor(NiGeometry* geometry) const
{
    auto* shader = geometry ? dynamic_cast<NiD3DShaderInterface*>(geometry->GetShader()) : nullptr;
    return shader ? shader : static_cast<NiD3DShaderInterface*>(m_spDefaultShader);
}

// Makes sure a geometry has the record or records it needs before drawing or batching. It returns
// false outside a frame, for empty data, or when a record could not be attached. In the first two
// cases hardwareSkinned is not written, so callers initialise it.
bool NiDX9Renderer::PrepareTriBased(NiGeometry* geometry, NiD3DShaderInterface* shader, bool& hardwareSkinned)
{
    NiGeometryData* data = geometry ? geometry->GetModelData() : nullptr;
    if (!m_bFrameOpen || !data || data->GetActiveVertexCount() == 0)
    {
        return false;
    }
    NiSkinInstance* skin = geometry->GetSkinInstance();
    hardwareSkinned = UsesHardwareSkinning(geometry, shader);
    // Per-draw data and geometry skinned in software are rewritten at each pack and so go to the
    // dynamic group; the rest uses the unshared group.
    NiGeometryGroup* group = (IsVolatile(data) || (skin && !hardwareSkinned)) ? m_pkDynamicGroup : m_pkUnsharedGroup;
    RendererLockGuard guard(GeometryLock());
    DeleteOrphanRecord(data);
    if (hardwareSkinned)
    {
        // One record per partition; partitions made since the last draw get theirs too.
        NiSkinPartition* partitions = skin->GetSkinPartition();
        for (std::uint32_t i = 0; i < partitions->GetPartitionCount(); ++i)
        {
            NiSkinPartition::Partition& partition = partitions->GetPartitions()[i];
            auto* held = static_cast<GeometryBufferRecord*>(partition.m_pkRendererData);
            // A record without a group is an orphan and cannot be used any more. It is deleted and
            // the pointer cleared, so that the next test attaches a new one.
            if (held && !held->m_pkGroup)
            {
                delete held;
                partition.m_pkRendererData = nullptr;
            }
            if (!partition.m_pkRendererData)
            {
                group->AttachGeometry(data, skin, &partition, 0);
            }
            // Attaching reports its result through this pointer. One partition without a record
            // fails the whole geometry rather than drawing it with a piece missing.
            if (!partition.m_pkRendererData)
            {
                return false;
            }
        }
        return true;
    }
    if (!data->GetRendererData())
    {
        m_pkGroupManager->AttachGeometry(group, data, nullptr, 0);
    }
    return data->GetRendererData() != nullptr;
}

void NiDX9Renderer::DrawTriBased(NiGeometry* geometry)
{
    NiD3DShaderInterface* shader = ShaderFor(geometry);
    bool hardwareSkinned = false;
    if (!PrepareTriBased(geometry, shader, hardwareSkinned))
    {
        return;
    }
    if (hardwareSkinned)
    {
        DrawSkinPartitions(geometry, shader);
        return;
    }
    DrawWithShader(geometry, geometry->GetSkinInstance(), geometry->GetWorldTransform(), geometry->GetWorldBound(),
                   static_cast<GeometryBufferRecord*>(geometry->GetModelData()->GetRendererData()), shader);
}

// Adds a geometry to the current batch instead of drawing it; FlushBatch does the drawing later.
// The first geometry accepted fixes the shader for the whole batch, and later ones are prepared
// for that shader even if they carry their own.
void NiDX9Renderer::BatchTriBased(NiGeometry* geometry)
{
    if (!m_bFrameOpen || !geometry)
    {
        return;
    }
    NiD3DShaderInterface* shader = m_spBatchShader ? m_spBatchShader.Get() : ShaderFor(geometry);
    bool hardwareSkinned = false;
    if (!PrepareTriBased(geometry, shader, hardwareSkinned))
    {
        return;
    }
    // The shader is stored after preparation succeeds, so a geometry that is turned away does not
    // decide the batch's shader.
    m_spBatchShader = shader;
    if (hardwareSkinned)
    {
        NiSkinPartition* partitions = geometry->GetSkinInstance()->GetSkinPartition();
        // Each partition has its own record and becomes its own node, so a shape with 3 partitions
        // adds 3 nodes that share one geometry.
        for (std::uint32_t i = 0; i < partitions->GetPartitionCount(); ++i)
        {
            NiSkinPartition::Partition* partition = &partitions->GetPartitions()[i];
            m_kBatch.Append(geometry, partition, static_cast<GeometryBufferRecord*>(partition->m_pkRendererData));
        }
        return;
    }
    m_kBatch.Append(geometry, nullptr, static_cast<GeometryBufferRecord*>(geometry->GetModelData()->GetRendererData()));
}

void NiDX9Renderer::BatchTriShape(NiTriShape* shape)
{
    BatchTriBased(shape);
}

void NiDX9Renderer::BatchTriStrips(NiTriStrips* strips)
{
    BatchTriBased(strips);
}

// Draws the batch with one pipeline for all its nodes: each pass goes over the whole list before
// the shader advances. Per-pass state is set once from the first node, while transforms, buffers
// and programs are set per node. The nodes should therefore agree on everything ApplyPassState
// reads.
void NiDX9Renderer::FlushBatch()
{
    NiRenderer::FlushBatch();
    NiD3DShaderInterface* shader = m_spBatchShader;
    if (shader && !m_kBatch.IsEmpty())
    {
        NiPropertyState* properties = GetCurrentPropertyState();
        NiDynamicEffectState* effects = GetCurrentEffectState();
        // This reference points into the batch list and is used up to FinishPipeline, so the list
        // must not be recycled before then.
        const BatchNodeList::Node& first = *m_kBatch.Head();
        NiGeometry* head = first.m_pkGeometry;
        // The pipeline starts with the first node (a partition's record for skinned shapes).
        const std::uint32_t refused =
            shader->PreProcessPipeline(head, head->GetSkinInstance(), first.m_pkRecord, properties, effects,
                                       head->GetWorldTransform(), head->GetWorldBound());
        if (refused == 0)
        {
            shader->RefreshPipeline(head, head->GetSkinInstance(), first.m_pkRecord, properties, effects,
                                    head->GetWorldTransform(), head->GetWorldBound());
            NiD3DShaderConstantManager* constants = m_spRenderState->GetShaderConstantManager();
            if (shader->FirstPass() > 0)
            {
                // A shader sets an unskinned geometry's world only in its first pass; in the
                // later passes of a batch the device holds the last node's, so each node gets
                // its own again before the shader's set-up.
                const bool several = m_kBatch.GetSize() > 1;
                bool laterPass = false;
                do
                {
                    shader->ApplyPassState(head, head->GetSkinInstance(), first.m_pkRecord, properties, effects,
                                           head->GetWorldTransform(), head->GetWorldBound());
                    for (const BatchNodeList::Node* each = m_kBatch.Head(); each; each = each->m_pkNext)
                    {
                        const BatchNodeList::Node& node = *each;
                        // The shader can rule out single partitions; a skipped one gets no set-up,
                        // draw or PostRender in this pass.
                        if (node.m_pkPartition && SkipsPartition(shader, *node.m_pkPartition))
                        {
                            continue;
                        }
                        NiGeometry* geometry = node.m_pkGeometry;
                        NiSkinInstance* skin = geometry->GetSkinInstance();
                        const Transform& world = geometry->GetWorldTransform();
                        const BoundSphere& bound = geometry->GetWorldBound();
                        NiSkinPartition::Partition* partition = node.m_pkPartition;
                        // A batch of one needs no reset, as its world is still in place from the
                        // first pass. Partitions are left to SetupTransformations. The blend
                        // weights go back to 0 first, so that weights selected for a partition do
                        // not act on an unskinned shape.
                        if (laterPass && several && !partition)
                        {
                            m_spRenderState->SelectBlendWeights(0);
                            ApplyWorldTransform(world, true);
                        }
                        shader->SetupTransformations(geometry, skin, partition, node.m_pkRecord, properties, effects,
                                                     world, bound);
                        GeometryBufferRecord* drawn =
                            shader->BindGeometryBuffers(geometry, partition, node.m_pkRecord, properties);
                        shader->SetupShaderPrograms(geometry, skin, partition, drawn, properties, effects, world,
                                                    bound);
                        if (constants)
                        {
                            constants->Commit();
                        }
                        if (drawn)
                        {
                            DrawFromRecord(*drawn);
                        }
                        shader->PostRender(geometry, skin, partition, drawn, properties, effects, world, bound);
                    }
                    laterPass = true;
                } while (shader->AdvancePass() != 0);
            }
            // Nodes can share one geometry's data, so the dirty flags are cleared here once the
            // whole list has gone through its passes.
            for (const BatchNodeList::Node* node = m_kBatch.Head(); node; node = node->m_pkNext)
            {
                node->m_pkGeometry->GetModelData()->ClearChanged();
            }
            shader->FinishPipeline(head, head->GetSkinInstance(), first.m_pkRecord, properties, effects,
                                   head->GetWorldTransform(), head->GetWorldBound());
            m_spRenderState->StoreForceNormalization(false);
            m_spRenderState->StoreForceNormalizationForSkin(false);
        }
    }
    // The reset also runs after a refusal or with an empty batch, so the next batch starts with no
    // shader, nodes or states left from this one.
    m_spBatchShader = nullptr;
    m_kBatch.Recycle();
    SetCurrentPropertyState(nullptr);
    SetCurrentEffectState(nullptr);
}

// Draws a polygon given in screen coordinates as a triangle fan without indices, using a fixed
// view and projection for that one draw. Fewer than 3 vertices make no triangle and are ignored.
void NiDX9Renderer::DrawScreenPolygon(NiScreenPolygon* polygon)
{
    if (!m_bFrameOpen || !polygon || polygon->GetVertexCount() < 3 || !polygon->GetVertices())
    {
        return;
    }
    GeometryBufferRecord* record = nullptr;
    {
        RendererLockGuard guard(GeometryLock());
        DeleteOrphanRecord(polygon);
        if (!polygon->GetRendererData())
        {
            m_pkGroupManager->AttachScreenPolygon(m_pkUnsharedGroup, polygon, 0);
        }
        record = static_cast<GeometryBufferRecord*>(polygon->GetRendererData());
        if (!record)
        {
            return;
        }
        const std::uint32_t count = polygon->GetVertexCount();
        // An unchanged polygon whose record is complete passes no change bits, but the call is
        // still made because it returns the chip to use.
        const std::uint32_t changes = (!record->HasAllChips() || polygon->GetRevisionFlags() != 0)
                                          ? NiDX9VertexBufferManager::SCREEN_POLYGON_POSITIONS |
                                                NiDX9VertexBufferManager::SCREEN_POLYGON_COLORS |
                                                NiDX9VertexBufferManager::SCREEN_POLYGON_TEXTURES
                                          : 0;
        NiVBChip* chip = m_spVertexBuffers->WriteScreenPolygonVertices(polygon, m_fScreenNear, m_fScreenDepthRange,
                                                                       changes, record->GetChip(0), nullptr);
        if (!chip)
        {
            return;
        }
        if (record->GetChip(0) != chip)
        {
            record->SetChip(0, chip);
        }
        record->m_uiPrimitiveType = D3DPT_TRIANGLEFAN;
        record->m_uiActiveVertexCount = count;
        // A fan of n vertices has n - 2 triangles, so 5 vertices give 3. The vertex check at the
        // top keeps this from wrapping.
        record->m_uiActiveTriangleCount = count - 2;
        record->m_uiTriangleCount = count - 2;
        record->m_uiStripCount = 1;
        record->m_pusStripLengths = nullptr;
        // The flags are cleared after the vertices are written, so a failed write is tried again
        // at the next draw.
        polygon->SetRevisionFlags(0);
    }
    // Vertices (x f, y f, f) with f the depth between the camera's near and far planes land at
    // 2x - 1, 2y - 1 whatever f is.
    static const D3DMATRIX kScreenProjection{
        {{2.0f, 0.0f, 0.0f, 0.0f}, {0.0f, 2.0f, 0.0f, 0.0f}, {-1.0f, -1.0f, 1.0f, 1.0f}, {0.0f, 0.0f, 0.0f, 0.0f}}};
    // For x = 0.25 and f = 10 the vertex holds 2.5 and 10; clip x is 2 * 2.5 - 10 = -5 and w is
    // 10, giving -0.5. Clip z equals w as well, so the polygon sits at depth 1.
    m_pkDevice->SetTransform(D3DTS_VIEW, &NiD3DRendererServices::Identity());
    m_pkDevice->SetTransform(D3DTS_PROJECTION, &kScreenProjection);
    DrawWithShader(nullptr, nullptr, Transform(), BoundSphere(), record);
    // The camera's matrices go back to the device at once, because other draws count on finding
    // them there.
    m_pkDevice->SetTransform(D3DTS_VIEW, &m_kView);
    m_pkDevice->SetTransform(D3DTS_PROJECTION, &m_kProjection);
}

// Turns the screen rectangles into two triangles each and fills the record for DrawFromRecord. It
// returns false when there is nothing to draw or a buffer cannot be written. The caller holds the
// geometry lock, and the member arrays serve as scratch space between calls.
bool NiDX9Renderer::PrepareScreenTexture(NiScreenTexture* texture, GeometryBufferRecord* record)
{
    // Signed 64-bit sizes keep the wrapping arithmetic signed; with an unsigned width a left of
    // -10 would turn into a huge positive number.
    const std::int64_t targetWidth = CurrentTargetWidth();
    const std::int64_t targetHeight = CurrentTargetHeight();
    // Sixteen-bit indices address at most this many quads.
    const std::uint32_t rects = std::min<std::uint32_t>(texture->GetScreenRectCount(), 16383);
    if (targetWidth == 0 || targetHeight == 0 || rects == 0)
    {
        return false;
    }
    const std::uint32_t vertices = 4 * rects;
    // An unchanged texture with the same number of rectangles keeps its vertices, and the index
    // buffer built along with them.
    if (record->HasAllChips() && texture->GetRevisionFlags() == 0 && record->m_uiActiveVertexCount == vertices)
    {
        return true;
    }
    // The scratch arrays only grow, so repeated draws of similar size do not allocate. Positions
    // take two floats per vertex.
    m_kScreenPositions.resize(std::max<std::size_t>(m_kScreenPositions.size(), 2 * vertices));
    m_kScreenColors.resize(std::max<std::size_t>(m_kScreenColors.size(), vertices));
    m_kScreenTextures.resize(std::max<std::size_t>(m_kScreenTextures.size(), vertices));
    const NiTexture* image = texture->GetTexture();
    // Without an image, or with a size of zero, the divisor becomes 1 so that the texture
    // coordinates stay finite.
    const float imageWidth = image && image->GetWidth() ? static_cast<float>(image->GetWidth()) : 1.0f;
    const float imageHeight = image && image->GetHeight() ? static_cast<float>(image->GetHeight()) : 1.0f;
    for (std::uint32_t i = 0; i < rects; ++i)
    {
        const NiScreenTexture::ScreenRect& rect = texture->GetScreenRect(i);
        // Positions wrap into the target: left -10 on a 640-pixel target is 630.
        const std::int64_t left = ((rect.m_sPixLeft % targetWidth) + targetWidth) % targetWidth;
        const std::int64_t top = ((rect.m_sPixTop % targetHeight) + targetHeight) % targetHeight;
        for (std::uint32_t corner = 0; corner < 4; ++corner)
        {
            // The corners run top left, bottom left, top right, bottom right; the index pattern
            // below relies on this order.
            const bool right = corner >= 2;
            const bool bottom = (corner & 1) != 0;
            const std::uint32_t v = 4 * i + corner;
            // Direct3D 9 puts pixel centres on whole coordinates, so the half-pixel shift lines
            // texels up with pixels. Just the left edge is wrapped: left 630 with width 20 spans
            // 629.5 to 649.5, even on a 640-pixel target.
            m_kScreenPositions[2 * v] = static_cast<float>(left) - 0.5f + (right ? rect.m_usPixWidth : 0);
            m_kScreenPositions[2 * v + 1] = static_cast<float>(top) - 0.5f + (bottom ? rect.m_usPixHeight : 0);
            m_kScreenColors[v] = rect.m_kColor;
            // Texel positions become fractions of the image. With a texture left of 16, a width of
            // 32 and an image 128 wide, u runs from 0.125 to 0.375.
            m_kScreenTextures[v] = TexCoord((rect.m_usTexLeft + (right ? rect.m_usPixWidth : 0)) / imageWidth,
                                            (rect.m_usTexTop + (bottom ? rect.m_usPixHeight : 0)) / imageHeight);
        }
    }
    const std::uint32_t changes = NiDX9VertexBufferManager::SCREEN_TEXTURE_POSITIONS |
                                  NiDX9VertexBufferManager::SCREEN_TEXTURE_TEXTURES |
                                  NiDX9VertexBufferManager::SCREEN_TEXTURE_COLORS;
    NiVBChip* chip = m_spVertexBuffers->WriteScreenTextureVertices(record, vertices, m_kScreenPositions.data(),
                                                                   m_kScreenColors.data(), m_kScreenTextures.data(),
                                                                   changes, record->GetChip(0), nullptr);
    if (!chip)
    {
        return false;
    }
    if (record->GetChip(0) != chip)
    {
        record->SetChip(0, chip);
    }
    const std::uint32_t indexCount = 6 * rects;
    // The pattern depends only on the quad number, so the array is rebuilt just when it must grow
    // and its start serves any smaller count. Quad 0 gives 0, 1, 2, 2, 1, 3 and quad 1 gives 4, 5,
    // 6, 6, 5, 7.
    if (m_kScreenIndices.size() < indexCount)
    {
        m_kScreenIndices.resize(indexCount);
        for (std::uint32_t i = 0; i < rects; ++i)
        {
            const auto base = static_cast<std::uint16_t>(4 * i);
            const std::uint16_t quad[6] = {base,
                                           static_cast<std::uint16_t>(base + 1),
                                           static_cast<std::uint16_t>(base + 2),
                                           static_cast<std::uint16_t>(base + 2),
                                           static_cast<std::uint16_t>(base + 1),
                                           static_cast<std::uint16_t>(base + 3)};
            std::copy(quad, quad + 6, m_kScreenIndices.begin() + 6 * i);
        }
    }
    // A longer index buffer from an earlier draw still fits, because the triangle count set below
    // limits how much of it is used.
    if (!record->m_pkIndexBuffer || record->m_uiIndexCount < indexCount)
    {
        std::uint32_t bytes = record->m_uiIndexBufferSize;
        IDirect3DIndexBuffer9* buffer =
            m_spIndexBuffers->PackBuffer(m_kScreenIndices.data(), indexCount, indexCount, record->m_pkIndexBuffer,
                                         bytes, D3DPOOL_MANAGED, D3DUSAGE_WRITEONLY);
        if (!buffer)
        {
            return false;
        }
        if (buffer != record->m_pkIndexBuffer)
        {
            record->SetIndexBuffer(buffer, bytes);
        }
        record->m_uiIndexCount = indexCount;
    }
    record->m_uiPrimitiveType = D3DPT_TRIANGLELIST;
    record->m_uiActiveVertexCount = vertices;
    record->m_uiActiveTriangleCount = 2 * rects;
    record->m_uiTriangleCount = 2 * rects;
    record->m_uiStripCount = 1;
    record->m_pusStripLengths = nullptr;
    texture->ClearRevisionFlags();
    return true;
}

// Draws a screen texture's rectangles with the renderer's own property state and the default
// shader. The current property and effect states are swapped out for the draw and put back
// afterwards.
void NiDX9Renderer::DrawScreenTexture(NiScreenTexture* texture)
{
    if (!m_bFrameOpen || !texture || texture->GetScreenRectCount() == 0)
    {
        return;
    }
    // The state is built on first use and kept; later draws change only the texture map in it.
    if (!m_spScreenTextureState)
    {
        m_spScreenTextureState = new NiPropertyState;
        auto* vertexColors = new NiVertexColorProperty;
        vertexColors->SetSourceMode(NiVertexColorProperty::SOURCE_EMISSIVE);
        vertexColors->SetLightingMode(NiVertexColorProperty::LIGHTING_E);
        m_spScreenTextureState->SetProperty(vertexColors);
        auto* alpha = new NiAlphaProperty;
        alpha->SetFlags(237);
        m_spScreenTextureState->SetProperty(alpha);
        auto* depth = new NiZBufferProperty;
        // With depth test and write both off, the rectangles cover what is already drawn and leave
        // the depth buffer as it is.
        depth->SetZBufferTest(false);
        depth->SetZBufferWrite(false);
        m_spScreenTextureState->SetProperty(depth);
        m_spScreenTexturing = new NiTexturingProperty;
    }
    GeometryBufferRecord* record = nullptr;
    {
        RendererLockGuard guard(GeometryLock());
        DeleteOrphanRecord(texture);
        if (!texture->GetRendererData())
        {
            m_pkGroupManager->AttachScreenTexture(m_pkUnsharedGroup, texture, 0);
        }
        record = static_cast<GeometryBufferRecord*>(texture->GetRendererData());
        // Returning here is harmless to the renderer's state, since the current property and
        // effect states have not been replaced yet.
        if (!record || !PrepareScreenTexture(texture, record))
        {
            return;
        }
    }
    m_spScreenTexturing->SetMapAt(NiTexturingProperty::BASE_INDEX,
                                  texture->GetTexture() ? new NiTexturingProperty::Map(texture->GetTexture(), 0)
                                                        : nullptr);
    m_spScreenTextureState->SetProperty(m_spScreenTexturing);
    NiPropertyState* previousProperties = GetCurrentPropertyState();
    NiDynamicEffectState* previousEffects = GetCurrentEffectState();
    SetCurrentPropertyState(m_spScreenTextureState);
    SetCurrentEffectState(nullptr);
    DrawWithShader(nullptr, nullptr, Transform(), BoundSphere(), record);
    // The texture is not kept alive by the renderer between draws.
    m_spScreenTexturing->SetMapAt(NiTexturingProperty::BASE_INDEX, nullptr);
    SetCurrentPropertyState(previousProperties);
    SetCurrentEffectState(previousEffects);
}

// Draws line segments from a record rewritten in full on each call, whatever the dirty flags say.
// The indices come from a buffer shared by line draws, so it is filled right before the draw that
// uses it.
void NiDX9Renderer::DrawLines(NiLines* lines)
{
    auto* data = lines ? NiDynamicCast<NiLinesData>(lines->GetModelData()) : nullptr;
    if (!m_bFrameOpen || !data || data->GetActiveVertexCount() < 2)
    {
        return;
    }
    GeometryBufferRecord* record = nullptr;
    {
        RendererLockGuard guard(GeometryLock());
        DeleteOrphanRecord(data);
        if (!data->GetRendererData())
        {
            m_pkGroupManager->AttachGeometry(m_pkDynamicGroup, data, nullptr, 0);
        }
        record = static_cast<GeometryBufferRecord*>(data->GetRendererData());
        if (!record)
        {
            return;
        }
        const std::uint32_t count = data->GetActiveVertexCount();
        NiVBChip* chip =
            m_spVertexBuffers->WriteGeometryVertices(data, nullptr, kAllChanges, record->GetChip(0), nullptr);
        if (!chip)
        {
            return;
        }
        if (record->GetChip(0) != chip)
        {
            record->SetChip(0, chip);
        }
        const std::uint8_t* connects = data->GetFlags();
        // Without connection flags the vertices are joined in pairs: 5 vertices give 1, 0, 1, 0,
        // 0, which joins 0 to 1 and 2 to 3 and leaves vertex 4 alone.
        if (!connects)
        {
            m_kPairConnections.resize(std::max<std::size_t>(m_kPairConnections.size(), count));
            for (std::uint32_t v = 0; v < count; ++v)
            {
                m_kPairConnections[v] = (v % 2 == 0 && v + 1 < count) ? 1 : 0;
            }
            connects = m_kPairConnections.data();
        }
        std::uint32_t indexCount = 0;
        IDirect3DIndexBuffer9* shared = m_spIndexBuffers->ResizeTempLineConnectivity(
            count, connects, indexCount, D3DUSAGE_WRITEONLY, D3DPOOL_MANAGED);
        // Fewer than two indices make no line, so the draw ends here.
        if (!shared || indexCount < 2)
        {
            return;
        }
        if (record->m_pkIndexBuffer != shared)
        {
            // The record releases its buffer when it goes; the shared one stays the manager's.
            shared->AddRef();
            D3DINDEXBUFFER_DESC desc{};
            shared->GetDesc(&desc);
            record->SetIndexBuffer(shared, desc.Size);
        }
        record->m_uiIndexCount = indexCount;
        record->m_uiPrimitiveType = D3DPT_LINELIST;
        record->m_uiActiveVertexCount = count;
        // DrawFromRecord takes its primitive count from this field, which for a line list is the
        // number of segments: 8 indices make 4 lines.
        record->m_uiActiveTriangleCount = indexCount / 2;
        record->m_uiStripCount = 1;
        record->m_pusStripLengths = nullptr;
        data->ClearChanged();
    }
    // The inner block has ended by now, so the geometry lock is not held while the shader's passes
    // run.
    DrawWithShader(lines, nullptr, lines->GetWorldTransform(), lines->GetWorldBound(), record);
}

void NiDX9Renderer::DrawTriShape(NiTriShape* shape)
{
    DrawTriBased(shape);
}

// Strips and plain lists share one path; ReadIndexList tells them apart when the record is packed.
void NiDX9Renderer::DrawTriStrips(NiTriStrips* strips)
{
    DrawTriBased(strips);
}
