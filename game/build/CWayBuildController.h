#pragma once
// Lays visitor ways with the "waytool". A way is a strip of terrain cells repainted with the way's
// ground surface (the terrain brush's surface) plus the way tiles of those cells: the build object
// walks the routed path like an agent and paints every cell under the brush; the preview is the
// painted strip with its tiles and the plants it would remove highlighted; the commit books one
// expense per repainted cell on "construction", makes the tiles final and sells the plants on the
// strip at their purchase price. The terraform system and the way object system are reached
// through the build hooks. Main thread only.
#include "game/build/CPathBuildController.h"

#include <cstdint>

class CWayBuildController : public CPathBuildController
{
public:
    // The brush walks the routed path in steps of this length.
    static constexpr float kBrushStep = 50.0f;
    // The smallest extent of a brush when the build object has no DIMENSION.
    static constexpr float kMinBrushExtent = 100.0f;

    CWayBuildController();
    ~CWayBuildController() override;

    // Refused while "construction" is blocked; saves the terrain brush, starts at the object's
    // position snapped to the cells and raises the build system's pathBuilding flag.
    bool Start(GameObjectPtr obj) override;
    // Paints the cells under the brush along the object's navigation path.
    bool BuildPath(GameObjectPtr obj, std::int32_t segmentIndex) override;
    // Books the painted cells; false only while "construction" is blocked.
    bool Commit(GameObjectPtr obj) override;
    // Puts the ground back, gives the saved brush back and drops the tiles.
    bool Cancel() override;
    bool IsActive() override;
    void ClearPreview() override;
    bool ShowPreview(GameObjectPtr obj) override;
    // A straight piece at most "maxpathlength" long; with BUILDEDGE an L along the axes.
    bool ComputePathPoints(GameObjectPtr obj, const NiPoint3* start, const NiPoint3* end, const NiPoint3* rawEnd,
                           std::int32_t variant, std::vector<NiPoint3>* points) override;
    // The point snapped to the terrain's cells with the brush's extents.
    void AdjustCursorPoint(GameObjectPtr obj, NiPoint3* point) override;

    std::uint32_t previewCellCount = 0;
    bool bendAlongX = true;
    bool decideBend = true;

private:
    // Paints the cells of the box around (x, y); the number that changed.
    std::uint32_t PaintBox(float x, float y, float halfX, float halfY);
    // The objects with PLANT registered in the cells.
    static std::vector<std::uint32_t> PlantsInCells(const std::vector<std::int32_t>& cells);

    // Start saved the terrain brush, which Cancel gives back (a cancel of a hover preview must not
    // take a brush someone else saved).
    bool m_brushSaved = false;
};
