#pragma once
// The alpha-blended grass: the blades of every cell in one list, and one shared geometry
// refilled every frame with the blades of the cells in front of the camera, sorted far to near
// so that they blend without depth-sorting faults. Distance thins and fades the grass; the tips
// sway on the processor from a table of eight cosines.
#include "base/graphic/environment/GrassRenderer.h"

#include <vector>

#include "engine/main/geometry/NiTriShape.h"

class GrassAlphaRenderer : public GrassRenderer
{
public:
    using Blade = BladeShape;
    struct Cell
    {
        std::vector<std::int32_t> blades;
        bool dirty = false;
    };
    // One blade chosen for this frame.
    struct Record
    {
        std::int32_t cell;
        std::int32_t blade;
        float distance;
        float alpha;
        bool dirty;
    };

    GrassAlphaRenderer() = default;
    ~GrassAlphaRenderer() override;

    bool Initialize(std::uint32_t cellCount) override;
    void Release() override;
    bool ReloadShaders() override;
    bool OnGroundChanged(std::int32_t kind, const std::set<std::int32_t>& cells) override;
    bool Update(NiCamera* camera, float time) override;
    void Render(NiRenderer* renderer, bool withShadowMap) override;
    bool SetShadowMapGeneration(bool on) override;

    // The shared geometry and every cell's blades over the current terrain with the settings and
    // variants held; false when the geometry would need more than 65535 vertices.
    bool BuildBlades(std::uint32_t cellCount, NiTexture* atlas);
    // Blades for T = density x R x R x 2, R = 6000 / cell size + 1.
    std::uint32_t GeometryBlades() const;

    const std::vector<Cell>& GetCells() const { return m_cells; }
    const std::vector<Blade>& GetBlades() const { return m_blades; }
    const std::vector<Record>& GetRecords() const { return m_records; }
    NiTriShape* GetShape() const { return m_shape; }
    const std::array<float, 8>& GetSwayTable() const { return m_sway; }

private:
    void Gather(const NiCamera& camera, float hide);
    void Fill(float hide, float far);

    std::array<float, 8> m_sway{};
    std::vector<Cell> m_cells;
    std::vector<Blade> m_blades;
    NiPointer<NiTriShape> m_shape;
    std::vector<Record> m_records;
    std::vector<std::pair<std::int32_t, float>> m_gathered;
};
