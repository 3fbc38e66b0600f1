#pragma once
// The candidate-list fixture's flat mesh with a 9 x 9 grid of cells of 100 units whose ground is
// grass until a test lays way on it, and walkers that stand on the centre of a cell in way mode.
#include "CandidateListsFixture.h"

#include "base/GameObject/GameObject.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/ai/CollisionSystemImpl.h"
#include "base/terrain/SurfaceData.h"
#include "base/terrain/TerrainImpl.h"

#include <cstdint>
#include <vector>

class WayCellsFixture : public CandidateListsFixture
{
protected:
    static constexpr std::int32_t kWaySide = 9;
    static constexpr std::int32_t kGrassSurface = 0;
    static constexpr std::int32_t kWaySurface = 8;

    void SetUp() override
    {
        CandidateListsFixture::SetUp();
        collision->SetGrid(kWaySide, 100);
        collision->ResetEnvironmentTables();
        collision->MakeCellPositions();
        GrassEverywhere();
    }

    static void GrassEverywhere()
    {
        auto& surfaces = TERRAIN()->GetGroundGrid().Surfaces();
        for (std::int32_t i = 0; i < kWaySide * kWaySide; ++i)
        {
            surfaces[i].currentSurface = kGrassSurface;
            surfaces[i].flags &= ~SurfaceData::exterior;
        }
    }

    static std::int32_t GridPoint(std::int32_t c, std::int32_t r) { return c + r * kWaySide; }
    static void Way(const std::vector<std::int32_t>& cells)
    {
        auto& surfaces = TERRAIN()->GetGroundGrid().Surfaces();
        for (const std::int32_t cell : cells)
        {
            surfaces[cell].currentSurface = kWaySurface;
        }
    }
    PathPosition PlaceOf(std::int32_t cell) const { return collision->GetCellMeshPosition(cell); }

    // A walker of the scripted controller on the centre of the cell, facing the heading, in way
    // mode, with no last way cell and no preferred heading.
    GameObjectPtr WayWalker(std::uint32_t id, std::int32_t cell, float heading)
    {
        const PathPosition place = PlaceOf(cell);
        GameObjectPtr walker =
            ListActor(id, static_cast<float>(place.x) + 0.5f, static_cast<float>(place.y) + 0.5f, {});
        *walker->IntAt(CELL) = cell;
        walker->Vec3At(ROTATION)->z = heading;
        walker->EmplaceVariable<VariableMap::Bool>(WAYMODE).first->value = true;
        walker->EmplaceVariable<VariableMap::IntList>(LASTWAYCELLLIST).first->value.clear();
        walker->EmplaceVariable<VariableMap::Int>(LASTWAYCELL).first->value = -1;
        walker->EmplaceVariable<VariableMap::Float>(LASTWAYCELLDIRECTION).first->value = -1.0f;
        walker->EmplaceVariable<VariableMap::Float>(PREFERREDDIRECTION).first->value = -1.0f;
        return walker;
    }
};
