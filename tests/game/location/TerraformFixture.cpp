/*
 * Sets up a held, active terraform tool over a 9 x 9 grid and lets tests shape the brush and read
 * or write heights in world units. The grid keeps heights divided by the terrain size, so the
 * helpers scale by kS; SetUp stops if the terrain has another size.
 */
#include "TerraformFixture.h"

#include "base/terrain/TerrainImpl.h"
#include "game/location/TerraformSystem.h"

void TerraformFixture::SetUp()
{
    LocationFixture::SetUp();
    // 8 cells of 128 lie between 9 points, which gives the 1024 of kS.
    ASSERT_TRUE(TERRAIN()->Initialize(1, kN, 128.0f, 1));
    ASSERT_EQ(TERRAIN()->GetTerrainSize(), kS);
    SetUpCells();
    system = TERRAFORMSYSTEM();
    system->ReadSettings();
    system->m_Active = true;
    system->m_MouseDown = true;
}

void TerraformFixture::SetBrush(std::int32_t kind, float radius, bool rectangle, float x, float y)
{
    TerraformBrush& brush = TERRAIN()->m_Brush;
    brush.m_Kind = kind;
    brush.m_RadiusX = radius;
    brush.m_RadiusY = radius;
    brush.m_Rectangle = rectangle;
    brush.m_Angle = 0.0f;
    brush.m_CenterX = x;
    brush.m_CenterY = y;
}

float TerraformFixture::Height(std::int32_t index)
{
    return TERRAIN()->GetGroundGrid().Heights()[index] * kS;
}

void TerraformFixture::SetHeight(std::int32_t index, float worldHeight)
{
    TERRAIN()->GetGroundGrid().Heights()[index] = worldHeight / kS;
}

std::map<std::int32_t, float> TerraformFixture::AllHeights()
{
    std::map<std::int32_t, float> heights;
    for (std::int32_t index = 0; index < kN * kN; ++index)
    {
        heights[index] = Height(index);
    }
    return heights;
}

std::map<std::int32_t, float> TerraformFixture::BrushPoints()
{
    std::vector<BrushCell> cells;
    TERRAIN()->CollectBrushCells(cells, SurfaceData::free, false, true);
    std::map<std::int32_t, float> points;
    for (const BrushCell& cell : cells)
    {
        // A point listed twice would keep its last distance.
        points[cell.index] = cell.distance;
    }
    return points;
}
