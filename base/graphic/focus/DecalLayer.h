#pragma once
// A layer of patches lying on the terrain: copies of terrain triangles lifted a little above the
// ground and drawn with the layer's own colour and transparency. The geometry lives in batches of
// at most 65,535 vertices (16-bit indices); a batch that runs out of room is replaced by one twice
// its size, and the layer is rebuilt only when something marked it dirty. The derived layers say
// which triangles go in (Build) and how a batch is textured (CreateTexturing).
//
// Threads: shapes, colours and the terrain root change on the main thread; Render (and with it
// the rebuild) runs on the render thread, which the main thread joins before the next frame.
#include "engine/main/core/NiPointer.h"
#include "engine/main/geometry/NiTriShape.h"
#include "engine/main/math/NiColor.h"
#include "engine/main/math/NiPoint3.h"
#include "engine/main/scene/NiNode.h"

#include <cstdint>
#include <vector>

class NiCamera;

class DecalLayer
{
public:
    static constexpr std::uint32_t kMaxBatchVertices = 65535;
    static constexpr std::uint32_t kNoVertexLimit = 0xFFFFFFFFu;
    static constexpr std::uint32_t kFullBatchTriangles = kMaxBatchVertices / 3;

    explicit DecalLayer(std::int32_t triangleRoom);
    virtual ~DecalLayer();
    DecalLayer(const DecalLayer&) = delete;
    DecalLayer& operator=(const DecalLayer&) = delete;

    // Refreshes the geometry when dirty, then culls every batch into the camera's frame (no
    // camera: only the refresh).
    virtual void Render(NiCamera* camera);
    // Every batch gets the bound (centre, radius).
    virtual void UpdateBounds();
    // Fills the emptied batches; true when they changed.
    virtual bool Build() = 0;
    // Gives a new batch its texturing.
    virtual void CreateTexturing(NiTriShape& batch) = 0;

    // Each changes every batch's material only when the value differs.
    void SetColor(float r, float g, float b);
    void SetAlpha(float alpha);
    // The terrain whose triangles are copied; the vertex limit follows it (the ground viewer's
    // vertices per tile for its own root, none otherwise). Marks the layer dirty.
    void SetTerrainRoot(NiNode* root);
    NiNode* GetTerrainRoot() const { return m_terrainRoot; }
    std::uint32_t GetVertexLimit() const { return m_vertexLimit; }
    void SetVertexLimit(std::uint32_t limit) { m_vertexLimit = limit; }

    // A batch with room for one more triangle: the first with room; else, with allowGrowth, the
    // first batch below the vertex cap replaced by one twice its size (contents kept) or a new
    // full batch appended; without allowGrowth null. Null too when a batch cannot be made.
    NiTriShape* GetBatchWithRoom(bool allowGrowth);
    // 4 per batch slot and, per batch, 48 per vertex and 6 per triangle of room.
    std::int32_t GetGeometryBytes() const;

    // The rebuild before a draw: empties the batches, builds, flags the data changed and sets the
    // bounds; only while dirty. A clean layer whose centre or radius changed only gets the bounds.
    void Refresh();
    void SetDirty() { m_dirty = true; }
    bool IsDirty() const { return m_dirty; }

    const std::vector<NiPointer<NiTriShape>>& GetBatches() const { return m_batches; }
    const NiColor& GetColor() const { return m_color; }
    float GetAlpha() const { return m_alpha; }
    // A new centre or radius reaches the batches' bounds at the next refresh, rebuilt or not.
    void SetCentre(const NiPoint3& centre)
    {
        m_boundsStale = m_boundsStale || !(centre == m_centre);
        m_centre = centre;
    }
    const NiPoint3& GetCentre() const { return m_centre; }
    void SetRadius(float radius)
    {
        m_boundsStale = m_boundsStale || radius != m_radius;
        m_radius = radius;
    }
    float GetRadius() const { return m_radius; }
    void SetTextureScales(float u, float v)
    {
        m_uScale = u;
        m_vScale = v;
    }
    float GetUScale() const { return m_uScale; }
    float GetVScale() const { return m_vScale; }
    std::int32_t GetTriangleRoom() const { return m_triangleRoom; }

    // Appends one triangle (three new vertices) to a batch that has room.
    static void AppendTriangle(NiTriShape& batch, const NiPoint3 (&corners)[3], const TexCoord (&coordinates)[3]);
    static std::uint32_t VertexRoom(const NiTriShape& batch);
    static std::uint32_t TriangleRoom(const NiTriShape& batch);

protected:
    // Cuts the vertex room into batches (the remainder first, then full ones); once.
    void CreateBatches();
    // A batch of t triangles with the layer's properties; null when it cannot be made.
    NiTriShape* CreateBatch(std::uint32_t triangles);

    std::vector<NiPointer<NiTriShape>> m_batches;
    std::uint32_t m_vertexLimit = kNoVertexLimit;
    std::int32_t m_triangleRoom = 0;
    std::int32_t m_vertexRoom = 0;
    bool m_dirty = true;
    bool m_boundsStale = false;
    bool m_batchesCreated = false;
    NiColor m_color{1.0f, 1.0f, 1.0f};
    float m_alpha = 0.5f;
    float m_radius = 100000.0f;
    float m_uScale = 0.0f;
    float m_vScale = 0.0f;
    NiPoint3 m_centre{0.0f, 0.0f, 0.0f};
    NiPointer<NiNode> m_terrainRoot;
};
