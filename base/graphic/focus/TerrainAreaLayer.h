#pragma once
// A decal layer over the terrain cells of a set of rectangles: the influence areas the focus
// system shows while an object is placed, and the developer's cell view. The build walks the
// terrain scene, skips every subtree no rectangle's bound reaches and copies the triangle pairs
// whose terrain cell is in the layer's cell set. The set is one flag per grid point beside the
// list of the flagged cells: the area timer refills it for hundreds of rectangles, and a tree
// set's node per cell cost more than the build itself.
#include "base/graphic/focus/DecalLayer.h"

#include <cstdint>
#include <vector>

class NiAVObject;
class NiTriBasedGeom;

// A rectangle of the area: centre and half extents.
struct LayerRect
{
    NiPoint3 centre;
    float halfWidth = 0.0f;
    float halfHeight = 0.0f;

    // Whether a bounding sphere (x, y, radius) reaches the rectangle.
    bool TestBound(float x, float y, float radius) const;
    bool operator==(const LayerRect&) const = default;
};

class TerrainAreaLayer : public DecalLayer
{
public:
    // Room for that many triangles; every copied vertex is lifted by heightOffset. White, alpha 0.5.
    TerrainAreaLayer(std::int32_t triangleRoom, float heightOffset);

    bool Build() override;
    // Modulates the "layer_mask" texture of the folder "special", clamped both ways.
    void CreateTexturing(NiTriShape& batch) override;

    // Frees the rectangles and the cells.
    void ClearShapes();
    // A rectangle of that size and the terrain cells inside it (half a cell in from each edge).
    void AddRect(const NiPoint3& centre, float width, float height);
    // A square of two cells around grid point `cell`, and that cell (none outside the grid).
    void AddCell(std::int32_t cell);
    // The rectangles become `rects` (each as AddRect adds it), unless they are the ones the layer
    // holds, in the same order: then cells and geometry stay as they are. The area timer refills
    // the same rectangles every few ticks while nothing moves, and a rebuild copies tens of
    // thousands of triangles. True when they were replaced.
    bool ReplaceRects(const std::vector<LayerRect>& rects);
    // The next ReplaceRects replaces even equal rectangles: their cells and the ground's heights
    // are read anew (a new ground, a new placement).
    void RequireRefill() { m_refillDue = true; }

    const std::vector<LayerRect>& GetShapes() const { return m_shapes; }
    // The cells of the area, each once, in the order they were added.
    const std::vector<std::uint32_t>& GetCells() const { return m_cells; }
    float GetHeightOffset() const { return m_heightOffset; }

private:
    void AddSubtree(NiAVObject* object);
    void AddGeometry(NiTriBasedGeom& geometry);

    // Flags the grid point (below `count`, the terrain's grid points) and lists it once.
    void MarkCell(std::uint32_t cell, std::uint32_t count);

    std::vector<LayerRect> m_shapes;
    std::vector<std::uint32_t> m_cells;
    // One flag per grid point, set for the cells of m_cells: a look-up per triangle pair.
    std::vector<std::uint8_t> m_cellFlags;
    float m_heightOffset = 0.0f;
    bool m_refillDue = true;
};
