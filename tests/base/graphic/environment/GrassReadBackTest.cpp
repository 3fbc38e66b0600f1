// Both grass renderers drawn through the bundled grass effects on a headless renderer and read
// back: the blades cover the ground in front of the camera, and cells that grass-hiding objects
// block stay bare.
#include "BundledShadersFixture.h"
#include "FixtureTerrain.h"
#include "base/graphic/data/GraphicData.h"
#include "base/graphic/environment/GrassAlphaRenderer.h"
#include "base/graphic/environment/GrassNodeRenderer.h"
#include "base/terrain/SurfaceData.h"
#include "base/terrain/TerrainImpl.h"
#include "base/utils/Singleton.h"
#include "engine/main/math/Matrix3x3.h"
#include "engine/main/scene/NiCamera.h"

#include <memory>

namespace
{
constexpr float kReadBackCell = 200.0f;
constexpr std::int32_t kReadBackPoints = 17;
constexpr std::uint32_t kReadBackSky = 0xFF0000FFu; // the cleared background, blue

class GrassReadBackTest : public BundledShadersTest
{
protected:
    void SetUp() override
    {
        BundledShadersTest::SetUp();
        terrain = testsupport::MakeFixtureTerrain(1, kReadBackPoints, kReadBackCell);
        ASSERT_NE(terrain, nullptr);
        Grid<SurfaceData>& surfaces = terrain->GetGroundGrid().Surfaces();
        for (std::int32_t i = 0; i < surfaces.Count(); ++i)
        {
            surfaces[i].baseSurface = surfaces[i].currentSurface = 0;
        }
    }
    void TearDown() override
    {
        testsupport::DropFixtureTerrain();
        // The graphic data goes before the base fixture is torn down, in the reverse order of
        // their creation.
        DeleteSingleton<GraphicData>();
        BundledShadersTest::TearDown();
    }

    // The shared settings without a data store; the atlas is the graphic data's opaque white.
    NiTexture* Prepare(GrassRenderer& grass)
    {
        grass.density = 4;
        grass.repeats = 2;
        grass.height = 70;
        grass.variation = 60.0f;
        grass.hideDistance = 3000.0f;
        grass.farDistance = 2200.0f;
        grass.fullTileSize = 2;
        // The tables have one row, for surface 0, which SetUp gave to the whole terrain.
        grass.surfaceDecalIndex = {0};
        grass.decayEnabled = {true};
        // The order follows PrepareShared: settings and surface tables first, then atlas size,
        // variants and blocker counts.
        grass.SetAtlasSize(2, 2);
        grass.DrawVariants();
        grass.ResetCellBlockers(static_cast<std::uint32_t>(kReadBackPoints * kReadBackPoints));
        // An ASSERT is not possible here, as it returns without a value and this function returns
        // the texture.
        EXPECT_TRUE(GRAPHICDATA()->Initialize(false));
        return GRAPHICDATA()->GetTexturingProperty(2);
    }

    // A camera low over the west edge of the park, looking east and a little down.
    NiPointer<NiCamera> Camera() const
    {
        NiPointer<NiCamera> camera = new NiCamera;
        // A slope of 0.15 tilts the view about 8.5 degrees down; from 160 units up its middle
        // meets ground at height 0 about 1070 units ahead, well inside the far distance.
        NiPoint3 ahead(1.0f, 0.0f, -0.15f);
        Point3Unitize(ahead);
        NiPoint3 right = ahead.Cross(NiPoint3(0.0f, 0.0f, 1.0f));
        // The tilted view direction is not perpendicular to the z axis, so the cross product is a
        // little shorter than 1 and needs scaling. The up vector below comes from two
        // perpendicular unit vectors and needs none.
        Point3Unitize(right);
        Matrix3x3 rotate;
        rotate.SetColumns(ahead, right.Cross(ahead), right);
        camera->SetRotate(rotate);
        camera->SetTranslate(NiPoint3(100.0f, 8.5f * kReadBackCell, 160.0f));
        // The ratio of 0.5 to 0.375 is 4 : 3, the shape of the 64 x 48 picture the tests count on.
        camera->SetViewFrustum(Frustum(-0.5f, 0.5f, 0.375f, -0.375f, 1.0f, 100000.0f, false));
        camera->UpdateTree(0.0f);
        camera->SetRenderer(m_spRenderer);
        return camera;
    }

    // Pixels that are not the background after one frame of the renderer.
    int CoveredPixels(GrassRenderer& grass)
    {
        NiPointer<NiCamera> camera = Camera();
        // Update has to run before Render, since it puts the blades for this camera into the
        // vertex data. The same camera is then loaded into the renderer, so what is chosen and
        // what is drawn agree.
        EXPECT_TRUE(grass.Update(camera, 1.0f));
        IDirect3DDevice9* device = Device();
        device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, kReadBackSky, 1.0f, 0);
        m_spRenderer->OpenFrame();
        m_spRenderer->LoadCameraSetup(camera->GetWorldLocation(), camera->GetWorldDirection(),
                                      camera->GetWorldUpVector(), camera->GetWorldRightVector(),
                                      camera->GetViewFrustum(), ViewportRect{}, nullptr);
        grass.Render(m_spRenderer, false);
        m_spRenderer->CloseFrame();
        std::uint32_t width = 0;
        std::uint32_t height = 0;
        const std::vector<std::uint32_t> pixels = ReadBackBuffer(device, width, height);
        int covered = 0;
        for (const std::uint32_t pixel : pixels)
        {
            // The alpha byte is masked off on both sides, so only a difference in colour counts as
            // covered.
            covered += (pixel & 0xFFFFFFu) != (kReadBackSky & 0xFFFFFFu) ? 1 : 0;
        }
        return covered;
    }

    void BlockEveryCell(GrassRenderer& grass)
    {
        for (std::int32_t& count : grass.cellBlockers)
        {
            count = 1;
        }
        // The counters are changed behind the renderer's back; without this report the blades
        // built for the previous frame would be drawn again.
        grass.OnGroundChanged(GrassRenderer::kChangeBlockers, {});
    }

    // Not owned through this pointer; DropFixtureTerrain in TearDown releases the terrain.
    TerrainImpl* terrain = nullptr;
};

TEST_F(GrassReadBackTest, NodeGrassIsDrawnAndVanishesFromBlockedCells)
{
    // Without a graphics context the renderer is null, and the skip leaves the test before
    // anything uses it.
    if (!m_spRenderer)
    {
        GTEST_SKIP() << "no OpenGL 3.3 context";
    }
    ASSERT_TRUE(LoadBundledShaders());
    GrassNodeRenderer grass;
    NiTexture* atlas = Prepare(grass);
    ASSERT_TRUE(grass.BuildNodes(atlas));
    const int grown = CoveredPixels(grass);
    // 64 * 48 / 20 is 153 in whole numbers, so more than about 5 percent of the picture has to be
    // grass.
    EXPECT_GT(grown, 64 * 48 / 20) << "blades in front of the camera";
    BlockEveryCell(grass);
    // Exactly zero also shows that the pixels counted before came from the blades, as nothing else
    // is drawn over the background.
    EXPECT_EQ(CoveredPixels(grass), 0);
}

TEST_F(GrassReadBackTest, AlphaBlendedGrassIsDrawnAndVanishesFromBlockedCells)
{
    if (!m_spRenderer)
    {
        GTEST_SKIP() << "no OpenGL 3.3 context";
    }
    ASSERT_TRUE(LoadBundledShaders());
    GrassAlphaRenderer grass;
    NiTexture* atlas = Prepare(grass);
    // This renderer is given the number of cells, 17 * 17 = 289, in place of a node layout; the
    // drawing and blocking steps are the same as for the nodes.
    ASSERT_TRUE(grass.BuildBlades(static_cast<std::uint32_t>(kReadBackPoints * kReadBackPoints), atlas));
    const int grown = CoveredPixels(grass);
    EXPECT_GT(grown, 64 * 48 / 20) << "blades in front of the camera";
    BlockEveryCell(grass);
    EXPECT_EQ(CoveredPixels(grass), 0);
}
} // namespace
