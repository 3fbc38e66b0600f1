// The park's painted models where their shape carries behaviour: the wooden gate's leaves swing
// open over its time, the seat bench's seat nodes face the front under the seat, and every painted
// part samples the middle of one palette cell, so no face shows a seam of two colours.
#include "tools/scenegen/ParkModels.h"
#include "engine/libraries/EngineLibraries.h"
#include "engine/main/core/LibraryLifecycleRegistry.h"
#include "engine/main/core/NiTimeController.h"
#include "engine/main/geometry/NiTriShape.h"
#include "tools/scenegen/ParkPalette.h"
#include "tools/scenegen/SceneSet.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace
{
class ParkModelsTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        RegisterEngineLibraries();
        LibraryLifecycleRegistry::RunInits();
    }
    static void TearDownTestSuite() { LibraryLifecycleRegistry::RunShutdowns(); }

    static GeneratedScene Find(const std::vector<GeneratedScene>& scenes, const std::string& name)
    {
        for (const GeneratedScene& scene : scenes)
        {
            if (scene.m_kName == name)
            {
                return scene;
            }
        }
        ADD_FAILURE() << name << " is not generated";
        return {};
    }
};

// Where the middle of a shape lies in the scene's space after the last update.
NiPoint3 ShapeMiddle(NiAVObject* shape)
{
    return shape->GetWorldBound().m_kCenter;
}
} // namespace

TEST_F(ParkModelsTest, TheWoodenGateIsShutAtTimeZeroAndOpenTowardsPlusYAtOne)
{
    std::vector<GeneratedScene> scenes;
    AddWoodFenceScenes(scenes);
    GeneratedScene gate = Find(scenes, "woodfence_gate");
    ASSERT_TRUE(gate.m_spRoot);
    NiAVObject* left = gate.m_spRoot->FindObjectByName("leftboards");
    NiAVObject* right = gate.m_spRoot->FindObjectByName("rightboards");
    ASSERT_NE(left, nullptr);
    ASSERT_NE(right, nullptr);
    NiTimeController::ActivateSubtree(gate.m_spRoot, 0.0f);
    struct Case
    {
        float time;
        float leftX, rightX, y; // the leaves' middles
    };
    // Shut, the leaves meet in the middle of the opening; open, each stands out to +y at its
    // hinge, leaving the opening free; times past the end hold the open pose.
    for (const Case& c :
         {Case{0.0f, -51.0f, 51.0f, 0.0f}, Case{1.0f, -100.0f, 100.0f, 49.0f}, Case{3.0f, -100.0f, 100.0f, 49.0f}})
    {
        SCOPED_TRACE(c.time);
        gate.m_spRoot->UpdateTree(c.time);
        EXPECT_NEAR(ShapeMiddle(left).x, c.leftX, 4.0f);
        EXPECT_NEAR(ShapeMiddle(right).x, c.rightX, 4.0f);
        EXPECT_NEAR(ShapeMiddle(left).y, c.y, 4.0f);
        EXPECT_NEAR(ShapeMiddle(right).y, c.y, 4.0f);
    }
}

TEST_F(ParkModelsTest, TheSeatBenchsSeatsFaceItsFrontUnderTheSeat)
{
    std::vector<GeneratedScene> scenes;
    AddParkFurnitureScenes(scenes);
    GeneratedScene bench = Find(scenes, "seatbench");
    ASSERT_TRUE(bench.m_spRoot);
    bench.m_spRoot->UpdateTree(0.0f);
    NiAVObject* left = bench.m_spRoot->FindObjectByName("seatleft");
    NiAVObject* right = bench.m_spRoot->FindObjectByName("seatright");
    ASSERT_NE(left, nullptr);
    ASSERT_NE(right, nullptr);
    for (NiAVObject* seat : {left, right})
    {
        SCOPED_TRACE(seat->GetName());
        // The seat's +x points out of the bench's front (+y), away from the backrest (-y).
        const NiPoint3 forward = seat->GetWorldRotate().GetColumn(0);
        EXPECT_NEAR(forward.x, 0.0f, 1e-5f);
        EXPECT_NEAR(forward.y, 1.0f, 1e-5f);
        EXPECT_NEAR(seat->GetWorldRotate().GetColumn(2).z, 1.0f, 1e-5f);
        EXPECT_LT(std::fabs(seat->GetWorldTranslate().x), 75.0f);
        // On the ground under the seat: the seated figure's clip lifts its hips onto the seat.
        EXPECT_NEAR(seat->GetWorldTranslate().z, 0.0f, 1e-4f);
    }
    // A guest sitting on one seat is not on the other.
    EXPECT_GT(right->GetWorldTranslate().x - left->GetWorldTranslate().x, 50.0f);
}

TEST_F(ParkModelsTest, PaintedPartsSampleTheMiddleOfOnePaletteCell)
{
    std::vector<GeneratedScene> scenes;
    AddWoodFenceScenes(scenes);
    AddParkFurnitureScenes(scenes);
    AddParkServiceScenes(scenes);
    AddStoneWallScenes(scenes);
    AddParkBuildingScenes(scenes);
    const float cell = static_cast<float>(kParkPaletteCell) / static_cast<float>(kParkPaletteSize);
    for (const GeneratedScene& scene : scenes)
    {
        SCOPED_TRACE(scene.m_kName);
        scene.m_spRoot->UpdateTree(0.0f);
        for (const char* name : {"body", "leftboards", "rightboards"})
        {
            auto* shape = NiDynamicCast<NiTriShape>(scene.m_spRoot->FindObjectByName(name));
            if (!shape)
            {
                continue;
            }
            const NiGeometryData* data = shape->GetModelData();
            ASSERT_NE(data->GetTextures(), nullptr);
            for (std::uint16_t v = 0; v < data->GetVertexCount(); ++v)
            {
                const TexCoord& uv = data->GetTextures()[v];
                EXPECT_NEAR(std::fmod(uv.u, cell), cell * 0.5f, 1e-5f) << v;
                EXPECT_NEAR(std::fmod(uv.v, cell), cell * 0.5f, 1e-5f) << v;
                EXPECT_LT(uv.v, 1.0f) << v;
            }
        }
    }
    // The worn toilet blocks are darker than the new one.
    const RgbaImage fresh = MakeWornParkPalette(0.0f);
    const RgbaImage worn = MakeWornParkPalette(1.0f);
    const TexCoord white = PaintUV(Paint::White);
    const auto x = static_cast<std::uint32_t>(white.u * kParkPaletteSize);
    const auto y = static_cast<std::uint32_t>(white.v * kParkPaletteSize);
    EXPECT_LT(worn.At(x, y).r + 60, fresh.At(x, y).r);
}
