// The shadow map: the light camera's fit over the master camera's view, the map's texture and its
// retry size, the "graphicsettings" limits, the update interval, and device loss and reset.
#include "DX9RendererFixture.h"
#include "TempFolder.h"
#include "system/ShaderConstantProbe.h"

#include "base/GameObject/GameObjectHooks.h"
#include "base/GameObject/GameObjectPtr.h"
#include "base/data/DataImpl.h"
#include "base/data/DataStart.h"
#include "base/graphic/effects/ShadowMapping.h"
#include "base/graphic/lights/LightSystemImpl.h"
#include "base/terrain/TerrainImpl.h"
#include "base/utils/Singleton.h"
#include "engine/main/scene/NiCamera.h"
#include "engine/renderer/textures/NiDX9TextureData.h"
#include "platform/d3d9/D3D9Hooks.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace
{
// Tests the shadow map in two parts. The fit tests need no renderer: they set a master light and
// ground limits, fit the light camera to a known view and compare its position, axes and frustum
// with numbers worked out by hand. The other fixture makes the map on a Direct3D 9 device, where
// injected faults refuse sizes or formats and a forced loss drives the map through lost and
// restored states. Light, terrain, data store and map are singletons, so each fixture deletes
// those it uses to keep tests apart.
void ExpectNearPoint(const NiPoint3& actual, const NiPoint3& expected, float tolerance = 1e-3f)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// A camera at `eye` looking along `direction` (up toward `up`), frustum as given.
NiCamera* MakeMasterCamera(const NiPoint3& eye, const NiPoint3& direction, const Frustum& frustum,
                           const NiPoint3& up = NiPoint3(0.0f, 0.0f, 1.0f))
{
    // The camera is returned without a reference held on it, so the caller has to put it in an
    // NiPointer at once.
    auto* camera = new NiCamera;
    camera->SetTranslate(eye);
    // The look-at works from the world position, so the translation has to reach the world
    // transform first. The second update below does the same for the new rotation.
    camera->UpdateTree(0.0f);
    EXPECT_TRUE(camera->LookAtWorldPoint(eye + direction * 100.0f, up));
    camera->SetViewFrustum(frustum);
    camera->UpdateTree(0.0f);
    return camera;
}

// Fits a bare ShadowMapping, not the singleton, under a directional light that shines straight
// down. World z is then the depth axis of the light camera, which keeps the expected numbers easy
// to work out.
class ShadowLightFitTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        LIGHTSYSTEM()->masterKind = kMasterLightDirectional;
        LIGHTSYSTEM()->masterDirection = NiPoint3(0.0f, 0.0f, -1.0f);
        // No ground limit unless a test sets one.
        TERRAIN()->SetTerrainHeightLimits(-1e9f, 1e9f);
        // The map is never initialised here, so the test supplies the light camera that the fit
        // works on.
        m_map.lightCamera = new NiCamera;
    }
    void TearDown() override
    {
        // The light's kind and direction and the ground limits live in singletons and would
        // otherwise carry over into the next test.
        DeleteSingleton<LightSystemImpl>();
        DeleteSingleton<TerrainImpl>();
    }

    ShadowMapping m_map;
};

TEST_F(ShadowLightFitTest, ALightStraightDownLooksDownFromAboveTheHighestCorner)
{
    // Eye at 100 looking along x: far corners up to z = 100 + 0.5 x 2000 = 1100.
    NiPointer<NiCamera> master = MakeMasterCamera(NiPoint3(0.0f, 0.0f, 100.0f), NiPoint3(1.0f, 0.0f, 0.0f),
                                                  Frustum(-0.5f, 0.5f, 0.5f, -0.5f, 1.0f, 2000.0f, false));
    // The second argument is an empty object pointer, so the fit rests on the master camera's view
    // alone.
    m_map.FitLightCamera(master, GameObjectPtr());
    const NiCamera& light = *m_map.lightCamera;
    ExpectNearPoint(light.GetWorldDirection(), NiPoint3(0.0f, 0.0f, -1.0f));
    // X (the light camera's up) along y, Y (its right) along x.
    ExpectNearPoint(light.GetWorldUpVector(), NiPoint3(0.0f, 1.0f, 0.0f));
    ExpectNearPoint(light.GetWorldRightVector(), NiPoint3(1.0f, 0.0f, 0.0f));
    EXPECT_NEAR(light.GetWorldLocation().z, 1100.0f + 3001.0f, 0.01f);
    // Centre of the corners' box: x (1 + 2000) / 2, y 0.
    EXPECT_NEAR(light.GetWorldLocation().x, 1000.5f, 0.01f);
    EXPECT_NEAR(light.GetWorldLocation().y, 0.0f, 0.01f);
    const Frustum& frustum = light.GetViewFrustum();
    EXPECT_TRUE(frustum.m_bOrtho);
    // Half the box's extent along x: (2000 - 1) / 2 = 999.5.
    EXPECT_NEAR(frustum.m_fLeft, -999.5f, 0.01f);
    EXPECT_NEAR(frustum.m_fRight, 999.5f, 0.01f);
    // The far corners lie 0.5 x 2000 = 1000 to either side of the view line, so y runs from -1000
    // to 1000.
    EXPECT_NEAR(frustum.m_fTop, 1000.0f, 0.01f);
    EXPECT_NEAR(frustum.m_fBottom, -1000.0f, 0.01f);
    // From 1 in front of the camera down to the lowest corner (z = -900).
    EXPECT_NEAR(frustum.m_fNear, 1.0f, 1e-4f);
    // The light camera stands at 1100 + 3001 = 4101 and the lowest far corner at 100 - 1000 =
    // -900, which makes 5001 between them.
    EXPECT_NEAR(frustum.m_fFar, 1100.0f + 3001.0f + 900.0f, 0.01f);
    EXPECT_EQ(light.GetLODAdjust(), 1.0f);
}

TEST_F(ShadowLightFitTest, TheFarPlaneStopsAtTheShadowDistance)
{
    // Much nearer than the master camera's own far plane of 100000, so this distance decides where
    // the far corners lie.
    m_map.maxDistance = 3000.0f;
    NiPointer<NiCamera> master = MakeMasterCamera(NiPoint3(0.0f, 0.0f, 0.0f), NiPoint3(1.0f, 0.0f, 0.0f),
                                                  Frustum(-0.5f, 0.5f, 0.5f, -0.5f, 10.0f, 100000.0f, false));
    m_map.FitLightCamera(master, GameObjectPtr());
    const Frustum& frustum = m_map.lightCamera->GetViewFrustum();
    // Corners from x = 10 to x = 10 + 3000.
    EXPECT_NEAR(frustum.m_fRight - frustum.m_fLeft, 3000.0f, 0.01f);
    // At x = 3010 the view reaches 0.5 x 3010 = 1505 to each side, 3010 in all. The distance
    // counts from the near plane, hence 3010 and not 3000.
    EXPECT_NEAR(frustum.m_fTop - frustum.m_fBottom, 3010.0f, 0.01f);
}

TEST_F(ShadowLightFitTest, FarCornersBelowTheLowestGroundComeUpAlongTheirRays)
{
    // Looking along x at the lower part of the view only: far corners at z = 1000 - 0.25 x 3001 and
    // 1000 - 0.5 x 3001, both below the eye by more than the ground limit 0 allows.
    TERRAIN()->SetTerrainHeightLimits(0.0f, 1000.0f);
    NiPointer<NiCamera> master = MakeMasterCamera(NiPoint3(0.0f, 0.0f, 1000.0f), NiPoint3(1.0f, 0.0f, 0.0f),
                                                  Frustum(-0.5f, 0.5f, -0.25f, -0.5f, 1.0f, 3001.0f, false));
    m_map.FitLightCamera(master, GameObjectPtr());
    const NiCamera& light = *m_map.lightCamera;
    // The highest corner is an upper near one: at distance 1 the upper edge has dropped by 0.25 x
    // 1.
    const float highest = 1000.0f - 0.25f;
    EXPECT_NEAR(light.GetWorldLocation().z, highest + 3001.0f, 0.01f);
    // The lowest corner is now on the ground (z = 0), not at 1000 - 0.5 x 3001.
    EXPECT_NEAR(light.GetViewFrustum().m_fFar, highest + 3001.0f, 0.05f);
    // Along their rays: the upper far corner goes on to x = 4000 (where z = 1000 - x / 4 is 0),
    // the lower one comes back to x = 2000.
    const Frustum& frustum = light.GetViewFrustum();
    EXPECT_NEAR(frustum.m_fRight - frustum.m_fLeft, 4000.0f - 1.0f, 0.05f);
    // The widest corners are the upper far ones at x = 4000, which lie 0.5 x 4000 = 2000 to either
    // side.
    EXPECT_NEAR(frustum.m_fTop - frustum.m_fBottom, 4000.0f, 0.05f);
}

TEST_F(ShadowLightFitTest, OnlyADirectionalMasterLightIsFitted)
{
    NiPointer<NiCamera> master = MakeMasterCamera(NiPoint3(0.0f, 0.0f, 100.0f), NiPoint3(1.0f, 0.0f, 0.0f),
                                                  Frustum(-0.5f, 0.5f, 0.5f, -0.5f, 1.0f, 2000.0f, false));
    for (const std::int32_t kind : {kMasterLightSpot, kMasterLightPoint})
    {
        LIGHTSYSTEM()->masterKind = kind;
        // An arbitrary place that a fit would overwrite. Finding the camera still there shows that
        // the call left it alone.
        m_map.lightCamera->SetTranslate(NiPoint3(7.0f, 8.0f, 9.0f));
        m_map.lightCamera->UpdateTree(0.0f);
        m_map.FitLightCamera(master, GameObjectPtr());
        ExpectNearPoint(m_map.lightCamera->GetWorldLocation(), NiPoint3(7.0f, 8.0f, 9.0f));
    }
    // Nor is anything without a master camera or a light camera.
    LIGHTSYSTEM()->masterKind = kMasterLightDirectional;
    m_map.FitLightCamera(nullptr, GameObjectPtr());
    ExpectNearPoint(m_map.lightCamera->GetWorldLocation(), NiPoint3(7.0f, 8.0f, 9.0f));
    m_map.lightCamera = nullptr;
    // There is no camera left to compare, so this step passes by returning without touching the
    // null light camera.
    m_map.FitLightCamera(master, GameObjectPtr());
}

TEST_F(ShadowLightFitTest, AViewAlongTheLightKeepsTheLightCamerasRotation)
{
    // The up vector is x here, since the default z would be parallel to the view direction and
    // could not fix the camera's roll.
    NiPointer<NiCamera> master =
        MakeMasterCamera(NiPoint3(0.0f, 0.0f, 1000.0f), NiPoint3(0.0f, 0.0f, -1.0f),
                         Frustum(-0.5f, 0.5f, 0.5f, -0.5f, 1.0f, 500.0f, false), NiPoint3(1.0f, 0.0f, 0.0f));
    // A copy, taken before the fit. The view direction normally sets the turn of the light camera
    // about the light, but a view parallel to the light has no part across it to turn toward.
    const Matrix3x3 before = m_map.lightCamera->GetWorldRotate();
    m_map.FitLightCamera(master, GameObjectPtr());
    const NiCamera& light = *m_map.lightCamera;
    for (int column = 0; column < 3; ++column)
    {
        ExpectNearPoint(light.GetWorldRotate().GetColumn(column), before.GetColumn(column));
    }
    // The fit itself still ran: the camera moved over the view.
    EXPECT_GT(light.GetWorldLocation().z, 1000.0f);
    // Normalising a zero-length direction would give NaN, which would spread from the axes into
    // the frustum.
    EXPECT_TRUE(std::isfinite(light.GetViewFrustum().m_fFar));
}

// Runs the map on a real Direct3D 9 device, with a probe that reads back shader constants and a
// temporary folder for settings files.
class ShadowMappingTest : public DX9RendererTest
{
protected:
    void SetUp() override
    {
        DX9RendererTest::SetUp();
        // A skip in the base SetUp only leaves that function, so this one has to check for it
        // before it goes on to use the device.
        if (IsSkipped())
        {
            return;
        }
        m_probe.MakeFactory();
        m_probe.Declare({{"ShadowMapSize", 4}});
    }
    void TearDown() override
    {
        // Faults are cleared first so that they cannot reach the next test. The map goes before
        // the base teardown, while the renderer that made its texture is still there.
        d3d9::SetTargetFaults(d3d9::TargetFaults{});
        DeleteSingleton<ShadowMapping>();
        DeleteSingleton<DataImpl>();
        GameObjectHooks::Reset();
        m_probe.ReleaseConstants();
        DX9RendererTest::TearDown();
    }

    // The data store of a temporary folder whose "graphicsettings" holds the text.
    void StartStore(const std::string& settings)
    {
        GameObjectHooks objects;
        AddDataStoreHooks(objects);
        GameObjectHooks::Install(objects);
        // The type file names the value type of each setting that the settings file may hold.
        m_folder.Write("init/datatypes.ini", "shadowblurpasses = ulong\nshadowblurradius = ulong\n"
                                             "shadowmaxdistance = float\nmaxshadowupdateinterval = ulong\n"
                                             "maxshadowupdateintervaldistance = float\n");
        m_folder.Write("init/graphicsettings.ini", settings);
        // A test may call this several times. Dropping the old store makes DATA() build a new one
        // that reads the text just written.
        DeleteSingleton<DataImpl>();
        DataImpl* store = DATA();
        store->SetProgramFolder(m_folder.ProgramPath());
        store->AddObjectFolder(L"init");
        store->AddTypeFolder(L"init");
        ASSERT_TRUE(store->Init());
    }

    // Gives null if any link is missing: no texture, no renderer data, no Direct3D texture, or one
    // that is not two-dimensional. The loss test relies on this to see that the texture is gone.
    // The pointer is borrowed, so callers must not release it.
    static IDirect3DTexture9* Direct3DTextureOf(NiTexture* texture)
    {
        auto* data = texture ? dynamic_cast<NiDX9TextureData*>(texture->GetRendererData()) : nullptr;
        IDirect3DBaseTexture9* base = data ? data->Direct3DTexture() : nullptr;
        return base && base->GetType() == D3DRTYPE_TEXTURE ? static_cast<IDirect3DTexture9*>(base) : nullptr;
    }

    ShaderConstantProbe m_probe;
    testsupport::TempFolder m_folder;
};

TEST_F(ShadowMappingTest, InitializeMakesASixteenBitFloatMapOfTheSize)
{
    ShadowMapping* map = SHADOWMAPPING();
    EXPECT_TRUE(map->IsSupported());
    ASSERT_TRUE(map->Initialize(1024));
    EXPECT_TRUE(map->IsInitialized());
    EXPECT_EQ(map->GetFormatIndex(), 0);
    EXPECT_EQ(map->GetSize(), 1024u);
    ASSERT_NE(map->lightCamera, nullptr);
    EXPECT_EQ(map->lightCamera->GetRenderer(), m_spRenderer);
    IDirect3DTexture9* texture = Direct3DTextureOf(map->GetTexture());
    ASSERT_NE(texture, nullptr);
    D3DSURFACE_DESC desc{};
    ASSERT_EQ(texture->GetLevelDesc(0, &desc), D3D_OK);
    EXPECT_EQ(desc.Format, D3DFMT_R16F);
    EXPECT_EQ(desc.Width, 1024u);
    EXPECT_EQ(desc.Usage & D3DUSAGE_RENDERTARGET, static_cast<DWORD>(D3DUSAGE_RENDERTARGET));
    // Shaders read the map's size from this constant, so it has to follow the size really made,
    // which the retry test below checks as well.
    EXPECT_EQ(ShaderConstantProbe::Floats("ShadowMapSize"), std::vector<float>{1024.0f});
    // The first initialisation leaves the map off; a second one keeps what the options set.
    EXPECT_FALSE(map->active);
    map->active = true;
    // Called on a map that is already made, without a Release between, so it must replace the 1024
    // map with one of 512.
    ASSERT_TRUE(map->Initialize(512));
    EXPECT_TRUE(map->active);
    EXPECT_EQ(map->GetSize(), 512u);

    map->Release();
    EXPECT_FALSE(map->IsInitialized() || map->active);
    EXPECT_EQ(map->GetTexture(), nullptr);
    EXPECT_EQ(map->lightCamera, nullptr);
}

TEST_F(ShadowMappingTest, ARefusedSizeIsTriedOnceMoreAt2048)
{
    ShadowMapping* map = SHADOWMAPPING();
    d3d9::TargetFaults faults;
    // Only textures of this width are refused, so the first attempt fails and the one at 2048
    // succeeds.
    faults.refusedTextureWidth = 1024;
    d3d9::SetTargetFaults(faults);
    ASSERT_TRUE(map->Initialize(1024));
    EXPECT_EQ(map->GetSize(), 2048u);
    EXPECT_EQ(ShaderConstantProbe::Floats("ShadowMapSize"), std::vector<float>{2048.0f});

    // Refused at 2048 as well: nothing is kept.
    faults.refusedTextureWidth = 2048;
    d3d9::SetTargetFaults(faults);
    // Set by hand so that the check below shows the failed call switching the map off, not just
    // leaving it off.
    map->active = true;
    EXPECT_FALSE(map->Initialize(2048));
    EXPECT_FALSE(map->IsInitialized() || map->active);
    EXPECT_EQ(map->GetTexture(), nullptr);
}

TEST_F(ShadowMappingTest, ADeviceWithoutSixteenBitFloatTargetsHasNoShadowMap)
{
    d3d9::TargetFaults faults;
    faults.refusedTargetFormats = {D3DFMT_R16F};
    d3d9::SetTargetFaults(faults);
    ShadowMapping* map = SHADOWMAPPING();
    EXPECT_FALSE(map->IsSupported());
    EXPECT_FALSE(map->Initialize(1024));
    EXPECT_EQ(map->GetFormatIndex(), -1);
    // Nor without a Direct3D renderer.
    d3d9::SetTargetFaults(d3d9::TargetFaults{});
    NiRenderer::SetCurrent(nullptr);
    EXPECT_FALSE(map->IsSupported());
    EXPECT_FALSE(map->Initialize(1024));
    // Put back because the fixture's teardown still expects a current renderer.
    NiRenderer::SetCurrent(m_spRenderer);
}

TEST_F(ShadowMappingTest, SettingsAreKeptWithinTheirLimits)
{
    struct Case
    {
        const char* text;
        float maxDistance;
        std::uint32_t interval;
        float distance;
        std::uint16_t passes;
        std::uint16_t radius;
    };
    // The first case lies below the lower limits but above those of the blur, the second above the
    // upper limits. The third lies inside them and leaves out the blur settings, so it shows their
    // defaults, 1 pass and radius 5.
    const Case cases[] = {
        {"shadowmaxdistance = 100\nmaxshadowupdateinterval = 0\nmaxshadowupdateintervaldistance = 100\n"
         "shadowblurpasses = 17\nshadowblurradius = 256\n",
         500.0f, 1, 500.0f, 16, 255},
        {"shadowmaxdistance = 50000\nmaxshadowupdateinterval = 40\nmaxshadowupdateintervaldistance = 50000\n"
         "shadowblurpasses = 2\nshadowblurradius = 9\n",
         20000.0f, 16, 20000.0f, 2, 9},
        {"shadowmaxdistance = 4000\nmaxshadowupdateinterval = 5\nmaxshadowupdateintervaldistance = 3000\n", 4000.0f, 5,
         3000.0f, 1, 5},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        StartStore(c.text);
        // The singleton would keep the values of the case before, so each case starts with a new
        // map.
        DeleteSingleton<ShadowMapping>();
        ShadowMapping* map = SHADOWMAPPING();
        ASSERT_TRUE(map->Initialize(256));
        EXPECT_EQ(map->maxDistance, c.maxDistance);
        EXPECT_EQ(map->maxUpdateInterval, c.interval);
        EXPECT_EQ(map->updateDistance, c.distance);
        EXPECT_EQ(map->blurPasses, c.passes);
        EXPECT_EQ(map->blurRadius, c.radius);
    }
}

TEST(ShadowUpdateIntervalTest, FollowsTheDetailLevelAndTheCameraHeight)
{
    ShadowMapping map;
    map.maxUpdateInterval = 5;
    map.updateDistance = 3000.0f;
    struct Case
    {
        std::uint32_t detail;
        float height;
        std::uint32_t interval;
    };
    // Detail 1 steps every 3000 / 4 = 750 units of height up to the most; 0 always the most;
    // 2 and 3 every frame.
    const Case cases[] = {{1, 0.0f, 1}, {1, 1600.0f, 3}, {1, 10000.0f, 5}, {1, -800.0f, 1}, {1, -5000.0f, 5},
                          {1, NAN, 5},  {0, 0.0f, 5},    {2, 10000.0f, 1}, {3, 10000.0f, 1}};
    // With the most at 5, height 1600 holds two whole steps of 750, and 1 + 2 gives 3. Height
    // 10000 holds thirteen, which is cut to 5. A height that is not a number also gives the most.
    for (const Case& c : cases)
    {
        EXPECT_EQ(map.ComputeUpdateInterval(c.detail, c.height), c.interval) << c.detail << " " << c.height;
    }
    // The step is the distance divided by the most less one, so a most of 1 would divide by zero.
    // The answer must be 1 at any height.
    map.maxUpdateInterval = 1;
    EXPECT_EQ(map.ComputeUpdateInterval(1, 10000.0f), 1u);
}

TEST_F(ShadowMappingTest, AFailedResetKeepsTheMapLostUntilAGoodOne)
{
    ShadowMapping* map = SHADOWMAPPING();
    ASSERT_TRUE(map->Initialize(256));
    NiTexture* texture = map->GetTexture();
    d3d9::ForceDeviceLoss(Device(), 1);
    EXPECT_FALSE(m_spRenderer->TestDeviceReady());
    // True announces the loss. Direct3D 9 cannot reset a device while render targets are still
    // held, so the map has to let its texture go before the next readiness test.
    EXPECT_TRUE(map->OnDeviceLost(true));
    EXPECT_TRUE(map->IsDeviceLost());
    EXPECT_EQ(Direct3DTextureOf(texture), nullptr);
    EXPECT_TRUE(m_spRenderer->TestDeviceReady()) << "the device is reset";

    d3d9::TargetFaults faults;
    faults.refusedTextureWidth = 256;
    d3d9::SetTargetFaults(faults);
    // False reports that the device is back and asks for a new texture. The injected fault refuses
    // it, so the map has to stay lost.
    EXPECT_FALSE(map->OnDeviceLost(false));
    EXPECT_TRUE(map->IsDeviceLost());
    // Even when switched on, a lost map must get through an update without drawing to the missing
    // texture or making a new one.
    map->active = true;
    map->Update();
    EXPECT_EQ(Direct3DTextureOf(texture), nullptr);

    d3d9::SetTargetFaults(d3d9::TargetFaults{});
    EXPECT_TRUE(map->OnDeviceLost(false));
    EXPECT_FALSE(map->IsDeviceLost());
    // The graphics keep the same texture, which has a new Direct3D texture.
    EXPECT_EQ(map->GetTexture(), texture);
    EXPECT_NE(Direct3DTextureOf(texture), nullptr);

    // A map released while the device was lost starts unlost when it is made again.
    map->OnDeviceLost(true);
    map->Release();
    // With nothing to make again the call still succeeds, and Release has already cleared the lost
    // state.
    EXPECT_TRUE(map->OnDeviceLost(false));
    EXPECT_FALSE(map->IsDeviceLost());
}
} // namespace
