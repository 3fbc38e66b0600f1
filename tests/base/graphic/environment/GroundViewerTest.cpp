// The ground viewer over a small terrain (63 x 63 points, 2 x 2 tiles): building at each factor,
// the tiles a terrain change queues, the refreshes in and out of view, heights, normals and
// diagonals against the terrain's own height query, overlay and deep-sea values, the skirt's
// strips and the tiles' surface sets and blend maps.
#include "base/graphic/environment/GroundViewer.h"
#include "EngineTestSupport.h"
#include "FixtureTerrain.h"
#include "ShaderFactoryStandIn.h"
#include "base/Application/GraphicConfig.h"
#include "base/graphic/data/GraphicData.h"
#include "base/graphic/data/GroundSurfaceManager.h"
#include "base/graphic/effects/ShadowMapping.h"
#include "base/graphic/environment/CausticsFlipBook.h"
#include "base/graphic/objects/GraphicHooks.h"
#include "base/graphic/shaders/ShaderSystem.h"
#include "base/terrain/TerrainHooks.h"
#include "base/terrain/TerrainImpl.h"
#include "base/utils/Singleton.h"
#include "engine/main/math/Matrix3x3.h"
#include "engine/main/scene/NiCamera.h"
#include "system/ShaderConstantProbe.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <set>

namespace
{
constexpr float kCell = 100.0f;
constexpr std::int32_t kPoints = 63;
constexpr float kSize = kCell * (kPoints - 1);

NiPointer<NiCamera> DownwardCamera(float x, float y, float halfWidth)
{
    NiPointer<NiCamera> camera = new NiCamera;
    Matrix3x3 rotate;
    rotate.SetColumns(NiPoint3(0.0f, 0.0f, -1.0f), NiPoint3(0.0f, 1.0f, 0.0f), NiPoint3(1.0f, 0.0f, 0.0f));
    camera->SetRotate(rotate);
    camera->SetTranslate(NiPoint3(x, y, 5000.0f));
    camera->SetViewFrustum(Frustum(-halfWidth, halfWidth, halfWidth, -halfWidth, 1.0f, 100000.0f, true));
    camera->UpdateTree(0.0f);
    return camera;
}

// The height of the drawn ground at (x, y): the tile triangle that holds the point.
bool DrawnHeight(GroundViewer& viewer, float x, float y, float& height)
{
    for (std::int32_t i = 0; i < viewer.GetTileCount(); ++i)
    {
        NiTriShape* tile = viewer.GetTile(i);
        const NiPoint3 origin = tile->GetParent()->GetWorldTranslate();
        auto* data = static_cast<NiTriShapeData*>(tile->GetModelData());
        const NiPoint3* positions = data->GetVertices();
        const std::uint16_t* list = data->GetTriList();
        for (std::uint32_t t = 0; t + 2 < data->GetTriListLength(); t += 3)
        {
            const NiPoint3 a = origin + positions[list[t]];
            const NiPoint3 b = origin + positions[list[t + 1]];
            const NiPoint3 c = origin + positions[list[t + 2]];
            const float det = (b.y - c.y) * (a.x - c.x) + (c.x - b.x) * (a.y - c.y);
            if (std::fabs(det) < 1e-6f)
            {
                continue;
            }
            const float l1 = ((b.y - c.y) * (x - c.x) + (c.x - b.x) * (y - c.y)) / det;
            const float l2 = ((c.y - a.y) * (x - c.x) + (a.x - c.x) * (y - c.y)) / det;
            const float l3 = 1.0f - l1 - l2;
            if (l1 >= -1e-5f && l2 >= -1e-5f && l3 >= -1e-5f)
            {
                height = l1 * a.z + l2 * b.z + l3 * c.z;
                return true;
            }
        }
    }
    return false;
}

class GroundViewerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        terrain = testsupport::MakeFixtureTerrain(2, 32, kCell);
        ASSERT_NE(terrain, nullptr);
        ASSERT_EQ(terrain->GetNumGridPoints(), kPoints);
        TerrainHooks hooks;
        AddGroundTerrainHooks(hooks);
        TerrainHooks::Install(hooks);
        viewer = GROUNDVIEWER();
    }
    void TearDown() override
    {
        DeleteSingleton<GroundViewer>();
        DeleteSingleton<ShadowMapping>();
        DeleteSingleton<GroundSurfaceManager>();
        DeleteSingleton<CausticsFlipBook>();
        DeleteSingleton<GraphicConfig>();
        TerrainHooks::Reset();
        testsupport::DropFixtureTerrain();
    }

    void SetHeight(std::int32_t point, float worldHeight)
    {
        terrain->GetGroundGrid().Heights()[point] = worldHeight / terrain->GetTerrainSize();
        changed.insert(point);
    }
    void Commit()
    {
        terrain->GetGroundGrid().OnChanged(changed, 1);
        terrain->InvalidateRefinedHeights(changed);
        changed.clear();
    }

    TerrainImpl* terrain = nullptr;
    GroundViewer* viewer = nullptr;
    std::set<std::int32_t> changed;
};
} // namespace

TEST_F(GroundViewerTest, BuildsAtTheFactorsItCanAndRefusesTheRest)
{
    ASSERT_TRUE(viewer->Initialize(0, false));
    EXPECT_EQ(viewer->GetResolutionFactor(), 1u);
    EXPECT_TRUE(viewer->IsBuilt());
    EXPECT_EQ(viewer->GetTileCount(), 4);
    EXPECT_EQ(viewer->pickingShader, 97);
    for (std::int32_t kind = 0; kind < GroundViewer::kPendingKinds; ++kind)
    {
        EXPECT_TRUE(viewer->GetPending(static_cast<GroundViewer::PendingKind>(kind)).empty()) << kind;
    }
    // Every tile of the flat default ground shows one surface.
    for (std::int32_t i = 0; i < 4; ++i)
    {
        EXPECT_EQ(viewer->GetSetsOfTile(i), 1) << i;
    }

    NiTriShape* before = viewer->GetTile(0);
    EXPECT_TRUE(viewer->SetResolution(1));
    EXPECT_EQ(viewer->GetTile(0), before) << "the same factor does not rebuild";
    // Without shader model 2 the deep-sea option is kept but nothing is rebuilt for it.
    viewer->SetDeepSeaEffect(true);
    EXPECT_EQ(viewer->featureFlags & 3u, 2u);
    EXPECT_EQ(viewer->GetTile(0), before);

    ASSERT_TRUE(viewer->SetResolution(2));
    EXPECT_EQ(viewer->GetVerticesPerTileSide(), 63);
    EXPECT_EQ(viewer->GetTileCount(), 4);
    EXPECT_FALSE(viewer->SetResolution(3));
    EXPECT_EQ(viewer->GetResolutionFactor(), 2u);
    EXPECT_TRUE(viewer->IsBuilt()) << "a refused factor keeps the ground of the previous one";

    // Factor 9 is taken as 5, which no tile can hold.
    EXPECT_FALSE(viewer->Initialize(9, false));
    EXPECT_EQ(viewer->GetResolutionFactor(), 5u);
    EXPECT_FALSE(viewer->IsBuilt());
    EXPECT_EQ(viewer->GetTileCount(), 0);
    EXPECT_FALSE(viewer->Update(nullptr));
}

TEST_F(GroundViewerTest, TerrainPointsQueueTheTileOfTheCellToTheirUpperRight)
{
    ASSERT_TRUE(viewer->Initialize(1, false));
    struct Case
    {
        std::int32_t point;
        std::int32_t tile;
    };
    const Case cases[] = {
        {0, 0},
        {30, 0},
        {31, 1},                // the first point of the second tile column
        {61, 1},                // the last cell of a row
        {62, -1},               // the last column starts no cell inside the terrain
        {31 * kPoints, 2},      // second tile row
        {61 * kPoints + 61, 3}, // the last cell
        {62 * kPoints, -1},     // the last row
        {-1, -1},               // outside the grid
        {kPoints * kPoints, -1},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(viewer->TileOfPoint(c.point), c.tile) << c.point;
    }

    InvalidateGroundHeights({0, 62, 61 * kPoints + 61});
    EXPECT_EQ(viewer->GetPendingHeights(), (std::set<std::int32_t>{0, 3}));
    InvalidateGroundOverlay({31});
    EXPECT_EQ(viewer->GetPendingOverlay(), std::set<std::int32_t>{1});
    EXPECT_TRUE(viewer->GetPendingSurfaces().empty());

    EXPECT_EQ(viewer->InvalidateAllTiles(), 4);
    for (std::int32_t kind = 0; kind < GroundViewer::kPendingKinds; ++kind)
    {
        EXPECT_EQ(viewer->GetPending(static_cast<GroundViewer::PendingKind>(kind)).size(), 4u) << kind;
    }
}

TEST_F(GroundViewerTest, TilesOutOfViewStayPendingUntilTheyComeIntoView)
{
    ASSERT_TRUE(viewer->Initialize(1, false));
    viewer->InvalidateAllTiles();
    // A narrow view over tile 0 only.
    NiPointer<NiCamera> camera = DownwardCamera(1550.0f, 1550.0f, 10.0f);
    EXPECT_TRUE(viewer->Update(camera));
    EXPECT_EQ(viewer->GetPendingHeights(), (std::set<std::int32_t>{1, 2, 3}));
    EXPECT_EQ(viewer->GetPendingSurfaces(), (std::set<std::int32_t>{1, 2, 3}));
    // Nothing in view is pending any more.
    EXPECT_FALSE(viewer->Update(camera));
    NiPointer<NiCamera> overTile3 = DownwardCamera(4650.0f, 4650.0f, 10.0f);
    EXPECT_TRUE(viewer->Update(overTile3));
    EXPECT_EQ(viewer->GetPendingHeights(), (std::set<std::int32_t>{1, 2}));
    // Without a camera every pending tile is refreshed.
    EXPECT_TRUE(viewer->Update(nullptr));
    EXPECT_TRUE(viewer->GetPendingHeights().empty());
    EXPECT_TRUE(viewer->GetPending(GroundViewer::kPendingDeepSea).empty()) << "deep sea leaves either way";
}

TEST_F(GroundViewerTest, DrawnTrianglesAgreeWithTheTerrainsHeightQuery)
{
    ASSERT_TRUE(viewer->Initialize(1, false));
    // Flat ground: upward face normals and no turned cell.
    NiGeometryData* data = viewer->GetTile(0)->GetModelData();
    EXPECT_EQ(data->GetNormals()[0], NiPoint3(0.0f, 0.0f, 1.0f));
    for (std::int32_t cell = 0; cell < kPoints * kPoints; ++cell)
    {
        ASSERT_FALSE(viewer->IsCellDiagonalTurned(cell)) << cell;
    }

    // A raised upper-left corner N' of cell (5, 5) turns its diagonal; a valley along N'-P' of
    // cell (40, 40) does too; a raised default-diagonal corner M of cell (20, 7) does not.
    SetHeight(5 + 6 * kPoints, 60.0f);
    SetHeight(40 + 40 * kPoints, 80.0f);
    SetHeight(41 + 41 * kPoints, 80.0f);
    SetHeight(40 + 41 * kPoints, 10.0f);
    SetHeight(41 + 40 * kPoints, 20.0f);
    SetHeight(20 + 7 * kPoints, 70.0f);
    Commit();
    viewer->Update(nullptr);
    EXPECT_TRUE(viewer->IsCellDiagonalTurned(5 + 5 * kPoints));
    EXPECT_TRUE(viewer->IsCellDiagonalTurned(40 + 40 * kPoints));
    EXPECT_FALSE(viewer->IsCellDiagonalTurned(20 + 7 * kPoints));

    const float probes[][2] = {{530.0f, 560.0f},  {570.0f, 520.0f},  {4020.0f, 4090.0f}, {4090.0f, 4010.0f},
                               {2010.0f, 720.0f}, {1980.0f, 690.0f}, {3100.0f, 3100.0f}, {6199.0f, 1.0f}};
    for (const auto& probe : probes)
    {
        SCOPED_TRACE(testing::Message() << probe[0] << ", " << probe[1]);
        float drawn = 0.0f;
        ASSERT_TRUE(DrawnHeight(*viewer, probe[0], probe[1], drawn));
        float queried = 0.0f;
        ASSERT_TRUE(terrain->GetHeightAt(nullptr, probe[0], probe[1], queried));
        EXPECT_NEAR(drawn, queried, 0.01f);
    }
}

TEST_F(GroundViewerTest, AFinerFactorSmoothsHeightsAndBlendsBetweenGridPoints)
{
    ASSERT_TRUE(viewer->Initialize(2, false));
    ASSERT_EQ(viewer->GetVerticesPerTileSide(), 63);
    SetHeight(1, 100.0f);
    SetHeight(kPoints, 40.0f);
    Commit();
    viewer->Update(nullptr);
    const NiPoint3* positions = viewer->GetTile(0)->GetModelData()->GetVertices();
    struct Case
    {
        std::int32_t vertex;
        float height;
    };
    // Halfway the smoothstep weighs both points alike; inside a cell it blends the rows first.
    const Case cases[] = {{0, 0.0f}, {1, 50.0f}, {2, 100.0f}, {63, 20.0f}, {64, 35.0f}, {126, 40.0f}};
    for (const Case& c : cases)
    {
        EXPECT_NEAR(positions[c.vertex].z, c.height, 1e-3f) << c.vertex;
    }

    // One texel per vertex: a vertex between two surfaces carries half of each.
    Grid<SurfaceData>& surfaces = terrain->GetGroundGrid().Surfaces();
    const std::int32_t plain = surfaces[0].currentSurface;
    surfaces[1].currentSurface = plain + 1;
    ASSERT_TRUE(viewer->RefreshTileSurfaces(0));
    NiPixelData* pixels = viewer->GetBlendMaps(0)[0]->GetSourcePixelData();
    ASSERT_EQ(pixels->GetWidth(0), 64u);
    const PixelFormat& format = pixels->GetPixelFormat();
    const auto* texels = reinterpret_cast<const std::uint32_t*>(pixels->GetPixels(0));
    const auto channel = [&](std::uint32_t x, int c) { return (texels[x] >> format.GetChannelShift(c)) & 0xFF; };
    EXPECT_EQ(channel(0, 0), 255u);
    EXPECT_EQ(channel(1, 0), 127u);
    EXPECT_EQ(channel(1, 1), 127u);
    EXPECT_EQ(channel(2, 1), 255u);
    EXPECT_EQ(channel(2, 0), 0u);
}

TEST_F(GroundViewerTest, OverlayAndDeepSeaValuesFollowTheTerrain)
{
    GRAPHICCONFIG()->vertexShaderVersion = 2.0f;
    GRAPHICCONFIG()->pixelShaderVersion = 2.0f;
    viewer->causticsCount = 0; // no caustics textures here
    viewer->SetDeepSeaEffect(true);
    ASSERT_TRUE(viewer->Initialize(1, false));
    EXPECT_EQ(viewer->pickingShader, 98);
    NiGeometryData* data = viewer->GetTile(0)->GetModelData();
    const std::int32_t perCopy = 32 * 32;
    EXPECT_EQ(data->GetColors()[5].r, 1.0f) << "no overlay shows 1";

    terrain->GetGroundGrid().Surfaces()[1 + kPoints].overlay = 0.33f;
    viewer->SetOverlayKind(GroundViewer::kOverlayInfluence);
    viewer->Update(nullptr);
    EXPECT_FLOAT_EQ(data->GetColors()[1 + 32].r, 0.33f);
    EXPECT_FLOAT_EQ(data->GetColors()[7 * perCopy + 1 + 32].r, 0.33f) << "every copy";

    ASSERT_EQ(data->GetTextureSets(), 3u);
    terrain->m_WaterEnabled = true;
    terrain->m_WaterLevel = 0.0f;
    SetHeight(2, 10.0f);    // above water
    SetHeight(3, -10.0f);   // 10 below: 0.01
    SetHeight(4, -2000.0f); // far below: clamped to 1
    Commit();
    viewer->InvalidateAllTiles();
    viewer->Update(nullptr);
    const TexCoord* deepSea = data->TextureSetAt(2);
    EXPECT_FLOAT_EQ(deepSea[2].u, -1.0f);
    EXPECT_NEAR(deepSea[3].u, 0.01f, 1e-6f);
    EXPECT_FLOAT_EQ(deepSea[4].u, 1.0f);
    EXPECT_FLOAT_EQ(deepSea[3 * perCopy + 3].u, deepSea[3].u);
}

TEST_F(GroundViewerTest, ShaderConstantsTakeTheFogOfTheFrameStartAndTheDeepSeaSwitch)
{
    ShaderConstantProbe probe;
    probe.MakeFactory();
    probe.Declare({{"FogStart", 4}, {"FogEnd", 4}, {"FogColor", 16}, {"FogDensity", 4}});
    const std::uint8_t unwritten = 7;
    ASSERT_TRUE(RegisterGlobalShaderConstant("DEEPSEA_ENABLED", 0, 1, &unwritten));
    const auto deepSeaEnabled = []
    {
        std::uint32_t size = 0;
        const void* data = nullptr;
        return ReadGlobalShaderConstant("DEEPSEA_ENABLED", size, data) && size == 1
                   ? *static_cast<const std::uint8_t*>(data)
                   : 0xFF;
    };
    viewer->causticsCount = 0; // no caustics textures here
    ASSERT_TRUE(viewer->Initialize(1, false));

    // The weather writes the fog while the render thread draws: the frame keeps what Update saw.
    viewer->fogStart = 100.0f;
    viewer->fogEnd = 900.0f;
    viewer->fogColor = NiColorA(0.5f, 0.25f, 0.125f, 1.0f);
    viewer->Update(nullptr);
    viewer->fogStart = 555.0f;
    viewer->fogColor = NiColorA(1.0f, 1.0f, 1.0f, 1.0f);
    viewer->Render(nullptr);
    EXPECT_EQ(ShaderConstantProbe::Floats("FogStart"), std::vector<float>{100.0f});
    EXPECT_EQ(ShaderConstantProbe::Floats("FogEnd"), std::vector<float>{900.0f});
    EXPECT_EQ(ShaderConstantProbe::Floats("FogColor"), (std::vector<float>{0.5f, 0.25f, 0.125f, 1.0f}));
    viewer->Update(nullptr);
    viewer->SetShaderConstants(nullptr);
    EXPECT_EQ(ShaderConstantProbe::Floats("FogStart"), std::vector<float>{555.0f}) << "the next frame";

    // The shaders fog whatever the switch says: with the fog off their density is 0.
    viewer->fogDensity = 0.0004f;
    for (const bool on : {true, false})
    {
        viewer->fogEnabled = on;
        viewer->Update(nullptr);
        viewer->SetShaderConstants(nullptr);
        EXPECT_EQ(ShaderConstantProbe::Floats("FogDensity"), std::vector<float>{on ? 0.0004f : 0.0f}) << on;
    }

    // The tint shows only with shader support, the option and the location's water-ground effect.
    struct Case
    {
        std::uint32_t flags;
        std::uint8_t enabled;
    };
    const Case cases[] = {{7, 1}, {3, 0}, {6, 0}, {5, 0}, {0, 0}};
    for (const Case& c : cases)
    {
        viewer->featureFlags = c.flags;
        viewer->SetShaderConstants(nullptr);
        EXPECT_EQ(deepSeaEnabled(), c.enabled) << c.flags;
    }
    UnregisterGlobalShaderConstant("DEEPSEA_ENABLED");
    probe.ReleaseConstants();
}

TEST_F(GroundViewerTest, SkirtStripsHangOutwardFromTheBorder)
{
    viewer->skirtBottomHeight = -200.0f;
    viewer->skirtTextureRepeat = 2.0f;
    struct Strip
    {
        NiPoint3 start;
        NiPoint3 direction;
        NiPoint3 normal;
        std::int32_t winding;
    };
    const Strip strips[] = {{{0, 0, 0}, {1, 0, 0}, {0, -1, 0}, 0},
                            {{24800, 0, 0}, {0, 1, 0}, {1, 0, 0}, 0},
                            {{0, 24800, 0}, {1, 0, 0}, {0, 1, 0}, 1},
                            {{0, 0, 0}, {0, 1, 0}, {-1, 0, 0}, 1}};
    for (const Strip& s : strips)
    {
        NiPointer<NiTriShape> strip =
            viewer->CreateSkirtStrip(24800.0f, 248, s.direction, s.start, s.normal, s.winding);
        ASSERT_NE(strip, nullptr);
        auto* data = static_cast<NiTriShapeData*>(strip->GetModelData());
        EXPECT_EQ(data->GetVertexCount(), 498u);
        EXPECT_EQ(data->GetTriListLength(), 496u * 3u);
        const NiPoint3* p = data->GetVertices();
        const std::uint16_t* list = data->GetTriList();
        for (std::uint32_t t = 0; t < data->GetTriListLength(); t += 3)
        {
            const NiPoint3 face = (p[list[t + 1]] - p[list[t]]).Cross(p[list[t + 2]] - p[list[t]]);
            ASSERT_GT(face * s.normal, 0.0f) << "triangle " << t / 3;
        }
        EXPECT_EQ(p[249].z, -200.0f);
        EXPECT_EQ(data->GetNormals()[0], s.normal);
        // The texture repeats every second segment along the edge and once from top to bottom.
        EXPECT_FLOAT_EQ(data->TextureSetAt(0)[2].u, 1.0f);
        EXPECT_FLOAT_EQ(data->TextureSetAt(0)[249 + 2].v, 1.0f);
    }
    // Without the skirt shader the build goes on without a skirt.
    ASSERT_TRUE(viewer->Initialize(1, false));
    EXPECT_FALSE(viewer->HasSkirt());
    EXPECT_EQ(viewer->GetSkirtRoot(), nullptr);
}

TEST_F(GroundViewerTest, SkirtTopRowsFollowTheBorderHeights)
{
    ShaderFactoryStandIn factory({"SkirtStandard"});
    ASSERT_TRUE(SHADERSYSTEM()->Initialize({}));
    viewer->defaultSkirtBottom = -400.0f;
    SetHeight(5, 30.0f);                 // south edge
    SetHeight(62 + 7 * kPoints, 40.0f);  // east edge
    SetHeight(62 * kPoints + 9, 50.0f);  // north edge
    SetHeight(11 * kPoints, 60.0f);      // west edge
    SetHeight(62 * kPoints + 62, 70.0f); // north-east corner
    Commit();
    ASSERT_TRUE(viewer->Initialize(1, false));
    ASSERT_TRUE(viewer->HasSkirt());
    EXPECT_EQ(factory.Shader("SkirtStandard"), viewer->GetSkirtStrip(0)->GetShader());
    const auto top = [&](std::int32_t strip, std::int32_t vertex)
    { return viewer->GetSkirtStrip(strip)->GetModelData()->GetVertices()[vertex].z; };
    struct Case
    {
        std::int32_t strip;
        std::int32_t vertex;
        float height;
    };
    const Case cases[] = {{0, 5, 30.0f},  {1, 7, 40.0f},  {2, 9, 50.0f}, {3, 11, 60.0f},
                          {1, 62, 70.0f}, {2, 62, 70.0f}, {0, 6, 0.0f},  {3, 63 + 11, -400.0f}};
    for (const Case& c : cases)
    {
        EXPECT_FLOAT_EQ(top(c.strip, c.vertex), c.height) << c.strip << " " << c.vertex;
    }

    // A finer ground's skirt smooths between the border points as the ground does.
    ASSERT_TRUE(viewer->SetResolution(2));
    ASSERT_TRUE(viewer->HasSkirt());
    EXPECT_FLOAT_EQ(top(0, 10), 30.0f);
    EXPECT_FLOAT_EQ(top(0, 11), 15.0f);
    EXPECT_FLOAT_EQ(top(1, 124), 70.0f);
    viewer->Release();
    DeleteSingleton<CShaderSystem>();
}

TEST_F(GroundViewerTest, SurfacesGroupIntoSetsOfThreeAndFillTheirBlendMaps)
{
    ASSERT_TRUE(viewer->Initialize(1, false));
    EXPECT_EQ(viewer->GetBlendMapSize(), 512);
    Grid<SurfaceData>& surfaces = terrain->GetGroundGrid().Surfaces();
    // Tile 0 gets surfaces 3 (everywhere), 7, 9 and 12: two sets; 12 is the fourth, red of map 2.
    surfaces[2].currentSurface = 7;
    surfaces[3].currentSurface = 9;
    surfaces[4].currentSurface = 12;
    ASSERT_TRUE(viewer->RefreshTileSurfaces(0));
    EXPECT_EQ(viewer->GetSetsOfTile(0), 2);
    const auto& maps = viewer->GetBlendMaps(0);
    ASSERT_EQ(maps.size(), 2u);
    NiPixelData* second = maps[1]->GetSourcePixelData();
    const PixelFormat& format = second->GetPixelFormat();
    const auto texel = [](NiPixelData* pixels, std::uint32_t x, std::uint32_t y)
    { return reinterpret_cast<const std::uint32_t*>(pixels->GetPixels(0))[y * pixels->GetWidth(0) + x]; };
    const std::uint32_t red = (texel(second, 16 * 4 + 3, 5) >> format.GetChannelShift(0)) & 0xFF;
    EXPECT_EQ(red, 255u) << "vertex 4's block, red channel";
    EXPECT_EQ(texel(second, 16 * 2, 0), 0u) << "a vertex of another set leaves its block zero";
    NiPixelData* first = maps[0]->GetSourcePixelData();
    EXPECT_EQ((texel(first, 16 * 2 + 8, 8) >> format.GetChannelShift(1)) & 0xFF, 255u) << "surface 7, green";

    // 31 surfaces on one tile: no shader draws them.
    for (std::int32_t i = 0; i < 31; ++i)
    {
        surfaces[i].currentSurface = i;
    }
    EXPECT_FALSE(viewer->RefreshTileSurfaces(0));
    EXPECT_EQ(viewer->GetTileShader(11), 0);

    struct ShaderCase
    {
        std::int32_t sets;
        bool normalMapping;
        std::int32_t entry;
    };
    const ShaderCase shaders[] = {{0, false, 0}, {1, false, 71}, {10, false, 80}, {1, true, 81}, {10, true, 90}};
    for (const ShaderCase& c : shaders)
    {
        viewer->normalMapping = c.normalMapping;
        EXPECT_EQ(viewer->GetTileShader(c.sets), c.entry) << c.sets << " " << c.normalMapping;
    }
    viewer->shadowGeneration = true;
    EXPECT_EQ(viewer->GetTileShader(3), 127);
}

// A rebuild writes its blend maps into the previous build's: they must come out as a build from
// nothing makes them, with nothing of the old weights showing through.
TEST_F(GroundViewerTest, ARebuildLeavesNoWeightOfThePreviousBuild)
{
    Grid<SurfaceData>& surfaces = terrain->GetGroundGrid().Surfaces();
    surfaces[2].currentSurface = 7;
    surfaces[3].currentSurface = 9;
    surfaces[4].currentSurface = 12;
    ASSERT_TRUE(viewer->Initialize(1, false));
    ASSERT_EQ(viewer->GetBlendMaps(0).size(), 2u);
    for (std::int32_t i = 2; i <= 4; ++i)
    {
        surfaces[i].currentSurface = surfaces[0].currentSurface;
    }
    const auto allTexels = [&]
    {
        std::vector<std::vector<std::uint32_t>> texels;
        for (std::int32_t tile = 0; tile < viewer->GetTileCount(); ++tile)
        {
            for (const auto& map : viewer->GetBlendMaps(tile))
            {
                NiPixelData* pixels = map->GetSourcePixelData();
                const auto* first = reinterpret_cast<const std::uint32_t*>(pixels->GetPixels(0));
                texels.emplace_back(first, first + pixels->GetWidth(0) * pixels->GetHeight(0));
            }
        }
        return texels;
    };
    ASSERT_TRUE(viewer->Build());
    const auto rebuilt = allTexels();
    viewer->Release();
    ASSERT_TRUE(viewer->Build());
    const auto fresh = allTexels();
    ASSERT_EQ(rebuilt.size(), fresh.size());
    for (std::size_t i = 0; i < fresh.size(); ++i)
    {
        EXPECT_TRUE(rebuilt[i] == fresh[i]) << "blend map " << i;
    }
}

// New blend maps are not cleared before their write: a build whose maps take image memory that
// another image left dirty must still write every texel (each written texel has alpha 0).
TEST_F(GroundViewerTest, BlendMapsInReusedImageMemoryHaveEveryTexelWritten)
{
    // The dirty image's block stays free in the chunk that the held image keeps.
    NiPixelDataPtr held = new NiPixelData(512, 512, PixelFormat::STD_RGBA32, 1, NiPixelData::Uncleared);
    const std::uint8_t* dirtyBlock = nullptr;
    {
        NiPixelDataPtr dirty = new NiPixelData(512, 512, PixelFormat::STD_RGBA32, 1, NiPixelData::Uncleared);
        std::memset(dirty->GetPixels(0), 0xAB, dirty->GetTotalSizeInBytes());
        dirtyBlock = dirty->GetPixels(0);
    }
    ASSERT_TRUE(viewer->Initialize(1, false));
    bool reused = false;
    for (std::int32_t tile = 0; tile < viewer->GetTileCount(); ++tile)
    {
        for (const auto& map : viewer->GetBlendMaps(tile))
        {
            NiPixelData* pixels = map->GetSourcePixelData();
            const auto* texels = reinterpret_cast<const std::uint32_t*>(pixels->GetPixels(0));
            const std::uint32_t alpha = 0xFFu << pixels->GetPixelFormat().GetChannelShift(3);
            const std::uint32_t count = pixels->GetWidth(0) * pixels->GetHeight(0);
            EXPECT_EQ(std::count_if(texels, texels + count, [&](std::uint32_t t) { return (t & alpha) != 0; }), 0)
                << "tile " << tile;
            reused = reused || pixels->GetPixels(0) == dirtyBlock;
        }
    }
    EXPECT_TRUE(reused) << "a blend map took the dirty block";
}

// A refresh that stops at a glossiness map the renderer refused leaves the blend map it made
// after that one unwritten: it must come out zero, not with the bytes its reused memory held.
TEST_F(GroundViewerTest, ABlendMapLeftUnwrittenByAFailedRefreshIsZero)
{
    struct RefusingOneTexelTextures : TestRenderer
    {
        bool MakeSourceTextureData(NiSourceTexture* texture) override { return texture->GetWidth() > 1; }
    };
    NiPointer<NiRenderer> renderer = new RefusingOneTexelTextures;
    NiRenderer::SetCurrent(renderer);
    ASSERT_TRUE(viewer->Initialize(1, false));
    viewer->normalMapping = true;
    // Four surfaces on tile 0: a second blend map and the tile's first glossiness map are made.
    Grid<SurfaceData>& surfaces = terrain->GetGroundGrid().Surfaces();
    surfaces[2].currentSurface = 7;
    surfaces[3].currentSurface = 9;
    surfaces[4].currentSurface = 12;
    NiPixelDataPtr held = new NiPixelData(512, 512, PixelFormat::STD_RGBA32, 1, NiPixelData::Uncleared);
    const std::uint8_t* dirtyBlock = nullptr;
    {
        NiPixelDataPtr dirty = new NiPixelData(512, 512, PixelFormat::STD_RGBA32, 1, NiPixelData::Uncleared);
        std::memset(dirty->GetPixels(0), 0xAB, dirty->GetTotalSizeInBytes());
        dirtyBlock = dirty->GetPixels(0);
    }
    EXPECT_FALSE(viewer->RefreshTileSurfaces(0));
    NiRenderer::SetCurrent(nullptr);
    const auto& maps = viewer->GetBlendMaps(0);
    ASSERT_EQ(maps.size(), 2u);
    NiPixelData* second = maps[1]->GetSourcePixelData();
    EXPECT_EQ(second->GetPixels(0), dirtyBlock) << "the new map took the dirty block";
    const std::uint8_t* bytes = second->GetPixels(0);
    EXPECT_EQ(std::count(bytes, bytes + second->GetTotalSizeInBytes(), std::uint8_t{0}),
              static_cast<std::ptrdiff_t>(second->GetTotalSizeInBytes()));
}

// Everything a tile draws from: positions, normals, colours, every texture set, the triangle list
// (turned diagonals) and the textures of its shader maps.
struct TileDrawing
{
    std::vector<float> values;
    std::vector<std::uint16_t> triangles;
    std::vector<const NiTexture*> maps;
    bool operator==(const TileDrawing&) const = default;
};

std::vector<TileDrawing> DrawnTiles(const GroundViewer& viewer)
{
    std::vector<TileDrawing> tiles;
    for (std::int32_t i = 0; i < viewer.GetTileCount(); ++i)
    {
        auto* data = static_cast<NiTriShapeData*>(viewer.GetTile(i)->GetModelData());
        TileDrawing tile;
        const std::uint32_t count = data->GetVertexCount();
        for (std::uint32_t v = 0; v < count; ++v)
        {
            const NiPoint3& p = data->GetVertices()[v];
            const NiPoint3& n = data->GetNormals()[v];
            const NiColorA& c = data->GetColors()[v];
            tile.values.insert(tile.values.end(), {p.x, p.y, p.z, n.x, n.y, n.z, c.r, c.g, c.b, c.a});
        }
        for (std::uint32_t t = 0; t < count * data->GetTextureSets(); ++t)
        {
            tile.values.insert(tile.values.end(), {data->GetTextures()[t].u, data->GetTextures()[t].v});
        }
        tile.triangles.assign(data->GetTriList(), data->GetTriList() + data->GetTriListLength());
        const NiTexturingProperty* property = viewer.GetTileProperty(i);
        for (std::uint32_t m = 0; property && m < property->GetShaderMapCount(); ++m)
        {
            const NiTexturingProperty::ShaderMap* map = property->GetShaderMapAt(m);
            tile.maps.push_back(map ? static_cast<const NiTexture*>(map->m_spTexture) : nullptr);
        }
        tiles.push_back(std::move(tile));
    }
    return tiles;
}

TEST_F(GroundViewerTest, ARebuildKeepsItsTilesAndDrawsAsAFreshBuild)
{
    GRAPHICCONFIG()->vertexShaderVersion = 2.0f;
    GRAPHICCONFIG()->pixelShaderVersion = 2.0f;
    Grid<SurfaceData>& surfaces = terrain->GetGroundGrid().Surfaces();
    surfaces[2].currentSurface = 7;
    // A raised corner that turns the diagonal of cell (12, 12) in the first build.
    SetHeight(12 + 13 * kPoints, 60.0f);
    terrain->InvalidateRefinedHeights(changed);
    changed.clear();
    ASSERT_TRUE(viewer->Initialize(1, false));
    ASSERT_TRUE(viewer->IsCellDiagonalTurned(12 + 12 * kPoints));
    NiNode* root = viewer->GetRoot();
    NiTriShape* tile = viewer->GetTile(0);
    // A hidden ground: a fresh build shows it again (the skirt is always made anew, visible).
    viewer->ToggleVisibility();

    // Changes the tiles have not been told of: heights that turn diagonals and one that turns a
    // diagonal back, a second set of surfaces, surfaces gone. A rebuild must not keep any of the
    // old drawing.
    SetHeight(12 + 13 * kPoints, 0.0f);
    surfaces[2].currentSurface = surfaces[0].currentSurface;
    for (std::int32_t i = 40; i < 45; ++i)
    {
        surfaces[i + 40 * kPoints].currentSurface = 3 + i % 5;
    }
    SetHeight(5 + 6 * kPoints, 60.0f);
    SetHeight(40 + 41 * kPoints, -30.0f);
    SetHeight(30 + 30 * kPoints, 45.0f);
    terrain->InvalidateRefinedHeights(changed);
    changed.clear();
    for (const bool deepSea : {false, true})
    {
        SCOPED_TRACE(deepSea ? "deep sea on" : "deep sea off");
        if (deepSea)
        {
            viewer->SetDeepSeaEffect(true); // rebuilds with a third texture set
            ASSERT_EQ(viewer->GetTile(0)->GetModelData()->GetTextureSets(), 3u);
        }
        else
        {
            ASSERT_TRUE(viewer->Build());
        }
        EXPECT_EQ(viewer->GetRoot(), root);
        EXPECT_EQ(viewer->GetTile(0), tile);
        EXPECT_FALSE(viewer->IsCellDiagonalTurned(12 + 12 * kPoints));
        EXPECT_FALSE(root->GetAppCulled());
        const auto rebuilt = DrawnTiles(*viewer);
        viewer->Release();
        ASSERT_TRUE(viewer->Build());
        root = viewer->GetRoot();
        tile = viewer->GetTile(0);
        const auto fresh = DrawnTiles(*viewer);
        ASSERT_EQ(rebuilt.size(), fresh.size());
        for (std::size_t i = 0; i < fresh.size(); ++i)
        {
            EXPECT_TRUE(rebuilt[i].values == fresh[i].values) << "tile " << i;
            EXPECT_EQ(rebuilt[i].triangles, fresh[i].triangles) << "tile " << i;
            EXPECT_EQ(rebuilt[i].maps.size(), fresh[i].maps.size()) << "tile " << i;
        }
    }
}

TEST_F(GroundViewerTest, TileShadersAndTheirMapsFollowTheSetCount)
{
    const auto name = [](std::int32_t entry) { return CShaderSystem::GetShaderName(static_cast<EShader>(entry)); };
    ShaderFactoryStandIn factory({name(71), name(72), name(127), "SkirtStandard"});
    ASSERT_TRUE(SHADERSYSTEM()->Initialize({}));
    ASSERT_TRUE(viewer->Initialize(1, false));
    NiTriShape* tile = viewer->GetTile(0);
    EXPECT_EQ(tile->GetShader(), factory.Shader(name(71))) << "one surface, one set";

    // Four surfaces: two sets, the second padded up to its third surface.
    Grid<SurfaceData>& surfaces = terrain->GetGroundGrid().Surfaces();
    const std::int32_t plain = surfaces[0].currentSurface;
    surfaces[2].currentSurface = plain + 1;
    surfaces[3].currentSurface = plain + 2;
    surfaces[4].currentSurface = plain + 3;
    ASSERT_TRUE(viewer->RefreshTileSurfaces(0));
    EXPECT_EQ(tile->GetShader(), factory.Shader(name(72)));
    NiTexturingProperty* property = viewer->GetTileProperty(0);
    const auto hasMap = [&](std::uint32_t index) { return property->GetShaderMapAt(index) != nullptr; };
    EXPECT_TRUE(hasMap(1));
    EXPECT_TRUE(hasMap(2)) << "the second blend map";
    EXPECT_TRUE(hasMap(16));
    EXPECT_TRUE(hasMap(17));
    EXPECT_FALSE(hasMap(18)) << "no padding past the last set";
    EXPECT_EQ(property->GetShaderMapAt(2)->m_spTexture, viewer->GetBlendMaps(0)[1]);
    for (std::uint32_t index = GroundViewer::kMapNormalFallback; index < 86; ++index)
    {
        ASSERT_FALSE(hasMap(index)) << "normal mapping is off: " << index;
    }

    // Shadow-map generation draws every tile with its one shader and switches back.
    EXPECT_TRUE(viewer->SetShadowGenerationMode(true));
    for (std::int32_t i = 0; i < viewer->GetTileCount(); ++i)
    {
        EXPECT_EQ(viewer->GetTile(i)->GetShader(), factory.Shader(name(127))) << i;
    }
    EXPECT_TRUE(viewer->SetShadowGenerationMode(false));
    EXPECT_EQ(tile->GetShader(), factory.Shader(name(72)));
    EXPECT_EQ(viewer->GetTile(1)->GetShader(), factory.Shader(name(71)));
    viewer->Release();
    DeleteSingleton<CShaderSystem>();
}

TEST_F(GroundViewerTest, TilesSampleTheShadowMapWhileTheyReceiveShadows)
{
    const auto shadowMaps = [&]
    {
        std::set<NiTexture*> maps;
        for (std::int32_t i = 0; i < viewer->GetTileCount(); ++i)
        {
            const NiTexturingProperty::ShaderMap* map = viewer->GetTileProperty(i)->GetShaderMapAt(0);
            maps.insert(map ? static_cast<NiTexture*>(map->m_spTexture) : nullptr);
        }
        return maps;
    };
    // Shaders to attach, so that a surface refresh writes the tile's maps.
    const auto name = [](std::int32_t entry) { return CShaderSystem::GetShaderName(static_cast<EShader>(entry)); };
    ShaderFactoryStandIn factory({name(71), name(127), "SkirtStandard"});
    ASSERT_TRUE(SHADERSYSTEM()->Initialize({}));
    // Shared texture 1, what a tile samples without a shadow map.
    ASSERT_TRUE(GRAPHICDATA()->Initialize(false));
    ASSERT_TRUE(viewer->Initialize(1, false));
    const std::set<NiTexture*> none = shadowMaps();
    ASSERT_EQ(none, std::set<NiTexture*>{GRAPHICDATA()->GetTexturingProperty(1)});
    ASSERT_EQ(none.size(), 1u);

    // Shadow mapping makes its map after the ground was built: the next update hands it out.
    NiPointer<NiTexture> first = new NiSourceTexture();
    SHADOWMAPPING()->mapTexture = first;
    viewer->Update(nullptr);
    EXPECT_EQ(shadowMaps(), std::set<NiTexture*>{first});
    // A tile's surface refresh keeps it, and so does a rebuild.
    ASSERT_TRUE(viewer->RefreshTileSurfaces(0));
    EXPECT_EQ(shadowMaps(), std::set<NiTexture*>{first});
    ASSERT_TRUE(viewer->Build());
    EXPECT_EQ(shadowMaps(), std::set<NiTexture*>{first});

    // A map remade at another size replaces the old one.
    NiPointer<NiTexture> second = new NiSourceTexture();
    SHADOWMAPPING()->mapTexture = second;
    viewer->Update(nullptr);
    EXPECT_EQ(shadowMaps(), std::set<NiTexture*>{second});

    // A tile refreshed while the ground is drawn into the shadow map gets no map meanwhile, and
    // takes the map again at the first update after.
    ASSERT_TRUE(viewer->SetShadowGenerationMode(true));
    ASSERT_TRUE(viewer->RefreshTileSurfaces(0));
    EXPECT_EQ(viewer->GetTileProperty(0)->GetShaderMapAt(0)->m_spTexture, *none.begin());
    ASSERT_TRUE(viewer->SetShadowGenerationMode(false));
    viewer->Update(nullptr);
    EXPECT_EQ(shadowMaps(), std::set<NiTexture*>{second});

    // Shadows off, or shadow mapping released: the tiles no longer sample a map nobody draws.
    viewer->receiveShadows = false;
    viewer->Update(nullptr);
    EXPECT_EQ(shadowMaps(), none);
    viewer->receiveShadows = true;
    viewer->Update(nullptr);
    EXPECT_EQ(shadowMaps(), std::set<NiTexture*>{second});
    SHADOWMAPPING()->mapTexture = nullptr;
    viewer->Update(nullptr);
    EXPECT_EQ(shadowMaps(), none);
    viewer->Release();
    DeleteSingleton<CShaderSystem>();
    DeleteSingleton<GraphicData>();
}

TEST_F(GroundViewerTest, SwitchingNormalMappingOnGivesTheTilesTheirNormalMaps)
{
    ASSERT_TRUE(viewer->Initialize(1, false));
    const auto normalFallback = [&](std::int32_t tile)
    {
        NiTexturingProperty* property = viewer->GetTileProperty(tile);
        return property && property->GetShaderMapCount() > GroundViewer::kMapSnowNormal
                   ? property->GetShaderMapAt(GroundViewer::kMapNormalFallback)
                   : nullptr;
    };
    EXPECT_EQ(normalFallback(0), nullptr);
    viewer->SetNormalMapping(true);
    EXPECT_TRUE(viewer->normalMapping);
    EXPECT_TRUE(viewer->IsBuilt());
    for (std::int32_t i = 0; i < viewer->GetTileCount(); ++i)
    {
        EXPECT_NE(normalFallback(i), nullptr) << i;
    }
    // The same switch again changes nothing.
    NiTriShape* before = viewer->GetTile(0);
    viewer->SetNormalMapping(true);
    EXPECT_EQ(viewer->GetTile(0), before);
}

TEST(GroundViewerPixels, PackBlendPixelNormalisesTheWeights)
{
    const PixelFormat& format = PixelFormat::STD_RGBA32;
    const auto channel = [&](std::uint32_t pixel, int c) { return (pixel >> format.GetChannelShift(c)) & 0xFF; };
    const std::uint32_t half = GroundViewer::PackBlendPixel(format, 1.0f, 1.0f, 0.0f, 0.0f);
    EXPECT_EQ(channel(half, 0), 127u);
    EXPECT_EQ(channel(half, 1), 127u);
    EXPECT_EQ(channel(half, 2), 0u);
    const std::uint32_t none = GroundViewer::PackBlendPixel(format, 0.0f, 0.0f, 0.0f, 1.0f);
    EXPECT_EQ(channel(none, 3), 255u);
    EXPECT_EQ(channel(none, 0), 0u);
}
