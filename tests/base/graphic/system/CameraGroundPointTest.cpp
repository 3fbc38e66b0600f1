// The point the active camera looks at: a hit on the picked scene (an object), the flat ground
// under a downward ray when nothing is hit, and no point without a camera or above the horizon.
#include "base/graphic/system/CameraGroundPoint.h"
#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/graphic/cameras/CameraSystemImpl.h"
#include "base/graphic/environment/EnvironmentPicker.h"
#include "base/utils/Singleton.h"
#include "engine/main/geometry/NiTriShape.h"
#include "engine/main/scene/NiCamera.h"
#include "engine/main/scene/NiNode.h"

#include <gtest/gtest.h>

namespace
{
constexpr std::uint32_t kCameraId = 7000;

// Builds a camera from a game object's variables and removes the singletons a test has touched, so
// no camera or pick scene reaches the next test.
class CameraGroundPointTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        DeleteSingleton<EnvironmentPicker>();
        CameraSystemImpl::DeleteInstance();
        DeleteSingleton<GameObjectManager>();
    }

    // A master camera 500 above the origin, pitched by `pitch` radians about its side axis.
    NiCamera* MakeCamera(float pitch)
    {
        GameObjectPtr view;
        GAMEOBJECTMANAGER()->CreateObject(view, L"view", L"camera", kCameraId);
        view->AddBool("camera", true);
        view->AddVec3("translation", NiPoint3(0.0f, 0.0f, 500.0f));
        // The pitch is the y component of the heading.
        view->AddVec3("heading", NiPoint3(0.0f, pitch, 0.0f));
        view->AddFloat("nearplane", 1.0f);
        view->AddFloat("farplane", 4000.0f);
        view->AddFloat("zoom", 1.0f);
        EXPECT_TRUE(CAMERASYSTEM()->AddCamera(view));
        // The camera is read from the object's variables by the update, so the master must be
        // chosen and the update run before it is handed out.
        CAMERASYSTEM()->SetMaster(kCameraId);
        CAMERASYSTEM()->UpdateAll();
        return CAMERASYSTEM()->GetMasterCamera();
    }

    // A camera looking down (or, with up, above the horizon) at 45 degrees.
    NiCamera* MakeTiltedCamera(bool up)
    {
        NiCamera* camera = MakeCamera(0.785f);
        // Avoids assuming which sign of pitch looks down. If the first camera looks down although
        // up was asked for, or the reverse, both sides are equal and the opposite pitch is used.
        if (camera && (camera->GetWorldDirection().z < 0.0f) == up)
        {
            // The camera and its object both have to go first, because the second attempt uses the
            // same id.
            CAMERASYSTEM()->RemoveCamera(kCameraId);
            GAMEOBJECTMANAGER()->RemoveObject(kCameraId);
            camera = MakeCamera(-0.785f);
        }
        return camera;
    }
};

TEST_F(CameraGroundPointTest, NoActiveCameraGivesNoPoint)
{
    NiPoint3 point(1.0f, 2.0f, 3.0f);
    // Starts as true, so the call itself must clear it.
    bool found = true;
    GetCameraGroundPoint(point, found);
    EXPECT_FALSE(found);
    // An initialised camera system without a camera still gives no point, and the caller's point
    // stays untouched.
    CAMERASYSTEM()->Initialize();
    GetCameraGroundPoint(point, found);
    EXPECT_FALSE(found);
    EXPECT_EQ(point, NiPoint3(1.0f, 2.0f, 3.0f));
}

TEST_F(CameraGroundPointTest, GroundPlaneUnderADownwardRay)
{
    NiCamera* camera = MakeTiltedCamera(false);
    ASSERT_TRUE(camera);
    ASSERT_LT(camera->GetWorldDirection().z, -0.01f);
    NiPoint3 point;
    bool found = false;
    GetCameraGroundPoint(point, found);
    ASSERT_TRUE(found);
    EXPECT_NEAR(point.z, 0.0f, 1e-3f) << "no pick scene: the plane at height 0";
    const NiPoint3 eye = camera->GetWorldTranslate();
    const NiPoint3 along = point - eye;
    // The length of the cross product with the unit view direction is the distance from the ray,
    // so any point along the ray gives nearly zero.
    EXPECT_NEAR(along.Cross(camera->GetWorldDirection()).Length(), 0.0f, 0.5f) << "on the view ray";
}

TEST_F(CameraGroundPointTest, PickOnAnObject)
{
    NiCamera* camera = MakeTiltedCamera(false);
    ASSERT_TRUE(camera);
    // A wide square at height 100 across the view ray, both windings.
    const NiPoint3 eye = camera->GetWorldTranslate();
    const NiPoint3 direction = camera->GetWorldDirection();
    // The distance along the ray at which it reaches height 100. From 500 with a direction z of
    // about -0.707 that is -400 / -0.707, some 566 units.
    const float s = (100.0f - eye.z) / direction.z;
    const NiPoint3 centre(eye.x + s * direction.x, eye.y + s * direction.y, 100.0f);
    auto* positions = new NiPoint3[4]{centre + NiPoint3(-50.0f, -50.0f, 0.0f), centre + NiPoint3(50.0f, -50.0f, 0.0f),
                                      centre + NiPoint3(50.0f, 50.0f, 0.0f), centre + NiPoint3(-50.0f, 50.0f, 0.0f)};
    // The second pair of triangles repeats the first with reversed winding, so the pick does not
    // depend on which side faces the camera.
    auto* triangles = new std::uint16_t[12]{0, 1, 2, 0, 2, 3, 0, 2, 1, 0, 3, 2};
    NiNodePtr scene = new NiNode;
    scene->AttachChild(new NiTriShape(4, positions, nullptr, nullptr, nullptr, 0, 0, 4, triangles));
    ENVIRONMENTPICKER()->SetTarget(scene);
    NiPoint3 point;
    bool found = false;
    GetCameraGroundPoint(point, found);
    ASSERT_TRUE(found);
    // Height 100 instead of 0 shows that the hit on the object goes before the ground plane.
    EXPECT_NEAR(point.z, 100.0f, 1e-2f);
    EXPECT_NEAR(point.x, centre.x, 1e-1f);
    EXPECT_NEAR(point.y, centre.y, 1e-1f);
}

TEST_F(CameraGroundPointTest, ARayAboveTheHorizonHasNoPoint)
{
    NiCamera* camera = MakeTiltedCamera(true);
    ASSERT_TRUE(camera);
    ASSERT_GT(camera->GetWorldDirection().z, 0.0f);
    NiPoint3 point;
    // True beforehand, so a function that simply returned would fail.
    bool found = true;
    GetCameraGroundPoint(point, found);
    EXPECT_FALSE(found);
}
} // namespace
