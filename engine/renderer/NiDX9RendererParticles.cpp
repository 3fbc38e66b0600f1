// Point particles: every active particle becomes a quad facing the camera, written straight into
// the dynamic group's chip and drawn through the shared quad index buffer with the default shader.
#include "engine/main/math/Transform.h"
#include "engine/main/particles/NiParticles.h"
#include "engine/main/particles/NiParticlesData.h"
#include "engine/renderer/NiD3DDefaultShader.h"
#include "engine/renderer/NiDX9RenderState.h"
#include "engine/renderer/NiDX9Renderer.h"
#include "engine/renderer/buffers/GeometryBufferRecord.h"
#include "engine/renderer/buffers/NiD3DGeometryGroupManager.h"
#include "engine/renderer/buffers/NiDX9IndexBufferManager.h"
#include "engine/renderer/buffers/NiDX9VertexBufferManager.h"
#include "engine/renderer/buffers/PackedColor.h"

#include <algorithm>
#include <cstring>

namespace
{
// Position, normal, packed colour, one set of texture coordinates.
constexpr DWORD kParticleFVF = D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_DIFFUSE | D3DFVF_TEX1;
// Twelve bytes each for position and normal, four for the colour and eight for the two texture
// coordinates: 12 + 12 + 4 + 8 = 36.
constexpr std::uint32_t kParticleStride = 36;

// The members stand in the order Direct3D expects for these FVF elements, because the struct is
// copied into the vertex buffer byte for byte.
struct ParticleVertex
{
    NiPoint3 m_kPosition;
    NiPoint3 m_kNormal;
    std::uint32_t m_uiColor;
    float m_fU;
    float m_fV;
};
static_assert(sizeof(ParticleVertex) == kParticleStride);
} // namespace

// Rebuilds the quads at every call, because their corners depend on the camera as well as on the
// particles. The record is filled under the geometry lock, and an early return at any step draws
// nothing.
void NiDX9Renderer::DrawParticles(NiParticles* particles)
{
    NiParticlesData* data = particles ? particles->GetParticleData() : nullptr;
    if (!m_bFrameOpen || !data || data->GetActiveVertexCount() == 0 || !data->GetVertices())
    {
        return;
    }
    const std::uint32_t active = data->GetActiveVertexCount();
    GeometryBufferRecord* record = nullptr;
    {
        RendererLockGuard guard(GeometryLock());
        // Runs before the test for renderer data, so that data left without a record get a new one
        // attached below.
        DeleteOrphanRecord(static_cast<NiGeometryData*>(data));
        if (!data->GetRendererData())
        {
            m_pkGroupManager->AttachGeometry(m_pkDynamicGroup, data, nullptr, 0);
        }
        record = static_cast<GeometryBufferRecord*>(data->GetRendererData());
        if (!record)
        {
            return;
        }
        record->m_uiFVF = kParticleFVF;
        record->SetDeclaration(nullptr);
        if (record->GetStreamCount() != 1)
        {
            record->SetStreamCount(1);
        }
        record->SetStride(0, kParticleStride);
        // Four corners and two triangles per particle: 100 active particles make 400 vertices, 200
        // triangles and, further down, 600 indices.
        record->m_uiVertexCount = 4 * active;
        record->m_uiActiveVertexCount = 4 * active;
        record->m_uiTriangleCount = 2 * active;
        record->m_uiActiveTriangleCount = 2 * active;
        record->m_uiPrimitiveType = D3DPT_TRIANGLELIST;
        record->m_uiStripCount = 1;
        // The particles bring no index list of their own; the indices come from the shared quad
        // buffer set below.
        record->m_pusStripLengths = nullptr;
        record->m_pusIndices = nullptr;

        // Sixteen-bit indices reach 16,384 quads; more particles are drawn in runs of that many
        // over the same indices (DrawFromRecord).
        const std::uint32_t quads = std::min<std::uint32_t>(active, NiDX9IndexBufferManager::MAX_QUADS);
        IDirect3DIndexBuffer9* shared =
            m_spIndexBuffers->ResizeTempPointConnectivity(quads, false, D3DUSAGE_WRITEONLY, D3DPOOL_MANAGED);
        if (!shared)
        {
            return;
        }
        if (record->m_pkIndexBuffer != shared)
        {
            // The record releases what it holds; the shared buffer stays the manager's.
            shared->AddRef();
            D3DINDEXBUFFER_DESC desc{};
            shared->GetDesc(&desc);
            record->SetIndexBuffer(shared, desc.Size);
        }
        // Counts a single run, while the triangle count covers all particles: 20,000 of them give
        // 6 * 16,384 = 98,304 indices here against 40,000 triangles.
        record->m_uiIndexCount = 6 * quads;

        m_spRenderState->SelectBlendWeights(0);
        const Transform& world = particles->GetWorldTransform();
        ApplyWorldTransform(world, true);
        // The model-space camera vectors already undo the world scale once, so the quads keep
        // the particles' own size on screen whatever the node's scale.
        const NiPoint3 a = m_kModelRight + m_kModelUp;
        const NiPoint3 b = m_kModelUp - m_kModelRight;
        // One normal serves all quads, since they lie in parallel planes. It is unitized because
        // the camera vectors carry the inverse of the world scale.
        NiPoint3 normal = m_kModelRight.Cross(m_kModelUp);
        Point3Unitize(normal);

        std::uint32_t changes = ~0u;
        NiDX9VertexBufferManager::ChipWrite write;
        if (!m_spVertexBuffers->BeginChipWrite(record, 0, record->GetChip(0), nullptr, kParticleStride * 4 * active,
                                               false, true, changes, write))
        {
            return;
        }
        const NiPoint3* centres = data->GetVertices();
        const NiColorA* colors = data->GetColors();
        const float* radii = data->GetRadii();
        const float* sizes = data->GetSizes();
        static constexpr float kCorners[4][2] = {{0.0f, 1.0f}, {1.0f, 1.0f}, {1.0f, 0.0f}, {0.0f, 0.0f}};
        for (std::uint32_t p = 0; p < active; ++p)
        {
            // A missing radius or size array counts as 1. Radius 2 with size 0.5 gives a half edge
            // of 1.
            const float half = (radii ? radii[p] : 1.0f) * (sizes ? sizes[p] : 1.0f);
            const NiPoint3& centre = centres[p];
            // Bottom left, bottom right, top right, top left, matching kCorners. With right
            // (1,0,0), up (0,1,0), half 2 and the centre at the origin they are (-2,-2), (2,-2),
            // (2,2) and (-2,2).
            const NiPoint3 offsets[4] = {centre - a * half, centre - b * half, centre + a * half, centre + b * half};
            const std::uint32_t color =
                colors ? PackedColor(colors[p].r, colors[p].g, colors[p].b, colors[p].a) : 0xFFFFFFFFu;
            for (std::uint32_t corner = 0; corner < 4; ++corner)
            {
                const ParticleVertex vertex{offsets[corner], normal, color, kCorners[corner][0], kCorners[corner][1]};
                // Corner 1 of particle 2 is vertex 9 and starts at byte 9 * 36 = 324.
                std::memcpy(write.m_pucBase + static_cast<std::size_t>(4 * p + corner) * kParticleStride, &vertex,
                            sizeof(vertex));
            }
        }
        if (!m_spVertexBuffers->EndChipWrite(write))
        {
            return;
        }
        // The write may have ended up in another chip than the record's, and the draw below reads
        // the vertices through the record.
        if (record->GetChip(0) != write.m_pkChip)
        {
            record->SetChip(0, write.m_pkChip);
        }
        // Reached only after a completed write, so a failed one keeps the change flags.
        data->ClearChanged();
    }
    DrawWithShader(particles, nullptr, particles->GetWorldTransform(), particles->GetWorldBound(), record,
                   m_spDefaultShader);
}
