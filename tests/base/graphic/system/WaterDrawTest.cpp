// The water's share of a frame: the water surface's textures and placement, the water constants
// (underwater values, the mirror camera's view), the depth map beside the scene and in its own
// pass, the refraction copy and the render thread's scene pass.
#include "DX9RendererFixture.h"
#include "GraphicSystemFixture.h"
#include "OverlayTestSupport.h"
#include "ShaderConstantProbe.h"

#include "base/Application/ApplicationHooks.h"
#include "base/Application/GraphicConfig.h"
#include "base/GameObject/GameObject.h"
#include "base/graphic/data/GraphicData.h"
#include "base/graphic/effects/MirrorWater.h"
#include "base/graphic/effects/PostProcessing.h"
#include "base/graphic/effects/ShadowMapping.h"
#include "base/graphic/effects/SplitAlphaAccumulator.h"
#include "base/graphic/effects/WaterSurface.h"
#include "base/graphic/environment/ExteriorAreaImpl.h"
#include "base/graphic/environment/GroundViewer.h"
#include "base/graphic/environment/WeatherSystemImpl.h"
#include "base/graphic/focus/CFocusSystemImpl.h"
#include "base/graphic/lights/LightSystemImpl.h"
#include "base/graphic/objects/GraphicObject.h"
#include "base/graphic/shell/GraphicShellSteps.h"
#include "base/graphic/system/DepthMapImpl.h"
#include "base/graphic/system/GraphicSystemImpl.h"
#include "base/graphic/system/SceneFrameSteps.h"
#include "base/terrain/TerrainImpl.h"
#include "base/utils/Singleton.h"
#include "engine/main/geometry/NiGeometry.h"
#include "engine/main/geometry/NiTriStrips.h"
#include "engine/main/geometry/NiTriStripsData.h"
#include "engine/main/math/EngineMath.h"
#include "engine/main/scene/NiCamera.h"
#include "engine/main/scene/NiTexturingProperty.h"
#include "engine/renderer/shaders/NiD3DShaderFactory.h"
#include "engine/renderer/targets/NiDX9ImplicitRenderTarget.h"
#include "engine/renderer/targets/NiDX9RenderTarget.h"
#include "engine/renderer/textures/NiDX9TextureData.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace
{
// What comes back is used as a texture, so tests compare its pointer with what the water's maps
// hold. Indices 0, 1 and 3 serve below as scene, depth and shadow textures; index 2 is what the
// water shows before anything was reflected.
NiTexture* Builtin(std::uint32_t index)
{
    return GRAPHICDATA()->GetTexturingProperty(index);
}

// The lookup by property type makes the downcast valid. A geometry without a texturing property
// gives null, which the callers below check for.
const NiTexturingProperty* TexturingOf(const NiGeometry& geometry)
{
    return static_cast<const NiTexturingProperty*>(geometry.FindPropertyOfType(NiProperty::TEXTURING));
}

// Null covers three states alike: no texturing property, no base map, or a base map without a
// texture. A test expecting null therefore does not tell which of them holds.
NiTexture* BaseTexture(const NiGeometry& geometry)
{
    const NiTexturingProperty* texturing = TexturingOf(geometry);
    const NiTexturingProperty::Map* base = texturing ? texturing->GetBaseMap() : nullptr;
    return base ? static_cast<NiTexture*>(base->m_spTexture) : nullptr;
}

// Follows the same null rule as BaseTexture; the index is one of the WaterSurface map constants.
NiTexture* ShaderMapTexture(const NiGeometry& geometry, std::uint32_t index)
{
    const NiTexturingProperty* texturing = TexturingOf(geometry);
    const NiTexturingProperty::ShaderMap* map = texturing ? texturing->GetShaderMapAt(index) : nullptr;
    return map ? static_cast<NiTexture*>(map->m_spTexture) : nullptr;
}

// The graphic system ready to draw with a recording renderer, a water surface and the water's
// shader constants declared.
class WaterDrawTest : public GraphicSystemFixture, protected ShaderConstantProbe
{
protected:
    // The base fixture runs first because the lines after it fill in members of system.
    void SetUp() override
    {
        GraphicSystemFixture::SetUp();
        MakeFactory();
        // The numbers are sizes in bytes: 4 for a single value, 64 for a matrix of sixteen floats.
        // The tests read them back as one value or sixteen.
        Declare({{"WaterAlpha", 4}, {"EW_CULL_MODE", 4}, {"matWorldViewWater", 64}, {"matBump", 64}});
        m_renderer = new RecordingRenderer(64, 64);
        NiRenderer::SetCurrent(m_renderer);
        m_camera = MakeCameraAlongZ(Frustum(-1.0f, 1.0f, 1.0f, -1.0f, 1.0f, 100000.0f, false));
        m_camera->SetRenderer(m_renderer);
        // The flag is raised by hand rather than by starting the system up, so the accumulator and
        // the water surface have to be put in place here as well.
        system->initialized = true;
        system->alphaAccumulator = new SplitAlphaAccumulator;
        system->waterSurface = std::make_unique<WaterSurface>();
        ASSERT_TRUE(system->waterSurface->Initialize());
        // These limits are static to NiCamera and would outlast a test that changed them, so they
        // are kept here for TearDown to put back.
        m_minNear = NiCamera::GetMinNearPlaneDistance();
        m_maxRatio = NiCamera::GetMaxFarNearRatio();
    }
    void TearDown() override
    {
        system->initialized = false;
        // m_renderer is a fixture member and lives on after TearDown, so it has to let go of the
        // accumulator here.
        m_renderer->SetAccumulator(nullptr);
        ReleaseConstants();
        NiCamera::SetMinNearPlaneDistance(m_minNear);
        NiCamera::SetMaxFarNearRatio(m_maxRatio);
        DeleteSingleton<CWeatherSystemImpl>();
        GraphicSystemFixture::TearDown();
        // Cleared only after the base fixture is done, so a current renderer still exists while
        // that tears down.
        NiRenderer::SetCurrent(nullptr);
    }

    // Looks the grid up through the surface held at that moment. A test that replaces waterSurface
    // must call this again instead of keeping the reference.
    NiTriStrips& Grid() { return *system->waterSurface->GetGrid(); }

    NiPointer<RecordingRenderer> m_renderer;
    NiPointer<NiCamera> m_camera;
    float m_minNear = 0.0f;
    float m_maxRatio = 0.0f;
};

// Runs Render with five combinations of input and checks which texture lands in which map, by
// pointer identity, and where the water geometry ends up.
TEST_F(WaterDrawTest, TexturesGoToTheirStagesAndTheWaterLiesWhereTheRecordSays)
{
    GraphicObject* mirror = Shown(MakeObject(L"thing", L"model"));
    ASSERT_NE(mirror, nullptr);
    NiTexture* scene = Builtin(0);
    NiTexture* depth = Builtin(1);
    NiTexture* shadow = Builtin(3);
    ASSERT_TRUE(scene && depth && shadow);
    struct Case
    {
        const char* label;
        // When false, Render gets a null record, so there is no scene texture, no placement and no
        // water constants.
        bool record;
        bool depth;
        bool shadow;
        // When true, the water is drawn with the shapes of the mirror object instead of the grid.
        bool ownGeometry;
    };
    for (const Case& c : {Case{"no record", false, false, false, false}, Case{"scene only", true, false, false, false},
                          Case{"with depth", true, true, false, false}, Case{"with shadow", true, false, true, false},
                          Case{"own geometry", true, true, true, true}})
    {
        // Each case needs a new surface because Render leaves textures and vertex positions in it.
        // With a shared one, the last case would find the grid at height 42 from the case before,
        // not at 0.
        system->waterSurface = std::make_unique<WaterSurface>();
        ASSERT_TRUE(system->waterSurface->Initialize());
        system->waterSurface->SetMirrorObject(c.ownGeometry ? mirror : nullptr);
        // The shadow texture reaches the water through the shadow mapping singleton, not through
        // the record, so it has to be set or cleared for every case.
        SHADOWMAPPING()->mapTexture = c.shadow ? shadow : nullptr;
        // Height starts at 0, so finding 42 after Render proves that it came from the record,
        // while x must still be 3.
        mirror->root->SetTranslate(NiPoint3(3.0f, 4.0f, 0.0f));
        mirror->root->UpdateTree(0.0f);
        // Drops the events of earlier cases, so the triangle count below speaks for this Render
        // alone.
        m_renderer->m_kEvents.clear();

        GraphicSystemImpl::SceneTextureRecord record;
        record.sceneTexture = scene;
        record.depthTexture = c.depth ? depth : nullptr;
        record.placement = 42.0f;
        // Centre 500 with extent 1000 spans 0 to 1000: the extent is the full width, not half of
        // it. Taking 15 off each side gives the corners 15 and 985 expected below.
        record.centreX = 500.0f;
        record.centreY = 500.0f;
        record.extentX = 1000.0f;
        record.extentY = 1000.0f;
        system->Render(nullptr, m_camera, c.record ? &record : nullptr);

        const std::vector<NiGeometry*> drawn = system->waterSurface->GetDrawnGeometries();
        // An empty list would skip the loop below and let the case pass without checking a single
        // texture.
        ASSERT_FALSE(drawn.empty()) << c.label;
        for (NiGeometry* geometry : drawn)
        {
            EXPECT_EQ(BaseTexture(*geometry), c.record ? scene : nullptr) << c.label;
            EXPECT_EQ(ShaderMapTexture(*geometry, WaterSurface::kDepthMap), c.depth ? depth : nullptr) << c.label;
            EXPECT_EQ(ShaderMapTexture(*geometry, WaterSurface::kShadowMap), c.shadow ? shadow : nullptr) << c.label;
            if (!c.ownGeometry)
            {
                EXPECT_NE(ShaderMapTexture(*geometry, WaterSurface::kNoiseMap), nullptr) << c.label;
            }
            // No normal-map layers are bundled: their maps stay empty.
            EXPECT_EQ(ShaderMapTexture(*geometry, WaterSurface::kNormalLayer0Map), nullptr) << c.label;
        }
        if (c.ownGeometry)
        {
            // The mirror object keeps x and y and takes the water's height; its shapes are drawn.
            EXPECT_EQ(mirror->root->GetTranslate().x, 3.0f);
            EXPECT_EQ(mirror->root->GetTranslate().z, 42.0f);
            EXPECT_GT(m_renderer->Count("triangles"), 0u);
            EXPECT_EQ(Grid().GetModelData()->GetVertices()[0].z, 0.0f) << "the grid stays where it was";
        }
        else if (c.record)
        {
            // The grid covers the area less 15 units on every side, at the water's height.
            const NiPoint3* vertices = Grid().GetModelData()->GetVertices();
            // With 16 vertices a side this is index 255, the corner diagonally opposite vertex 0.
            // The two corners together pin both the position and the size of the grid.
            const std::uint32_t last = WaterSurface::kGridSide * WaterSurface::kGridSide - 1;
            EXPECT_FLOAT_EQ(vertices[0].x, 15.0f) << c.label;
            EXPECT_FLOAT_EQ(vertices[0].y, 15.0f) << c.label;
            EXPECT_FLOAT_EQ(vertices[last].x, 985.0f) << c.label;
            EXPECT_FLOAT_EQ(vertices[last].y, 985.0f) << c.label;
            EXPECT_FLOAT_EQ(vertices[last].z, 42.0f) << c.label;
        }
        // The case without a record runs first, so no earlier draw in this test can have left a
        // matBump value that would hide a missing or unwanted write.
        EXPECT_EQ(Floats("matBump").empty(), !c.record) << c.label << ": the water constants go with the draw";
    }
    // The singleton outlives this test, so the texture must not stay behind for the next one.
    SHADOWMAPPING()->mapTexture = nullptr;
}

TEST_F(WaterDrawTest, TheGridIsOneStripOverSixteenBySixteenVertices)
{
    const auto* data = static_cast<const NiTriStripsData*>(Grid().GetModelData());
    ASSERT_EQ(data->GetStripCount(), 1u);
    // Sixteen rows make 15 bands of 2 * 16 = 32 indices, which is 480. The 14 joins between bands
    // add 2 each, 28 more, for 508.
    ASSERT_EQ(data->GetIndexTotal(), 508u);
    const std::uint16_t* indices = data->GetStripLists();
    // Equality with 255, the last of 16 * 16 vertices, also shows that the far corner is really
    // used.
    EXPECT_EQ(*std::max_element(indices, indices + 508), 255u) << "no index past the grid";
    // Rows are joined by a degenerate pair: the end of one row, the start of the row after next.
    EXPECT_EQ(indices[0], 16u);
    EXPECT_EQ(indices[1], 0u);
    // The first band fills indices 0 to 31 and ends on vertex 15. Repeating 15 and then naming 32,
    // where the next band starts, yields triangles without area. Two extra indices also keep the
    // strip's parity, so the next band keeps its winding.
    EXPECT_EQ(indices[32], 15u);
    EXPECT_EQ(indices[33], 32u);
}

// A positive cameraWaterDepth means the camera is under the surface. Alpha, cull mode and the
// surface's own flag must switch together, and a depth of exactly 0 still counts as above.
TEST_F(WaterDrawTest, UnderTheWaterTheConstantsTakeTheUnderwaterValues)
{
    GraphicSystemImpl::SceneTextureRecord record;
    record.sceneTexture = Builtin(0);
    const WaterSurfaceSettings& settings = system->waterSurface->settings;
    struct Case
    {
        float depth;
        float alpha;
        std::int32_t cull;
    };
    for (const Case& c :
         {Case{10.0f, settings.underwaterAlpha, 3}, Case{-10.0f, settings.alpha, 2}, Case{0.0f, settings.alpha, 2}})
    {
        // Set directly on the system, so no camera has to be moved for Render to see the new side
        // of the water.
        system->cameraWaterDepth = c.depth;
        system->Render(nullptr, m_camera, &record);
        const std::vector<float> alpha = Floats("WaterAlpha");
        ASSERT_EQ(alpha.size(), 1u) << c.depth;
        EXPECT_FLOAT_EQ(alpha[0], c.alpha) << c.depth;
        EXPECT_EQ(Int("EW_CULL_MODE"), c.cull) << c.depth;
        EXPECT_EQ(system->waterSurface->cullFromAbove, c.depth <= 0.0f) << c.depth;
    }
    EXPECT_NE(settings.alpha, settings.underwaterAlpha) << "the cases must tell the two apart";
}

TEST_F(WaterDrawTest, TheMirrorCameraGivesTheWaterItsViewMatrix)
{
    GraphicSystemImpl::SceneTextureRecord record;
    record.sceneTexture = Builtin(0);
    system->Render(nullptr, m_camera, &record);
    EXPECT_TRUE(Floats("matWorldViewWater").empty()) << "no mirror camera, no matrix";

    MirrorWater* mirror = MIRRORWATER();
    ASSERT_TRUE(mirror->Initialize(256));
    // The arguments are the plane's normal and a point on it, which puts the water level at z = 5
    // for all the reflections below.
    mirror->SetWaterPlane(NiPoint3(0.0f, 0.0f, 1.0f), NiPoint3(0.0f, 0.0f, 5.0f));
    EXPECT_FLOAT_EQ(mirror->clipPlane[3], -5.0f) << "the plane through (x, y, -z)";

    NiPointer<NiCamera> master = MakeCameraAlongZ(Frustum(-1.0f, 1.0f, 1.0f, -1.0f, 1.0f, 1000.0f, false));
    master->SetTranslate(NiPoint3(10.0f, 20.0f, 50.0f));
    // Moving the camera changes its local transform only; the world position that the reflection
    // starts from is refreshed by this update.
    master->UpdateTree(0.0f);
    GameObjectPtr view = MakeObject(L"view", L"camera", false);
    // A tilt of a quarter turn cancels the reflection's own quarter turn: the camera's axes are
    // the world's (looking along +x, +y up, +z right).
    view->AddVec3("rotation", NiPoint3(EngineMathConstants::HalfPi, 0.0f, 0.0f));
    view->AddVec3("heading", NiPoint3());
    view->AddFloat("nearplane", 1.0f);
    view->AddFloat("farplane", 1000.0f);
    // Zoom divides the half-width of the view: 1 / 2 gives the right edge of 0.5 checked below.
    view->AddFloat("zoom", 2.0f);
    // Reflection keeps x and y and turns the height h into 2 * 5 - h, so 50 becomes -40.
    mirror->UpdateCamera(*master, *view);
    EXPECT_TRUE(mirror->cameraAbove);
    const NiPoint3& mirrored = mirror->GetCamera()->GetWorldLocation();
    EXPECT_FLOAT_EQ(mirrored.x, 10.0f);
    EXPECT_FLOAT_EQ(mirrored.y, 20.0f);
    EXPECT_FLOAT_EQ(mirrored.z, -40.0f) << "45 above the water becomes 45 below it";
    EXPECT_FLOAT_EQ(mirror->GetCamera()->GetViewFrustum().m_fRight, 0.5f) << "1 / ZOOM";

    system->Render(nullptr, m_camera, &record);
    // The view's rows (right, up, direction) with -(axis . location) in the last column.
    const std::vector<float> expected = {0.0f, 0.0f, 1.0f, 40.0f,  0.0f, 1.0f, 0.0f, -20.0f,
                                         1.0f, 0.0f, 0.0f, -10.0f, 0.0f, 0.0f, 0.0f, 1.0f};
    const std::vector<float> matrix = Floats("matWorldViewWater");
    ASSERT_EQ(matrix.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i)
    {
        // A tolerance is needed because a float quarter turn has no exact zero cosine, so tiny
        // remainders are left where the expected matrix has 0.
        EXPECT_NEAR(matrix[i], expected[i], 1e-5f) << "element " << i;
    }

    // A camera exactly on the water counts as above; below it, the mirror image is above.
    master->SetTranslate(NiPoint3(0.0f, 0.0f, 5.0f));
    master->UpdateTree(0.0f);
    mirror->UpdateCamera(*master, *view);
    EXPECT_TRUE(mirror->cameraAbove);
    master->SetTranslate(NiPoint3(0.0f, 0.0f, 1.0f));
    master->UpdateTree(0.0f);
    Vec3f* rotation = view->Vec3AtByName("rotation");
    ASSERT_NE(rotation, nullptr);
    // Written through the pointer into the object's own value, so the next UpdateCamera reads it.
    // Sine and cosine of NaN are NaN and would otherwise spread through the camera's axes into the
    // matrix.
    rotation->x = std::nanf("");
    mirror->UpdateCamera(*master, *view);
    EXPECT_FALSE(mirror->cameraAbove);
    // The same reflection from below: 2 * 5 - 1 = 9.
    EXPECT_FLOAT_EQ(mirror->GetCamera()->GetWorldLocation().z, 9.0f);
    EXPECT_FALSE(std::isnan(mirror->GetCamera()->GetWorldDirection().x)) << "a NaN angle counts as 0";
}

TEST_F(WaterDrawTest, TheSceneHookDrawsTheSceneWithTheWaterParameters)
{
    // Remembers whether a terrain was there before the test. Only without one can the missing
    // water area be checked, and only a terrain made here may be deleted at the end.
    const bool hadTerrain = SingletonExists<TerrainImpl>();
    ApplicationHooks hooks;
    AddGraphicShellHooks(hooks);
    ASSERT_NE(hooks.renderFrame.drawScene, nullptr);

    // Water unavailable: the scene is drawn (its frame reopened), the water has no record.
    hooks.renderFrame.drawScene(*m_renderer, *m_camera, false);
    EXPECT_EQ(BaseTexture(Grid()), nullptr);
    EXPECT_GE(m_renderer->Count("close"), 1u);
    EXPECT_EQ(m_renderer->Kinds().back(), "open") << "the frame is open again on return";

    GraphicConfig* config = GRAPHICCONFIG();
    // Water needs both bits, supported and enabled, so the test sets the two together.
    config->supportedFeatures |= GraphicFeatureBit::Water;
    config->enabledFeatures |= GraphicFeatureBit::Water;
    MirrorWater* mirror = MIRRORWATER();
    ASSERT_TRUE(mirror->Initialize(256));
    // The level 7 is what the grid's height and the record's placement must show further down.
    mirror->SetWaterPlane(NiPoint3(0.0f, 0.0f, 1.0f), NiPoint3(0.0f, 0.0f, 7.0f));
    mirror->active = true;
    hooks.renderFrame.drawScene(*m_renderer, *m_camera, false);
    if (!hadTerrain)
    {
        EXPECT_EQ(BaseTexture(Grid()), nullptr) << "no terrain: no water area";
    }
    // The call is made for its side effect: the first access creates the terrain, and with it the
    // area the water is laid over.
    TERRAIN();
    hooks.renderFrame.drawScene(*m_renderer, *m_camera, false);
    // Nothing was reflected yet: the graphic data's stand-in texture, at the mirror's level.
    EXPECT_EQ(BaseTexture(Grid()), Builtin(2));
    EXPECT_FLOAT_EQ(Grid().GetModelData()->GetVertices()[0].z, 7.0f);

    GraphicSystemImpl::SceneTextureRecord record;
    // Called directly to look at the values behind the draw, which the hook does not hand out.
    FillWaterParameters(record);
    EXPECT_EQ(record.sceneTexture, Builtin(2));
    EXPECT_FLOAT_EQ(record.placement, 7.0f);
    EXPECT_GT(record.textureRepeat, 0.0f) << "a terrain without a grid still repeats once";
    mirror->active = false;
    // The same filled record goes in again, so the null texture and zero extent prove that values
    // of an earlier fill are wiped and not merely left alone.
    FillWaterParameters(record);
    EXPECT_EQ(record.sceneTexture, nullptr);
    EXPECT_EQ(record.extentX, 0.0f);
    if (!hadTerrain)
    {
        DeleteSingleton<TerrainImpl>();
    }
}

// The depth map and the post-processing copies on a headless Direct3D device.
class WaterTargetsTest : public DX9RendererTest
{
protected:
    // The singletons go before the base TearDown, so the depth map can still give up its target
    // while the device exists.
    void TearDown() override
    {
        // The test makes the surroundings the depth pass tells it runs.
        DeleteSingleton<GraphicSystemImpl>();
        DeleteSingleton<CExteriorAreaImpl>();
        DeleteSingleton<GroundViewer>();
        DeleteSingleton<CFocusSystemImpl>();
        DeleteSingleton<DepthMapImpl>();
        DX9RendererTest::TearDown();
        NiRenderer::SetCurrent(nullptr);
    }
    // Null if there is no texture, no Direct3D data behind it, or a cube or volume texture; the
    // type check is what makes the last cast valid. No reference is added, so callers must not
    // release the result.
    IDirect3DTexture9* D3DTextureOf(NiTexture* texture)
    {
        auto* data = texture ? dynamic_cast<NiDX9TextureData*>(texture->GetRendererData()) : nullptr;
        IDirect3DBaseTexture9* base = data ? data->Direct3DTexture() : nullptr;
        return base && base->GetType() == D3DRTYPE_TEXTURE ? static_cast<IDirect3DTexture9*>(base) : nullptr;
    }
};

// Follows the depth map through its life: no size, sized, bound as second colour target, drawn in
// its own pass, then lost and remade around a device reset.
TEST_F(WaterTargetsTest, TheDepthMapIsBoundBesideTheSceneAndDrawnInAPassOfItsOwn)
{
    DepthMapImpl* depthMap = DepthMap();
    EXPECT_FALSE(depthMap->Begin(m_spRenderer)) << "no size yet";
    ASSERT_TRUE(depthMap->Resize(64, 48));
    ASSERT_TRUE(depthMap->Begin(m_spRenderer));
    ASSERT_TRUE(depthMap->HasTarget());

    ASSERT_TRUE(depthMap->BindAsSecondTarget(m_spRenderer));
    EXPECT_NE(NiDX9RenderTarget::Bindings().m_apkColor[1], nullptr);
    depthMap->UnbindSecondTarget(m_spRenderer);
    EXPECT_EQ(NiDX9RenderTarget::Bindings().m_apkColor[1], nullptr);

    // Bound beside the scene it is cleared to the far end first: last frame's depth goes.
    const auto firstDepth = [&]
    {
        const std::vector<std::uint32_t> words = ReadTexture(D3DTextureOf(depthMap->GetTexture()));
        float value = -1.0f;
        if (!words.empty())
        {
            std::memcpy(&value, &words[0], 4);
        }
        return value;
    };
    IDirect3DTexture9* texture = D3DTextureOf(depthMap->GetTexture());
    ASSERT_NE(texture, nullptr);
    IDirect3DSurface9* surface = nullptr;
    ASSERT_EQ(texture->GetSurfaceLevel(0, &surface), D3D_OK);
    // Zero bits are the float 0.0, so the 1.0 found later can only come from ClearToFar. The
    // result is kept and checked after Release, because a failing ASSERT returns at once and would
    // leave the reference from GetSurfaceLevel behind.
    const HRESULT filled = m_spRenderer->GetD3DDevice()->ColorFill(surface, nullptr, 0x00000000u);
    surface->Release();
    ASSERT_EQ(filled, D3D_OK);
    EXPECT_FLOAT_EQ(firstDepth(), 0.0f);
    ASSERT_TRUE(depthMap->ClearToFar(m_spRenderer));
    EXPECT_FLOAT_EQ(firstDepth(), 1.0f);

    // Its own pass clears to the far end (1.0) and hands its texture to the record.
    NiPointer<NiCamera> camera = MakeCameraAlongZ(Frustum(-1.0f, 1.0f, 1.0f, -1.0f, 1.0f, 100.0f, false));
    camera->SetRenderer(m_spRenderer);
    GraphicSystemImpl::SceneTextureRecord record;
    // The pass runs on the render thread, which makes no system: without the surroundings it
    // tells of the pass, there is none.
    DeleteSingleton<CExteriorAreaImpl>();
    EXPECT_FALSE(depthMap->Draw(camera, &record));
    EXPECT_EQ(record.depthTexture, nullptr);
    // These four calls create the systems that the pass informs; the fixture's TearDown deletes
    // them again.
    EXTERIORAREA();
    GROUNDVIEWER();
    FOCUSSYSTEM();
    GRAPHICSYSTEM();
    ASSERT_TRUE(depthMap->Draw(camera, &record));
    EXPECT_EQ(record.depthTexture, depthMap->GetTexture());
    const std::vector<std::uint32_t> words = ReadTexture(D3DTextureOf(depthMap->GetTexture()));
    ASSERT_EQ(words.size(), 64u * 48u);
    float first = 0.0f;
    std::memcpy(&first, &words[0], 4);
    EXPECT_FLOAT_EQ(first, 1.0f);
    // The pass must put the default target back, or whatever is drawn next would land in the depth
    // map.
    EXPECT_EQ(m_spRenderer->GetCurrentRenderTarget(),
              static_cast<NiDX9RenderTarget*>(m_spRenderer->GetDefaultRenderTarget()));

    // A device reset takes the target; the next start makes it again.
    depthMap->ResetDeviceObjects(true);
    EXPECT_FALSE(depthMap->HasTarget());
    EXPECT_FALSE(depthMap->Begin(m_spRenderer));
    depthMap->ResetDeviceObjects(false);
    EXPECT_TRUE(depthMap->Begin(m_spRenderer));
}

TEST_F(WaterTargetsTest, TheRefractionCopyHoldsTheSceneDrawnSoFar)
{
    PostProcessing post;
    ASSERT_TRUE(post.PrepareSceneTargets(m_spRenderer));
    EXPECT_TRUE(post.HasSceneTargets());
    // Two targets of 64 by 48 texels at 4 bytes each, 24576 bytes together.
    EXPECT_EQ(post.GetTargetMemory(), 2u * 64u * 48u * 4u);

    m_spRenderer->StoreBackgroundColor(NiColor(1.0f, 0.0f, 0.0f));
    // The red clear stands for the scene drawn so far, a colour that is easy to recognise in the
    // copy.
    ASSERT_TRUE(m_spRenderer->ClearTargetRegion(nullptr, NiRenderer::CLEAR_BACKBUFFER | NiRenderer::CLEAR_ZBUFFER));
    m_spRenderer->OpenFrame();
    NiTexture* refraction = post.CopySceneToRefraction(m_spRenderer);
    m_spRenderer->CloseFrame();
    ASSERT_NE(refraction, nullptr);
    const std::vector<std::uint32_t> words = ReadTexture(D3DTextureOf(refraction));
    ASSERT_FALSE(words.empty());
    // The mask drops the alpha byte, leaving red in the third byte. Checking the first and the
    // last texel shows that the copy reaches across the whole target.
    EXPECT_EQ(words[0] & 0x00FFFFFFu, 0x00FF0000u);
    EXPECT_EQ(words.back() & 0x00FFFFFFu, 0x00FF0000u);

    post.ResetDeviceObjects(true);
    EXPECT_FALSE(post.HasSceneTargets());
    // After the release the copy must report null rather than hand out a texture that is gone.
    EXPECT_EQ(post.CopySceneToRefraction(m_spRenderer), nullptr);
    EXPECT_FALSE(post.PrepareSceneTargets(m_spRenderer)) << "nothing is made while the device is released";
}
} // namespace
