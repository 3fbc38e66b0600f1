#include "EngineTestSupport.h"
#include "FixtureTerrain.h"
#include "TempFolder.h"
#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/graphic/cameras/CameraSystemImpl.h"
#include "base/utils/Callback.h"
#include "base/utils/ErrorImpl.h"
#include "base/utils/Singleton.h"
#include "engine/main/math/EngineMath.h"
#include "engine/main/scene/NiCamera.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

namespace
{
std::vector<std::wstring> g_cameraLog;

void RecordCameraLine(std::wstring line)
{
    g_cameraLog.push_back(std::move(line));
}

int CountCameraLines(const std::wstring& text)
{
    int count = 0;
    for (const std::wstring& line : g_cameraLog)
    {
        count += line.find(text) != std::wstring::npos ? 1 : 0;
    }
    return count;
}

void ExpectCameraNear(const NiPoint3& actual, const NiPoint3& expected, float tolerance)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

class CameraSystemTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SetLogFolder(testsupport::ProgramLifetimeFolder());
        ErrorImpl* log = ERROR();
        log->consoleEnabled = true;
        log->debugEnabled = true;
        log->SetConsoleHook(NewCallback<FunctionCallback1Param<void, std::wstring>>(RecordCameraLine));
        log->SetDebugHook(NewCallback<FunctionCallback1Param<void, std::wstring>>(RecordCameraLine));
        g_cameraLog.clear();
        m_minNear = NiCamera::GetMinNearPlaneDistance();
        m_maxRatio = NiCamera::GetMaxFarNearRatio();
        renderer = new TestRenderer(640, 480);
    }
    void TearDown() override
    {
        CameraSystemImpl::DeleteInstance();
        DeleteSingleton<GameObjectManager>();
        testsupport::DropFixtureTerrain();
        renderer = nullptr;
        NiCamera::SetMinNearPlaneDistance(m_minNear);
        NiCamera::SetMaxFarNearRatio(m_maxRatio);
        ErrorImpl* log = ERROR();
        log->SetConsoleHook(nullptr);
        log->SetDebugHook(nullptr);
        log->debugEnabled = false;
        g_cameraLog.clear();
    }

    // A camera object with every variable the camera system reads.
    static GameObjectPtr MakeCamera(std::uint32_t id, const std::wstring& name = L"view")
    {
        GameObjectPtr object;
        GAMEOBJECTMANAGER()->CreateObject(object, name, L"camera", id);
        object->AddBool("camera", true);
        object->AddVec3("translation", NiPoint3(100.0f, 200.0f, 300.0f));
        object->AddVec3("rotation", NiPoint3());
        object->AddVec3("offset", NiPoint3());
        object->AddVec3("heading", NiPoint3());
        object->AddFloat("nearplane", 10.0f);
        object->AddFloat("farplane", 40000.0f);
        object->AddFloat("lodscale", 1.5f);
        object->AddFloat("zoom", 2.0f);
        object->AddFloat("minheight", 100.0f);
        object->AddFloat("maxheight", 5000.0f);
        return object;
    }

    NiPointer<TestRenderer> renderer;

private:
    float m_minNear = 0.0f;
    float m_maxRatio = 0.0f;
};

TEST_F(CameraSystemTest, ConstructionRaisesTheEngineNearPlaneLimits)
{
    NiCamera::SetMinNearPlaneDistance(0.1f);
    NiCamera::SetMaxFarNearRatio(10000.0f);
    CameraSystemImpl::DeleteInstance();
    CAMERASYSTEM();
    EXPECT_FLOAT_EQ(NiCamera::GetMinNearPlaneDistance(), 1.0f);
    EXPECT_FLOAT_EQ(NiCamera::GetMaxFarNearRatio(), 100000.0f);

    // Every camera frustum keeps them: a near plane of 0.5 becomes 1, one far out of ratio is
    // pulled in to far / 100,000.
    const GameObjectPtr object = MakeCamera(1);
    *object->FloatAt(NEARPLANE) = 0.5f;
    CameraSystemImpl* cameras = CAMERASYSTEM();
    ASSERT_TRUE(cameras->AddCamera(object));
    cameras->SetMaster(1);
    EXPECT_FLOAT_EQ(cameras->GetMasterCamera()->GetViewFrustum().m_fNear, 1.0f);
    *object->FloatAt(NEARPLANE) = 2.0f;
    *object->FloatAt(FARPLANE) = 1.0e6f;
    cameras->UpdateCamera(object);
    EXPECT_FLOAT_EQ(cameras->GetMasterCamera()->GetViewFrustum().m_fNear, 10.0f);
    EXPECT_FLOAT_EQ(cameras->GetMasterCamera()->GetViewFrustum().m_fFar, 1.0e6f);
}

TEST_F(CameraSystemTest, FrustumFollowsZoomAspectAndFixedWidth)
{
    // The 640 x 480 target: height to width 0.75.
    struct Case
    {
        float zoom;
        std::optional<float> aspect;
        bool byWidth;
        bool withRenderer;
        float left, right, top, bottom;
        float portTop, portBottom;
    };
    const Case cases[] = {
        {2.0f, std::nullopt, false, true, -0.5f, 0.5f, 0.375f, -0.375f, 1.0f, 0.0f},
        // A zoom of 0 or below counts as 0.1: half extent 10.
        {0.0f, std::nullopt, false, true, -10.0f, 10.0f, 7.5f, -7.5f, 1.0f, 0.0f},
        {-1.0f, std::nullopt, false, true, -10.0f, 10.0f, 7.5f, -7.5f, 1.0f, 0.0f},
        // ASPECT at or above the target's value changes nothing.
        {2.0f, 1.0f, false, true, -0.5f, 0.5f, 0.375f, -0.375f, 1.0f, 0.0f},
        {2.0f, 0.75f, false, true, -0.5f, 0.5f, 0.375f, -0.375f, 1.0f, 0.0f},
        // A smaller one narrows the height and shows 640 * 0.5 / 480 = 2/3 of it: bars of 1/6.
        {2.0f, 0.5f, false, true, -0.5f, 0.5f, 0.25f, -0.25f, 5.0f / 6.0f, 1.0f / 6.0f},
        // FOVBYWIDTH fixes the height instead.
        {2.0f, std::nullopt, true, true, -0.5f / 0.75f, 0.5f / 0.75f, 0.5f, -0.5f, 1.0f, 0.0f},
        {2.0f, 0.5f, true, true, -1.0f, 1.0f, 0.5f, -0.5f, 5.0f / 6.0f, 1.0f / 6.0f},
        // Without a target the screen is taken as 4:3, and nothing is letterboxed.
        {2.0f, std::nullopt, false, false, -0.5f, 0.5f, 0.375f, -0.375f, 1.0f, 0.0f},
        {2.0f, 0.5f, false, false, -0.5f, 0.5f, 0.25f, -0.25f, 1.0f, 0.0f},
    };
    CameraSystemImpl* cameras = CAMERASYSTEM();
    for (const Case& test : cases)
    {
        NiRenderer::SetCurrent(test.withRenderer ? renderer.Get() : nullptr);
        const GameObjectPtr object = MakeCamera(7);
        *object->FloatAt(ZOOM) = test.zoom;
        if (test.aspect)
        {
            object->AddFloat("aspect", *test.aspect);
        }
        object->AddBool("fovbywidth", test.byWidth);
        ASSERT_TRUE(cameras->AddCamera(object));
        cameras->SetMaster(7);
        const NiCamera* camera = cameras->GetMasterCamera();
        ASSERT_NE(camera, nullptr);
        const Frustum& frustum = camera->GetViewFrustum();
        const std::string label = "zoom " + std::to_string(test.zoom) + " aspect " +
                                  std::to_string(test.aspect.value_or(-1.0f)) + " by width " +
                                  std::to_string(test.byWidth) + " renderer " + std::to_string(test.withRenderer);
        EXPECT_NEAR(frustum.m_fLeft, test.left, 1e-5f) << label;
        EXPECT_NEAR(frustum.m_fRight, test.right, 1e-5f) << label;
        EXPECT_NEAR(frustum.m_fTop, test.top, 1e-5f) << label;
        EXPECT_NEAR(frustum.m_fBottom, test.bottom, 1e-5f) << label;
        EXPECT_FLOAT_EQ(frustum.m_fNear, 10.0f) << label;
        EXPECT_FLOAT_EQ(frustum.m_fFar, 40000.0f) << label;
        EXPECT_EQ(frustum.m_bOrtho, 0u) << label;
        EXPECT_NEAR(camera->GetViewPort().m_top, test.portTop, 1e-5f) << label;
        EXPECT_NEAR(camera->GetViewPort().m_bottom, test.portBottom, 1e-5f) << label;
        EXPECT_FLOAT_EQ(camera->GetViewPort().m_left, 0.0f) << label;
        EXPECT_FLOAT_EQ(camera->GetViewPort().m_right, 1.0f) << label;
        EXPECT_FLOAT_EQ(camera->GetLODAdjust(), 1.5f) << label;
        GAMEOBJECTMANAGER()->RemoveObject(7);
    }
    NiRenderer::SetCurrent(renderer);
}

TEST_F(CameraSystemTest, EngineCameraAndHelpersAgreeOnEyeAndViewDirection)
{
    const GameObjectPtr object = MakeCamera(3);
    *object->Vec3At(ROTATION) = NiPoint3(0.0f, 0.0f, 0.3f);
    *object->Vec3At(OFFSET) = NiPoint3(-500.0f, 20.0f, 150.0f);
    *object->Vec3At(HEADING) = NiPoint3(0.2f, -0.4f, 0.5f);
    CameraSystemImpl* cameras = CAMERASYSTEM();
    ASSERT_TRUE(cameras->AddCamera(object));
    cameras->SetMaster(3);
    const NiCamera* camera = cameras->GetMasterCamera();
    ASSERT_NE(camera, nullptr);
    // The master's cache fills at its next update, not before.
    EXPECT_EQ(cameras->m_masterPosition, NiPoint3());

    // A tilted node too: the eye goes through the whole node rotation.
    *object->Vec3At(ROTATION) = NiPoint3(0.1f, 0.25f, 0.3f);
    cameras->UpdateCamera(object);
    ExpectCameraNear(camera->GetWorldTranslate(), CameraSystemImpl::GetEyePosition(object), 1e-3f);
    EXPECT_EQ(cameras->m_masterPosition, camera->GetWorldTranslate());
    EXPECT_EQ(cameras->m_masterRotation, camera->GetWorldRotate());

    // With the node turned about z alone, the sums of angles are the camera's own direction.
    *object->Vec3At(ROTATION) = NiPoint3(0.0f, 0.0f, 0.3f);
    cameras->UpdateCamera(object);
    ExpectCameraNear(camera->GetWorldDirection(), CameraSystemImpl::GetViewDirection(object), 1e-5f);
    ExpectCameraNear(camera->GetWorldTranslate(), CameraSystemImpl::GetEyePosition(object), 1e-3f);

    // Angles all 0: the camera looks along +x with z up.
    *object->Vec3At(ROTATION) = NiPoint3();
    *object->Vec3At(HEADING) = NiPoint3();
    cameras->UpdateCamera(object);
    ExpectCameraNear(camera->GetWorldDirection(), NiPoint3(1.0f, 0.0f, 0.0f), 1e-6f);
    ExpectCameraNear(camera->GetWorldUpVector(), NiPoint3(0.0f, 0.0f, 1.0f), 1e-6f);

    // Another camera's update leaves the master's cache alone.
    const NiPoint3 cached = cameras->m_masterPosition;
    const GameObjectPtr other = MakeCamera(4);
    *other->Vec3At(TRANSLATION) = NiPoint3(1.0f, 2.0f, 3.0f);
    ASSERT_TRUE(cameras->AddCamera(other));
    EXPECT_EQ(cameras->m_masterPosition, cached);
}

TEST_F(CameraSystemTest, RemovingAndCyclingWalkTheMapInItsOrder)
{
    CameraSystemImpl* cameras = CAMERASYSTEM();
    // 1 and 14 share a bucket (14 newer, so first); 5 comes after: the walk is 14, 1, 5.
    for (const std::uint32_t id : {1u, 5u, 14u})
    {
        ASSERT_TRUE(cameras->AddCamera(MakeCamera(id)));
    }
    std::vector<std::uint32_t> order;
    cameras->SetMaster(999);
    for (int i = 0; i < 4; ++i)
    {
        cameras->CycleMaster();
        order.push_back(cameras->m_masterId);
    }
    // From an id without a camera to the first; from the last back to the first.
    EXPECT_EQ(order, (std::vector<std::uint32_t>{14, 1, 5, 14}));

    // Removing another camera keeps the master; removing the master moves to the first left.
    cameras->SetMaster(1);
    cameras->RemoveCamera(5);
    EXPECT_EQ(cameras->m_masterId, 1u);
    cameras->RemoveCamera(14);
    EXPECT_EQ(cameras->m_masterId, 1u);
    ASSERT_TRUE(cameras->AddCamera(MakeCamera(14)));
    cameras->RemoveCamera(1);
    EXPECT_EQ(cameras->m_masterId, 14u);
    ASSERT_NE(cameras->GetMasterCamera(), nullptr);
    // The last camera leaves no master.
    cameras->RemoveCamera(14);
    EXPECT_EQ(cameras->m_masterId, 0u);
    EXPECT_EQ(cameras->GetCameraCount(), 0u);
    EXPECT_EQ(cameras->GetMasterCamera(), nullptr);
}

TEST_F(CameraSystemTest, MasterIdsWithoutCamerasAndObjectsThatAreNoCamerasAreTolerated)
{
    CameraSystemImpl* cameras = CAMERASYSTEM();
    const GameObjectPtr plain = MakeCamera(2);
    *plain->BoolAt(CAMERA) = false;
    EXPECT_FALSE(cameras->AddCamera(plain));
    EXPECT_FALSE(cameras->AddCamera(GameObjectPtr()));
    EXPECT_EQ(cameras->GetCameraCount(), 0u);
    cameras->UpdateCamera(plain);
    cameras->SetMaster(2);
    EXPECT_EQ(cameras->GetMasterCamera(), nullptr);

    // A camera object lacking its variables: the getters report each, their fallbacks are used
    // (zoom 0 as 0.1) and the camera still updates.
    GameObjectPtr bare;
    GAMEOBJECTMANAGER()->CreateObject(bare, L"bare", L"camera", 3);
    bare->AddBool("camera", true);
    g_cameraLog.clear();
    ASSERT_TRUE(cameras->AddCamera(bare));
    EXPECT_GE(CountCameraLines(L"does not exist at game object"), 8);
    cameras->SetMaster(3);
    ASSERT_NE(cameras->GetMasterCamera(), nullptr);
    EXPECT_FLOAT_EQ(cameras->GetMasterCamera()->GetViewFrustum().m_fRight, 10.0f);

    // Objects gone from the manager keep their entries and are no longer updated.
    const GameObjectPtr kept = MakeCamera(4);
    ASSERT_TRUE(cameras->AddCamera(kept));
    cameras->SetMaster(4);
    GAMEOBJECTMANAGER()->RemoveObject(4);
    *kept->Vec3At(TRANSLATION) = NiPoint3(7.0f, 8.0f, 9.0f);
    bare->AddVec3("translation", NiPoint3(1.0f, 2.0f, 3.0f));
    cameras->UpdateAll();
    EXPECT_EQ(cameras->GetCameraCount(), 2u);
    EXPECT_EQ(cameras->GetMasterCamera()->GetWorldTranslate(), NiPoint3(100.0f, 200.0f, 300.0f));
    cameras->SetMaster(3);
    EXPECT_EQ(cameras->GetMasterCamera()->GetWorldTranslate(), NiPoint3(1.0f, 2.0f, 3.0f));

    cameras->Clear();
    EXPECT_EQ(cameras->m_masterId, 0u);
    EXPECT_EQ(cameras->GetCameraCount(), 0u);
}

TEST_F(CameraSystemTest, SelectionByNamePrefersExactNamesAndTakesTheFirstValidForAnEmptyName)
{
    for (const std::uint32_t id : {21u, 22u, 23u})
    {
        MakeCamera(id);
    }
    // The folder index has an order of its own: the roles go by it.
    std::vector<GameObjectPtr> walk;
    for (const auto& [id, object] : GAMEOBJECTMANAGER()->GetFolderObjects(L"camera"))
    {
        walk.push_back(object);
    }
    ASSERT_EQ(walk.size(), 3u);
    *walk[0]->BoolAt(CAMERA) = false;
    walk[0]->AddWString("objectname", L"master");
    walk[1]->AddWString("objectname", L"mastery");
    walk[2]->AddWString("objectname", L"overview");
    walk[2]->AddWString("objectmarker", L"master");

    CameraSystemImpl* cameras = CAMERASYSTEM();
    // The invalid camera is skipped though its name is exact, the substring match that comes
    // first loses to the exact marker after it.
    EXPECT_TRUE(cameras->SetMasterByName(L"master"));
    EXPECT_EQ(cameras->m_masterId, walk[2]->GetId());
    EXPECT_EQ(CountCameraLines(L"Found invalid camera in list!"), 1);

    EXPECT_TRUE(cameras->SetMasterByName(L""));
    EXPECT_EQ(cameras->m_masterId, walk[1]->GetId());

    EXPECT_FALSE(cameras->SetMasterByName(L"dressingroom"));
    EXPECT_EQ(cameras->m_masterId, walk[1]->GetId());
    EXPECT_EQ(CountCameraLines(L"Camera with name [dressingroom] not found, won't set a new camera"), 1);
}

TEST_F(CameraSystemTest, KeepInBoundsClampsHeightAndKeepsTheCameraOrItsGroundPointInside)
{
    // 10 x 10 grid points, cells of 100: the terrain spans 0 to 900 at height 0.
    ASSERT_NE(testsupport::MakeFixtureTerrain(1, 10, 100.0f), nullptr);
    struct Case
    {
        const char* label;
        NiPoint3 translation;
        std::optional<float> margin;
        bool moved;
        NiPoint3 expected;
    };
    const Case gravity[] = {
        {"x 5 without margin", {5.0f, 450.0f, 300.0f}, std::nullopt, true, {20.0f, 450.0f, 300.0f}},
        {"inside", {450.0f, 450.0f, 300.0f}, std::nullopt, false, {450.0f, 450.0f, 300.0f}},
        {"both over the far edge", {950.0f, 899.0f, 300.0f}, 50.0f, true, {850.0f, 850.0f, 300.0f}},
        // The height clamp alone is not reported.
        {"too low", {450.0f, 450.0f, 10.0f}, std::nullopt, false, {450.0f, 450.0f, 100.0f}},
        {"too high", {450.0f, 450.0f, 9000.0f}, std::nullopt, false, {450.0f, 450.0f, 5000.0f}},
    };
    for (const Case& test : gravity)
    {
        const GameObjectPtr object = MakeCamera(31);
        object->AddBool("gravitymode", true);
        *object->Vec3At(TRANSLATION) = test.translation;
        if (test.margin)
        {
            object->AddFloat("margin", *test.margin);
        }
        EXPECT_EQ(CameraSystemImpl::KeepInBounds(object), test.moved) << test.label;
        EXPECT_EQ(*object->Vec3At(TRANSLATION), test.expected) << test.label;
        GAMEOBJECTMANAGER()->RemoveObject(31);
    }

    // A free camera looking 45 degrees down toward +x from x 700 sees the ground at 1000 (beyond
    // the edge): it moves back until it sees 880.
    const GameObjectPtr free = MakeCamera(32);
    *free->Vec3At(TRANSLATION) = NiPoint3(700.0f, 450.0f, 300.0f);
    const float down = -0.25f * EngineMathConstants::Pi;
    *free->Vec3At(HEADING) = NiPoint3(0.0f, down, 0.0f);
    EXPECT_TRUE(CameraSystemImpl::KeepInBounds(free));
    ExpectCameraNear(*free->Vec3At(TRANSLATION), NiPoint3(580.0f, 450.0f, 300.0f), 1e-2f);
    // From x 300 it sees 600, inside: nothing moves.
    *free->Vec3At(TRANSLATION) = NiPoint3(300.0f, 450.0f, 300.0f);
    EXPECT_FALSE(CameraSystemImpl::KeepInBounds(free));
    EXPECT_EQ(*free->Vec3At(TRANSLATION), NiPoint3(300.0f, 450.0f, 300.0f));
    // Looking level it meets no ground: nothing to keep.
    *free->Vec3At(TRANSLATION) = NiPoint3(880.0f, 450.0f, 300.0f);
    *free->Vec3At(HEADING) = NiPoint3();
    EXPECT_FALSE(CameraSystemImpl::KeepInBounds(free));
    EXPECT_EQ(*free->Vec3At(TRANSLATION), NiPoint3(880.0f, 450.0f, 300.0f));
}

TEST_F(CameraSystemTest, LookAtGroundPointShiftsTheCameraAcrossTheGround)
{
    const GameObjectPtr object = MakeCamera(41);
    // Turned a quarter about z (looking along -y), an offset turned with it, 45 degrees down.
    *object->Vec3At(ROTATION) = NiPoint3(0.0f, 0.0f, EngineMathConstants::HalfPi);
    *object->Vec3At(OFFSET) = NiPoint3(-100.0f, 0.0f, 50.0f);
    *object->Vec3At(HEADING) = NiPoint3(0.0f, -0.25f * EngineMathConstants::Pi, 0.0f);
    const NiPoint3 direction = CameraSystemImpl::GetViewDirection(object);
    ASSERT_LT(direction.z, -0.01f);
    EXPECT_TRUE(CameraSystemImpl::LookAtGroundPoint(object, 40.0f, 60.0f, 20.0f));
    // The eye's view ray now meets the height 20 at (40, 60); the height stayed.
    const NiPoint3 eye = CameraSystemImpl::GetEyePosition(object);
    const NiPoint3 hit = eye + direction * ((20.0f - eye.z) / direction.z);
    ExpectCameraNear(hit, NiPoint3(40.0f, 60.0f, 20.0f), 1e-2f);
    EXPECT_FLOAT_EQ(object->Vec3At(TRANSLATION)->z, 300.0f);

    // Looking level: false, nothing moved.
    *object->Vec3At(HEADING) = NiPoint3();
    const NiPoint3 before = *object->Vec3At(TRANSLATION);
    EXPECT_FALSE(CameraSystemImpl::LookAtGroundPoint(object, 0.0f, 0.0f, 0.0f));
    EXPECT_EQ(*object->Vec3At(TRANSLATION), before);
    EXPECT_FALSE(CameraSystemImpl::LookAtGroundPoint(GameObjectPtr(), 0.0f, 0.0f, 0.0f));
}

TEST_F(CameraSystemTest, TurnTowardAimsHeadingAndLeavesThePitchForPointsStraightAboveOrBelow)
{
    const GameObjectPtr object = MakeCamera(51);
    *object->Vec3At(TRANSLATION) = NiPoint3(100.0f, 100.0f, 200.0f);
    *object->Vec3At(ROTATION) = NiPoint3(0.0f, 0.0f, 0.5f);
    *object->Vec3At(HEADING) = NiPoint3(0.0f, 0.7f, 0.0f);

    // Straight above the eye: the heading is written, the pitch kept, false.
    EXPECT_FALSE(CameraSystemImpl::TurnToward(object, NiPoint3(100.0f, 100.0f, 900.0f)));
    EXPECT_FLOAT_EQ(object->Vec3At(HEADING)->y, 0.7f);
    // Two equal ground points give the heading 3 pi/2, less the node's turn.
    EXPECT_NEAR(object->Vec3At(HEADING)->z, 1.5f * EngineMathConstants::Pi - 0.5f, 1e-5f);

    struct Case
    {
        NiPoint3 point;
        float pitch; // the pitch's sign: -1 down, 0 level, 1 up
    };
    const Case cases[] = {
        {{400.0f, 100.0f, 0.0f}, -1.0f},
        {{100.0f, 500.0f, 200.0f}, 0.0f},
        {{-200.0f, -200.0f, 600.0f}, 1.0f},
    };
    for (const Case& test : cases)
    {
        EXPECT_TRUE(CameraSystemImpl::TurnToward(object, test.point));
        // The view now heads for the point across the ground.
        const NiPoint3 direction = CameraSystemImpl::GetViewDirection(object);
        NiPoint3 across = test.point - NiPoint3(100.0f, 100.0f, 200.0f);
        across.z = 0.0f;
        Point3Unitize(across);
        const float flat = std::sqrt(direction.x * direction.x + direction.y * direction.y);
        EXPECT_NEAR(direction.x / flat, across.x, 1e-4f);
        EXPECT_NEAR(direction.y / flat, across.y, 1e-4f);
        const float pitch = object->Vec3At(HEADING)->y;
        EXPECT_EQ(pitch > 0.0f ? 1.0f : (pitch < 0.0f ? -1.0f : 0.0f), test.pitch);
    }
}
} // namespace
