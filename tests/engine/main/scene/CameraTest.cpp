/*
 * Tests cameras from their axes and frustum planes up to a whole rendered pass. A camera looks
 * along +X with +Y up and +Z to the right, and changes to its transform or frustum reach the world
 * values and planes with UpdateTree. Rendering culls the scene against those planes, draws opaque
 * geometry at once and hands blended geometry to the renderer's accumulator, which draws it from
 * back to front when the pass ends. The drawing tests read the resulting order from a log that the
 * test geometries write to.
 */
#include "EngineTestSupport.h"

#include "engine/main/geometry/NiAlphaAccumulator.h"
#include "engine/main/overlays/NiScreenSpaceCamera.h"
#include "engine/main/scene/NiAlphaProperty.h"
#include "engine/main/scene/NiCamera.h"
#include "engine/main/scene/NiNode.h"

#include <gtest/gtest.h>

TEST(Camera, DefaultAxesPlanesAndProjection)
{
    NiPointer<NiCamera> camera = new NiCamera;
    EXPECT_EQ(camera->GetWorldDirection(), NiPoint3(1, 0, 0));
    EXPECT_EQ(camera->GetWorldUpVector(), NiPoint3(0, 1, 0));
    EXPECT_EQ(camera->GetWorldRightVector(), NiPoint3(0, 0, 1));
    const FrustumPlanes& planes = camera->GetFrustumPlanes();
    EXPECT_EQ(planes.m_akPlanes[FrustumPlanes::NEAR_PLANE].m_kNormal, NiPoint3(1, 0, 0));
    // A plane's distance is normal * point - constant. The near plane gives x - 1 and the far
    // plane -x + 2, so both are positive between depths 1 and 2.
    EXPECT_EQ(planes.m_akPlanes[FrustumPlanes::NEAR_PLANE].m_fConstant, 1.0f);
    EXPECT_EQ(planes.m_akPlanes[FrustumPlanes::FAR_PLANE].m_kNormal, NiPoint3(-1, 0, 0));
    EXPECT_EQ(planes.m_akPlanes[FrustumPlanes::FAR_PLANE].m_fConstant, -2.0f);
    // 63 = 2^6 - 1: one set bit for each of the six planes.
    EXPECT_EQ(planes.m_uiActivePlanes, 63u);

    float x = 0, y = 0;
    // A point on the view axis lands in the middle of the screen whatever its depth.
    EXPECT_TRUE(WorldToScreenPoint(*camera, NiPoint3(1.5f, 0, 0), x, y));
    EXPECT_FLOAT_EQ(x, 0.5f);
    EXPECT_FLOAT_EQ(y, 0.5f);
    EXPECT_FALSE(WorldToScreenPoint(*camera, NiPoint3(-1, 0, 0), x, y));
    // In front of the camera but far to the side: this failure comes from the screen limits and
    // not from the depth.
    EXPECT_FALSE(WorldToScreenPoint(*camera, NiPoint3(1.5f, 0, 5), x, y));
}

TEST(Camera, WorldToScreenAndBackAgree)
{
    NiPointer<TestRenderer> renderer = new TestRenderer(640, 480);
    NiPointer<NiCamera> camera = new NiCamera;
    camera->SetRenderer(renderer);
    camera->SetTranslate(NiPoint3(2, 3, 4));
    Matrix3x3 turn;
    turn.SetRotationAboutY(0.4f);
    camera->SetRotate(turn);
    camera->UpdateTree(0.0f);

    NiPoint3 origin, direction;
    // (320, 240) is the centre of a 640 by 480 target, so its ray has to match the view direction.
    ASSERT_TRUE(camera->ScreenPointToRay(320, 240, origin, direction));
    EXPECT_EQ(origin, camera->GetWorldLocation());
    EXPECT_NEAR((direction - camera->GetWorldDirection()).Length(), 0.0f, 1e-6f);

    ASSERT_TRUE(camera->ScreenPointToRay(100, 400, origin, direction));
    const NiPoint3 point = origin + direction * 1.5f;
    float x = 0, y = 0;
    ASSERT_TRUE(WorldToScreenPoint(*camera, point, x, y));
    EXPECT_NEAR(x * 640.0f, 100.0f, 1e-2f);
    // Screen y grows upward and pixel rows grow downward, hence 1 - y before scaling.
    EXPECT_NEAR((1.0f - y) * 480.0f, 400.0f, 1e-2f);

    NiPointer<TestRenderer> empty = new TestRenderer(0, 0);
    camera->SetRenderer(empty);
    // With a size of 0 by 0 a pixel cannot be turned into a fraction, so no ray is given; having
    // no renderer ends the same way.
    EXPECT_FALSE(camera->ScreenPointToRay(1, 1, origin, direction));
    camera->SetRenderer(nullptr);
    EXPECT_FALSE(camera->ScreenPointToRay(1, 1, origin, direction));
}

TEST(Camera, FrustumLimitsAndScreenSpaceSetup)
{
    NiPointer<NiCamera> camera = new NiCamera;
    ApplyFrustumToCamera(Frustum(-1, 1, 1, -1, 0.05f, 100.0f, false), *camera);
    // A near distance of 0.05 is raised to 0.1.
    EXPECT_FLOAT_EQ(camera->GetViewFrustum().m_fNear, 0.1f);
    ApplyFrustumToCamera(Frustum(-1, 1, 1, -1, 0.2f, 5000.0f, false), *camera);
    // 0.2 is above that floor, but with the far plane at 5000 it is raised to 0.5, where far is
    // 10000 times near.
    EXPECT_FLOAT_EQ(camera->GetViewFrustum().m_fNear, 0.5f);
    EXPECT_EQ(camera->GetFrustumPlanes().m_akPlanes[FrustumPlanes::NEAR_PLANE].m_fConstant, 1.0f)
        << "planes wait for the next update";

    NiPointer<NiScreenSpaceCamera> screen = new NiScreenSpaceCamera;
    NiPointer<TestRenderer> renderer = new TestRenderer(800, 600);
    screen->SetRenderer(renderer);
    // Sets up one unit per pixel: 800.5 - 0.5 = 800 across and 599.5 + 0.5 = 600 down, shifted by
    // half a pixel. The size comes from the renderer, so that has to be set first.
    screen->SetupScreenSpaceFrustum();
    const Frustum& f = screen->GetViewFrustum();
    EXPECT_EQ(f.m_fLeft, 0.5f);
    EXPECT_EQ(f.m_fRight, 800.5f);
    EXPECT_EQ(f.m_fTop, 599.5f);
    EXPECT_EQ(f.m_fBottom, -0.5f);
    EXPECT_EQ(f.m_fNear, 1.0f);
    EXPECT_TRUE(f.m_bOrtho);
    // The scene is moved down by the target's height, in step with the frustum.
    EXPECT_EQ(screen->GetScene()->GetTranslate(), NiPoint3(0, -600, 1));
}

TEST(Camera, LookAtWorldPoint)
{
    NiPointer<NiCamera> camera = new NiCamera;
    camera->SetTranslate(NiPoint3(0, 0, 10));
    camera->UpdateTree(0.0f);
    // From (0, 0, 10) to the origin the direction is (0, 0, -1).
    ASSERT_TRUE(camera->LookAtWorldPoint(NiPoint3(0, 0, 0), NiPoint3(0, 1, 0)));
    EXPECT_NEAR((camera->GetWorldDirection() - NiPoint3(0, 0, -1)).Length(), 0.0f, 1e-6f);
    // The target is the camera's own position, so there is no direction to look in.
    EXPECT_FALSE(camera->LookAtWorldPoint(NiPoint3(0, 0, 10), NiPoint3(0, 1, 0)));
    // The target lies straight along the up vector, which leaves the right axis undefined.
    EXPECT_FALSE(camera->LookAtWorldPoint(NiPoint3(0, 5, 10), NiPoint3(0, 1, 0)));
}

TEST(Camera, CullingSpheresAtThePlaneEdges)
{
    NiPointer<NiCamera> camera = new NiCamera;
    // The geometry serves only as a carrier for the bounds set below.
    NiPointer<TestGeometry> geometry = new TestGeometry(NiPoint3(), 1);
    const Plane& nearPlane = camera->GetFrustumPlanes().m_akPlanes[FrustumPlanes::NEAR_PLANE];
    struct Case
    {
        float x;
        float radius;
        bool outside;
        bool nearBitCleared;
    };
    // Near plane: normal (1, 0, 0), constant 1; d = x - 1.
    for (const Case& c : {Case{0.0f, 1.0f, true, false}, Case{-5.0f, 1.0f, true, false}, Case{0.5f, 1.0f, false, false},
                          Case{1.5f, 0.5f, false, true}})
    {
        // Set again for each case because the test itself clears bits. With the near plane alone
        // active, the other five cannot decide the result.
        camera->GetFrustumPlanes().m_uiActivePlanes = 1u << FrustumPlanes::NEAR_PLANE;
        geometry->SetWorldBound(BoundSphere{NiPoint3(c.x, 0, 0), c.radius});
        // At x = 0 with radius 1, d = -1 = -radius: a sphere that touches the plane from behind is
        // already outside. At x = 0.5, d = -0.5, so the sphere straddles the plane and stays.
        EXPECT_EQ(geometry->IsOutsideFrustum(*camera), c.outside) << c.x << " r " << c.radius;
        // At x = 1.5 with radius 0.5, d = 0.5 = radius: the sphere is wholly in front, and the
        // plane's bit is cleared since it can no longer cull anything inside that bound.
        EXPECT_EQ((camera->GetFrustumPlanes().m_uiActivePlanes & 1u) == 0, c.nearBitCleared) << c.x;
    }
    EXPECT_EQ(nearPlane.m_fConstant, 1.0f);
}

TEST(Camera, RenderCullsAndDrawsTransparentGeometryBackToFront)
{
    std::vector<const TestGeometry*> log;
    NiPointer<TestRenderer> renderer = new TestRenderer(640, 480);
    renderer->SetAccumulator(static_cast<NiAccumulator*>(NiAlphaAccumulator::CreateObject()));
    NiPointer<NiCamera> camera = new NiCamera;
    camera->SetRenderer(renderer);
    camera->SetViewFrustum(Frustum(-1, 1, 1, -1, 0.5f, 100.0f, false));
    camera->UpdateTree(0.0f);

    NiNodePtr scene = new NiNode;
    NiPointer<NiAlphaProperty> blended = new NiAlphaProperty;
    // The property sits on the parent node, so its three children are blended by inheritance while
    // the other two geometries stay opaque.
    blended->SetAlphaBlending(true);
    NiNodePtr transparent = new NiNode;
    transparent->AttachProperty(blended);
    scene->AttachChild(transparent);
    NiPointer<TestGeometry> near = new TestGeometry(NiPoint3(1, 0, 0), 0.1f, &log);
    NiPointer<TestGeometry> middle = new TestGeometry(NiPoint3(3, 0, 0), 0.1f, &log);
    NiPointer<TestGeometry> far = new TestGeometry(NiPoint3(5, 0, 0), 0.1f, &log);
    NiPointer<TestGeometry> opaque = new TestGeometry(NiPoint3(4, 0, 0), 0.1f, &log);
    NiPointer<TestGeometry> behind = new TestGeometry(NiPoint3(-5, 0, 0), 0.1f, &log);
    // Attached in the order far, near, middle, so neither the tree order nor its reverse gives the
    // expected result.
    transparent->AttachChild(far);
    transparent->AttachChild(near);
    transparent->AttachChild(middle);
    scene->AttachChild(opaque);
    scene->AttachChild(behind);
    // Bounds and property states have to be current before the pass: culling reads the first, and
    // the choice between drawing and collecting depends on the second.
    scene->UpdateTree(0.0f);
    scene->RefreshPropertyStates();
    camera->SetScene(scene);

    camera->Render();
    // The opaque geometry is drawn during the walk, although it was attached after the blended
    // node. The blended ones follow at depths 5, 3 and 1, and the one at x = -5 is culled.
    const std::vector<const TestGeometry*> expected = {opaque, far, middle, near};
    EXPECT_EQ(log, expected);
    EXPECT_EQ(renderer->m_iSetups, 1);
    // The accumulator lets go of the camera when the pass is over, which makes it free for the
    // next one.
    EXPECT_EQ(renderer->GetAccumulator()->GetCamera(), nullptr);

    // A busy accumulator is taken out for the pass: everything draws at once.
    log.clear();
    NiPointer<NiCamera> other = new NiCamera;
    // Collecting for another camera is left open on purpose, to make the accumulator busy.
    renderer->GetAccumulator()->BeginCollecting(other);
    camera->Render();
    // The four visible geometries are drawn although nothing could be collected, and the
    // accumulator is back afterwards with its other camera untouched.
    EXPECT_EQ(log.size(), 4u);
    EXPECT_EQ(renderer->GetAccumulator()->GetCamera(), other.Get());
}

TEST(Accumulator, SortingOptionsAndEqualDepths)
{
    std::vector<const TestGeometry*> log;
    NiPointer<NiCamera> camera = new NiCamera;
    NiPointer<NiAlphaAccumulator> accumulator = static_cast<NiAlphaAccumulator*>(NiAlphaAccumulator::CreateObject());
    NiPointer<TestGeometry> wide = new TestGeometry(NiPoint3(5, 0, 0), 4, &log);
    NiPointer<TestGeometry> small = new TestGeometry(NiPoint3(2, 0, 0), 0.5f, &log);
    for (TestGeometry* g : {wide.Get(), small.Get()})
    {
        g->UpdateTree(0.0f);
    }
    NiPointer<TestRenderer> renderer = new TestRenderer(1, 1);
    camera->SetRenderer(renderer);
    // By closest point, wide lies at 5 - 4 = 1 and small at 2 - 0.5 = 1.5, so small is farther and
    // drawn first. Sorting by centres, 5 against 2, would give the opposite order.
    accumulator->SetSortByClosestPoint(true);
    ASSERT_TRUE(accumulator->BeginCollecting(camera));
    // A second start is refused until FinishCollecting has ended the first.
    EXPECT_FALSE(accumulator->BeginCollecting(camera));
    NiPointer<NiAlphaProperty> blended = new NiAlphaProperty;
    blended->SetAlphaBlending(true);
    for (TestGeometry* g : {wide.Get(), small.Get()})
    {
        g->AttachProperty(blended);
        // The attached property takes effect through the refreshed state, so this has to come
        // before collecting.
        g->RefreshPropertyStates();
        EXPECT_TRUE(accumulator->CollectObject(g));
    }
    accumulator->FinishCollecting();
    const std::vector<const TestGeometry*> closest = {small, wide};
    EXPECT_EQ(log, closest);

    // No-sort hint: drawn at once while the accumulator honours it.
    blended->SetNoSorter(true);
    accumulator->BeginCollecting(camera);
    // False means the accumulator did not take the object and leaves the drawing to the caller.
    EXPECT_FALSE(accumulator->CollectObject(small));
    accumulator->SetObserveNoSortHint(false);
    EXPECT_TRUE(accumulator->CollectObject(small));
    accumulator->FinishCollecting();

    // Equal depths are the hard case for a sort: with 1, 2 and 40 objects none may be lost or
    // drawn twice. Their order among themselves is not checked.
    for (std::size_t count : {1u, 2u, 40u})
    {
        log.clear();
        std::vector<NiPointer<TestGeometry>> same;
        // The plain accumulator is tested here without the alpha rules, so the geometries need no
        // blending property.
        NiPointer<NiBackToFrontAccumulator> plain = new NiBackToFrontAccumulator;
        plain->BeginCollecting(camera);
        for (std::size_t i = 0; i < count; ++i)
        {
            same.emplace_back(new TestGeometry(NiPoint3(3, 0, 0), 1, &log));
            same.back()->UpdateTree(0.0f);
            plain->CollectObject(same.back());
        }
        plain->FinishCollecting();
        EXPECT_EQ(log.size(), count);
    }
}

TEST(Camera, CloningDropsSceneAndRendererButScreenCamerasKeepAScene)
{
    NiPointer<NiCamera> camera = new NiCamera;
    camera->SetScene(new NiNode);
    NiPointer<TestRenderer> renderer = new TestRenderer(1, 1);
    camera->SetRenderer(renderer);
    NiPointer<NiCamera> clone = static_cast<NiCamera*>(camera->CloneObject());
    EXPECT_EQ(clone->GetScene(), nullptr);
    EXPECT_EQ(clone->GetRenderer(), nullptr);
    // The original has a scene and a renderer and the clone has neither, so the comparison leaves
    // both out.
    EXPECT_TRUE(camera->IsEqualTo(clone));

    NiPointer<NiScreenSpaceCamera> screen = new NiScreenSpaceCamera;
    NiPointer<NiCamera> screenClone = static_cast<NiCamera*>(screen->CloneObject());
    ASSERT_TRUE(screenClone->GetScene());
    // The clone gets a scene of its own; sharing it would let changes to one screen camera's scene
    // show up in the other.
    EXPECT_NE(screenClone->GetScene(), screen->GetScene());

    NiPointer<NiCamera> ortho = new NiCamera;
    Frustum f = ortho->GetViewFrustum();
    f.m_bOrtho = 1;
    ortho->SetViewFrustum(f);
    EXPECT_TRUE(ortho->IsEqualTo(clone)) << "the orthographic flag is not compared";
}
