/*
 * Checks the order in which a camera draws its scene and its overlays, and that overlays pass
 * through scene files. A RecordingRenderer stands in for a real one, and the tests read its events
 * after Render: scene triangles, then screen polygons, then screen textures, between one open and
 * one close. Trees are updated and property states refreshed before rendering, so that positions,
 * bounds and states are in place. The file test draws the loaded camera's overlays directly to get
 * hold of the loaded objects.
 */
#include "OverlayTestSupport.h"

#include "engine/main/images/NiPixelData.h"
#include "engine/main/overlays/NiScreenGeometry.h"
#include "engine/main/overlays/NiScreenSpaceCamera.h"
#include "engine/main/scene/NiCamera.h"
#include "engine/main/scene/NiNode.h"

#include <gtest/gtest.h>

namespace
{
// The drawing tests give the same corners to each polygon, so they tell polygons apart by pointer
// and not by content.
const NiPoint3 Triangle[3] = {{0, 0, 0}, {0, 10, 0}, {10, 10, 0}};

// Builds a small triangle with one corner on center and the other two 0.1 away. The bound is set
// by hand with a radius of 0.5, which encloses all three corners.
NiTriShape* ShapeAt(const NiPoint3& center)
{
    auto* positions = new NiPoint3[3]{center, center + NiPoint3(0, 0.1f, 0), center + NiPoint3(0, 0, 0.1f)};
    auto* shape = new NiTriShape(3, positions, nullptr, nullptr, nullptr, 0, 0, 1, new std::uint16_t[3]{0, 1, 2});
    BoundSphere bound;
    bound.Set(center, 0.5f);
    shape->GetModelData()->SetBound(bound);
    return shape;
}
} // namespace

TEST(CameraOverlays, ScreenPolygonsThenScreenTexturesFollowTheScene)
{
    NiPointer<RecordingRenderer> renderer = new RecordingRenderer(640, 480);
    NiPointer<NiCamera> camera = new NiCamera;
    camera->SetRenderer(renderer);
    camera->SetViewFrustum(Frustum(-1, 1, 1, -1, 0.5f, 100.0f, false));
    camera->UpdateTree(0.0f);
    NiNodePtr scene = new NiNode;
    // Five units along x lies between the frustum's distances of 0.5 and 100, so the shape is
    // drawn and the overlays can be seen to follow it.
    NiTriShapePtr shape = ShapeAt(NiPoint3(5, 0, 0));
    scene->AttachChild(shape);
    // Comes after attaching, so that the shape's world position and bound are computed as part of
    // the finished tree.
    scene->UpdateTree(0.0f);
    scene->RefreshPropertyStates();
    camera->SetScene(scene);

    NiScreenPolygonPtr removed = new NiScreenPolygon(3, Triangle, nullptr, nullptr);
    NiScreenPolygonPtr first = new NiScreenPolygon(3, Triangle, nullptr, nullptr);
    NiScreenPolygonPtr second = new NiScreenPolygon(3, Triangle, nullptr, nullptr);
    NiScreenTexturePtr below = new NiScreenTexture;
    NiScreenTexturePtr above = new NiScreenTexture;
    camera->AddScreenPolygon(removed);
    camera->AddScreenPolygon(first);
    // Taking out the first entry while another stands behind it shows that removal keeps the rest
    // in order and that later additions still go to the end.
    camera->RemoveScreenPolygon(removed);
    camera->AddScreenPolygon(second);
    camera->AddScreenTexture(below);
    camera->AddScreenTexture(above);

    camera->Render();
    EXPECT_EQ(renderer->Kinds(),
              (std::vector<std::string>{"open", "triangles", "polygon", "polygon", "texture", "texture", "close"}));
    std::vector<const void*> overlays;
    for (const auto& event : renderer->m_kEvents)
    {
        if (event.m_kKind == "polygon")
        {
            overlays.push_back(event.m_pvObject);
            // Each event notes the renderer's current states at the moment of the call, so this
            // shows that the camera set the polygon's own properties, and no effects, before
            // drawing it.
            EXPECT_EQ(event.m_pkProperties, static_cast<const NiScreenPolygon*>(event.m_pvObject)->GetPropertyState());
            EXPECT_EQ(event.m_pkEffects, nullptr);
        }
        if (event.m_kKind == "texture")
        {
            overlays.push_back(event.m_pvObject);
        }
    }
    // Polygons in the order they were added, then textures in theirs.
    EXPECT_EQ(overlays, (std::vector<const void*>{first, second, below, above}));

    // A new frustum asks the renderer to read every polygon's positions again.
    ApplyFrustumToCamera(Frustum(-2, 2, 2, -2, 1.0f, 50.0f, false), *camera);
    // Comparing with the whole mask leaves other flags free to be set. The removed polygon is the
    // counter-check: it left the camera earlier, so the new frustum must not reach it.
    EXPECT_EQ(first->GetRevisionFlags() & NiScreenPolygon::REVISION_POSITIONS, NiScreenPolygon::REVISION_POSITIONS);
    EXPECT_EQ(removed->GetRevisionFlags(), 0);

    // The camera lets the renderer drop what it keeps for its overlays.
    renderer->m_kEvents.clear();
    camera->ReleaseRendererData(renderer);
    // Two and not three, because the removed polygon no longer belongs to the camera.
    EXPECT_EQ(renderer->Count("release polygon"), 2u);
    EXPECT_EQ(renderer->Count("release texture"), 2u);
}

TEST(CameraOverlays, ScreenSpaceCameraDrawsScreenGeometryBeforeItsPolygons)
{
    NiPointer<RecordingRenderer> renderer = new RecordingRenderer(640, 480);
    NiPointer<NiScreenSpaceCamera> camera = new NiScreenSpaceCamera;
    camera->SetRenderer(renderer);
    // The renderer is set first, since the screen-space frustum is fitted to its size.
    camera->SetupScreenSpaceFrustum();
    camera->UpdateTree(0.0f);

    NiScreenGeometryDataPtr data = new NiScreenGeometryData;
    data->SetPixelAccurate(true);
    data->AddRectangle(100, 100, 50, 20, nullptr, nullptr, 0);
    // Follows the last AddRectangle, so that the vertices take in the rectangle before the panel
    // is made from the data.
    data->Rebuild();
    NiScreenGeometryPtr panel = new NiScreenGeometry(data);
    // This camera comes with a scene node of its own, so the panel is attached there and SetScene
    // is not needed.
    camera->GetScene()->AttachChild(panel);
    camera->GetScene()->UpdateTree(0.0f);
    camera->GetScene()->RefreshPropertyStates();
    NiScreenPolygonPtr polygon = new NiScreenPolygon(3, Triangle, nullptr, nullptr);
    camera->AddScreenPolygon(polygon);

    camera->Render();
    // Screen geometry reaches the renderer through DrawTriShape, which is why it is recorded as
    // "triangles".
    EXPECT_EQ(renderer->Kinds(), (std::vector<std::string>{"open", "triangles", "polygon", "close"}));
    for (const auto& event : renderer->m_kEvents)
    {
        if (event.m_kKind == "triangles")
        {
            EXPECT_EQ(event.m_pvObject, panel.Get());
        }
    }
}

TEST(CameraOverlays, CameraOverlaysTravelThroughSceneFiles)
{
    NiPointer<NiCamera> camera = new NiCamera;
    const NiColorA tints[3] = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}};
    camera->AddScreenPolygon(new NiScreenPolygon(3, Triangle, nullptr, tints));
    NiScreenTexturePtr screen =
        new NiScreenTexture(NiSourceTexture::CreateFromPixelData(new NiPixelData(8, 8, PixelFormat::STD_RGBA32), {}));
    screen->AddScreenRect(-4, 4, 8, 8, 0, 0, NiColorA(1, 1, 1, 1));
    camera->AddScreenTexture(screen);

    // Holds the reference that keeps the loaded camera alive; copy only borrows it.
    NiObjectPtr loaded = RoundTrip(camera);
    auto* copy = NiDynamicCast<NiCamera>(loaded.Get());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetScreenPolygonCount(), 1u);
    EXPECT_EQ(copy->GetScreenTextureCount(), 1u);
    // The polygon comes back with properties of its own, so the cameras differ only there.
    EXPECT_FALSE(copy->IsEqualTo(camera));

    NiPointer<RecordingRenderer> renderer = new RecordingRenderer(640, 480);
    copy->SetRenderer(renderer);
    // Calling the two overlay passes without Render leaves out the frame and scene events, so the
    // polygon is event 0 and the texture event 1.
    copy->DrawScreenPolygons();
    copy->DrawScreenTextures();
    ASSERT_EQ(renderer->Kinds(), (std::vector<std::string>{"polygon", "texture"}));
    // Events hold untyped pointers, so the casts rely on the order of kinds asserted just above.
    const auto* polygon = static_cast<const NiScreenPolygon*>(renderer->m_kEvents[0].m_pvObject);
    const auto* texture = static_cast<const NiScreenTexture*>(renderer->m_kEvents[1].m_pvObject);
    ASSERT_NE(polygon->GetColors(), nullptr);
    // The last of three different colours is compared, so an array cut short or shifted would
    // show.
    EXPECT_EQ(polygon->GetColors()[2], tints[2]);
    EXPECT_TRUE(texture->IsEqualTo(screen));
}
