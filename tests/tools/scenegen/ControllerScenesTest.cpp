// The generated controller scenes load back with working controllers: the ball breathes, the
// water's picture drifts, the sign counts through its pages and the park clock's hands show the
// time of the dial's position.
#include "tools/scenegen/ControllerScenes.h"
#include "engine/animation/NiFlipController.h"
#include "engine/animation/NiGeomMorpherController.h"
#include "engine/animation/NiUVController.h"
#include "engine/libraries/EngineLibraries.h"
#include "engine/main/core/LibraryLifecycleRegistry.h"
#include "engine/main/core/NiStream.h"
#include "engine/main/geometry/NiTriShape.h"
#include "engine/main/scene/NiTexturingProperty.h"
#include "engine/main/textures/NiSourceTexture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>

namespace
{
// Builds generated scenes, passes them through the engine's own save and load in memory, and
// checks how their controllers move the result. A test reloads its scene, finds the animated
// object by name, activates the controllers below the root at time 0 and then updates the tree at
// chosen times. Geometry that its own controllers reshape is stepped with Frame; the sign and the
// clock need just the tree update. The engine libraries are registered before the inits run, once
// for the whole suite, while the scenes are made anew in every test.
class ControllerScenesTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        RegisterEngineLibraries();
        LibraryLifecycleRegistry::RunInits();
    }
    static void TearDownTestSuite() { LibraryLifecycleRegistry::RunShutdowns(); }

    // The scene written and read back, as the game gets it.
    static NiNodePtr Reload(const GeneratedScene& scene)
    {
        // Two separate streams are used, so the returned root is an object made by the load and
        // shares nothing with the one that was built. The checks here are EXPECT because ASSERT
        // needs a function returning void; callers must therefore test the result for null
        // themselves.
        NiStream writer;
        writer.InsertTopObject(scene.m_spRoot);
        char* buffer = nullptr;
        std::uint32_t size = 0;
        EXPECT_TRUE(writer.SaveToBuffer(buffer, size));
        NiStream reader;
        const bool loaded = reader.LoadFromBuffer(buffer, size);
        // The caller owns the buffer that the save allocated. It is released before the result is
        // checked, so a failed load does not leak it.
        delete[] buffer;
        EXPECT_TRUE(loaded) << reader.GetLastErrorMessage();
        return loaded ? NiDynamicCast<NiNode>(reader.GetObjectAt(0)) : nullptr;
    }

    // One frame: the scene update, then what the draw does first.
    static void Frame(NiNode& root, NiGeometry& geometry, float time)
    {
        root.UpdateTree(time);
        // Walks the controllers attached to this geometry itself, not those of its properties or
        // of other nodes.
        for (NiTimeController* walk = geometry.GetControllers(); walk; walk = walk->GetNext())
        {
            walk->BeforeDraw();
        }
    }
};

// Extent along z in model space. With no vertices the start values remain and the result is hugely
// negative, so a comparison with a real height fails.
float Height(const NiGeometryData& data)
{
    float lo = FLT_MAX;
    float hi = -FLT_MAX;
    for (std::uint16_t i = 0; i < data.GetVertexCount(); ++i)
    {
        lo = std::min(lo, data.GetVertices()[i].z);
        hi = std::max(hi, data.GetVertices()[i].z);
    }
    return hi - lo;
}
} // namespace

TEST_F(ControllerScenesTest, TheBallBreathes)
{
    NiNodePtr root = Reload(BuildMorphBlobScene());
    ASSERT_NE(root, nullptr);
    auto* ball = NiDynamicCast<NiTriShape>(root->FindObjectByName("blob"));
    ASSERT_NE(ball, nullptr);
    auto* morpher = NiDynamicCast<NiGeomMorpherController>(ball->GetControllers());
    ASSERT_NE(morpher, nullptr);
    EXPECT_EQ(morpher->FindInterpolatorIndex("STRETCH"), 1);
    NiTimeController::ActivateSubtree(root, 0.0f);
    Frame(*root, *ball, 0.0f); // bulged, not stretched
    EXPECT_NEAR(Height(*ball->GetModelData()), 2.0f, 1e-3f);
    // Taken by value, because the later frames change the same geometry data and a reference would
    // show the new normal.
    const NiPoint3 bulged = ball->GetModelData()->GetNormals()[20];
    Frame(*root, *ball, 1.5f); // half a breath: stretched fully, no bulge
    EXPECT_NEAR(Height(*ball->GetModelData()), 2.8f, 1e-3f);
    // The breath lasts 3 seconds: 4.5 is 1.5 + 3, so the height must be 2.8 again.
    Frame(*root, *ball, 4.5f); // one breath later, the same
    EXPECT_NEAR(Height(*ball->GetModelData()), 2.8f, 1e-3f);
    // The normals follow the shape.
    const NiPoint3 stretched = ball->GetModelData()->GetNormals()[20];
    EXPECT_NEAR(stretched.Length(), 1.0f, 5e-3f);
    EXPECT_GT((stretched - bulged).Length(), 0.05f);
}

TEST_F(ControllerScenesTest, TheWaterPictureDrifts)
{
    NiNodePtr root = Reload(BuildScrollWaterScene());
    ASSERT_NE(root, nullptr);
    auto* water = NiDynamicCast<NiTriShape>(root->FindObjectByName("water"));
    ASSERT_NE(water, nullptr);
    ASSERT_NE(NiDynamicCast<NiUVController>(water->GetControllers()), nullptr);
    // Copied before the first frame, so it holds the first vertex's coordinate as loaded, the base
    // for the drift below.
    const TexCoord start = water->GetModelData()->TextureSetAt(0)[0];
    NiTimeController::ActivateSubtree(root, 0.0f);
    Frame(*root, *water, 0.0f);
    Frame(*root, *water, 2.0f);
    const TexCoord quarter = water->GetModelData()->TextureSetAt(0)[0];
    EXPECT_NEAR(quarter.u, start.u - 0.25f, 1e-5f);
    EXPECT_NEAR(quarter.v, start.v + 0.125f, 1e-5f);
}

TEST_F(ControllerScenesTest, TheSignCountsThroughItsPages)
{
    NiNodePtr root = Reload(BuildFlipBookScene());
    ASSERT_NE(root, nullptr);
    auto* sign = NiDynamicCast<NiTriShape>(root->FindObjectByName("sign"));
    ASSERT_NE(sign, nullptr);
    // The lookup by type makes the static cast valid, and a null result stays null for the check
    // that follows.
    auto* texturing = static_cast<NiTexturingProperty*>(sign->FindPropertyOfType(NiProperty::TEXTURING));
    ASSERT_NE(texturing, nullptr);
    auto* flip = NiDynamicCast<NiFlipController>(texturing->GetControllers());
    ASSERT_NE(flip, nullptr);
    EXPECT_EQ(flip->GetTextureCount(), 4u);
    NiTimeController::ActivateSubtree(root, 0.0f);
    // The times fit four pages of 0.75 seconds: 1.6 falls in 1.5 to 2.25, page 2, and 3.1 is past
    // the 3 second round, so page 0 returns.
    for (const auto& [time, page] : {std::pair{0.1f, 0}, {0.8f, 1}, {1.6f, 2}, {2.9f, 3}, {3.1f, 0}})
    {
        root->UpdateTree(time);
        auto* texture = NiDynamicCast<NiSourceTexture>(texturing->GetBaseMap()->m_spTexture.Get());
        ASSERT_NE(texture, nullptr);
        EXPECT_EQ(std::string(texture->GetFileName()), "flip_" + std::to_string(page) + ".tga") << time;
    }
}

TEST_F(ControllerScenesTest, TheClockHandsShowTheDialPosition)
{
    NiNodePtr root = Reload(BuildParkClockScene());
    ASSERT_NE(root, nullptr);
    NiAVObject* hour = root->FindObjectByName("hourhand");
    NiAVObject* minute = root->FindObjectByName("minutehand");
    ASSERT_NE(hour, nullptr);
    ASSERT_NE(minute, nullptr);
    NiTimeController::ActivateSubtree(root, 0.0f);
    // Where a hand points on the face, seen from the front (-y): (right, up).
    const auto pointing = [](const NiAVObject& hand)
    {
        // Both hands are modelled pointing up their own z axis, so turning that axis into the
        // world gives the direction, whatever the hand's length.
        const NiPoint3 tip = hand.GetWorldRotate() * NiPoint3(0.0f, 0.0f, 1.0f);
        return std::pair{tip.x, tip.z};
    };
    struct Case
    {
        const char* time;
        float dial; // 0 at midnight, 1 at noon
        std::pair<float, float> hour;
        std::pair<float, float> minute;
    };
    const float half = std::sqrt(0.5f);
    // One dial unit is twelve hours: one turn of the hour hand and twelve of the minute hand. For
    // 06:15 the dial is 6.25 / 12 = 0.5208; the hour hand stands at 187.5 degrees, sine -0.1305
    // and cosine -0.9914, and the minute hand has made 6.25 turns, so it points right.
    const Case cases[] = {
        {"00:00", 0.0f, {0.0f, 1.0f}, {0.0f, 1.0f}},
        {"03:00", 0.25f, {1.0f, 0.0f}, {0.0f, 1.0f}},
        {"01:30", 0.125f, {half, half}, {0.0f, -1.0f}},
        {"06:15", 0.5f + 1.0f / 48.0f, {-0.1305f, -0.9914f}, {1.0f, 0.0f}},
        {"09:45", 0.8125f, {-0.9239f, 0.3827f}, {-1.0f, 0.0f}},
        {"12:00", 1.0f, {0.0f, 1.0f}, {0.0f, 1.0f}},
    };
    for (const Case& c : cases)
    {
        // The dial position is passed as the scene time. The cases step back from 0.25 to 0.125,
        // so the hands must follow the given time and not add up movement.
        root->UpdateTree(c.dial);
        const auto [hourX, hourUp] = pointing(*hour);
        const auto [minuteX, minuteUp] = pointing(*minute);
        EXPECT_NEAR(hourX, c.hour.first, 2e-3f) << c.time;
        EXPECT_NEAR(hourUp, c.hour.second, 2e-3f) << c.time;
        EXPECT_NEAR(minuteX, c.minute.first, 2e-3f) << c.time;
        EXPECT_NEAR(minuteUp, c.minute.second, 2e-3f) << c.time;
    }
    // The hands turn about the face's centre.
    for (const NiAVObject* hand : {hour, minute})
    {
        EXPECT_NEAR((hand->GetWorldTranslate() - NiPoint3(0.0f, 0.0f, 270.0f)).Length(), 0.0f, 1e-3f);
    }
}
