#include "TerraformFixture.h"

#include "base/Application/EventData.h"
#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/graphic/cameras/CameraSystemImpl.h"
#include "base/terrain/TerrainImpl.h"
#include "engine/main/scene/NiCamera.h"
#include "game/economy/EcoSimImpl.h"
#include "game/location/CUndoSystemImpl.h"
#include "game/location/TerraformSystem.h"
#include "tests/engine/main/EngineTestSupport.h"

#include <cmath>
#include <numbers>

namespace
{
using Kind = TerraformToolKind;
using Heights = std::map<std::int32_t, float>;

void ExpectHeights(const Heights& actual, const Heights& expected, const std::string& label, float tolerance = 1e-3f)
{
    for (const auto& [index, height] : expected)
    {
        EXPECT_NEAR(actual.at(index), height, tolerance) << label << " at grid point " << index;
    }
}
} // namespace

// Raise lifts what lies at or below the reference by one step, lower takes a step off what lies
// at or above it; snap starts from the lowest (raise) or highest (lower) point under the brush.
TEST_F(TerraformFixture, RaiseAndLowerMoveOneStepFromTheReference)
{
    struct Case
    {
        const char* label;
        std::int32_t kind;
        bool snap;
        float pickedZ;
        Heights before;  // others 0
        Heights changed; // expected where it differs from before; the rest of the brush below
        float restOfBrush;
        std::int32_t cost;
    };
    const std::int32_t west = Index(3, 4);
    const std::int32_t corner = Index(5, 5);
    const Case cases[] = {
        {"raise from the lowest", Kind::kRaise, true, 300.0f, {{kCentre, 100.0f}}, {{kCentre, 100.0f}}, 100.0f, 8},
        {"raise below the lowest step", Kind::kRaise, true, 300.0f, {{corner, -500.0f}}, {{corner, -200.0f}}, 0.0f, 3},
        {"raise from the picked height",
         Kind::kRaise,
         false,
         50.0f,
         {{kCentre, 100.0f}, {west, 60.0f}},
         {{kCentre, 100.0f}, {west, 60.0f}},
         100.0f,
         7},
        {"lower with snap from the highest",
         Kind::kLower,
         true,
         0.0f,
         {{kCentre, 250.0f}, {west, 100.0f}},
         {{kCentre, 200.0f}, {west, 100.0f}},
         0.0f,
         1},
        {"lower from the picked height",
         Kind::kLower,
         false,
         0.0f,
         {{kCentre, 250.0f}},
         {{kCentre, 150.0f}},
         -100.0f,
         9},
    };
    for (const Case& c : cases)
    {
        SetBrush(c.kind, 200.0f);
        ASSERT_EQ(BrushPoints().size(), 9u); // the centre and its eight neighbours
        for (std::int32_t index = 0; index < kN * kN; ++index)
        {
            SetHeight(index, 0.0f);
        }
        for (const auto& [index, height] : c.before)
        {
            SetHeight(index, height);
        }
        ECOSIM()->Reset();
        TERRAIN()->m_Brush.m_Price = 3;
        system->m_Snap = c.snap;
        system->BeginStroke(c.pickedZ);
        system->Step();
        EXPECT_TRUE(system->m_ChangedThisStep) << c.label;

        Heights expected;
        for (const auto& [index, distance] : BrushPoints())
        {
            expected[index] = c.restOfBrush;
        }
        for (const auto& [index, height] : c.changed)
        {
            expected[index] = height;
        }
        expected[Index(0, 0)] = 0.0f; // outside the brush
        ExpectHeights(AllHeights(), expected, c.label);
        EXPECT_EQ(ECOSIM()->GetDeposit(), -3 * c.cost) << c.label;
        system->EndStroke();
    }
}

TEST_F(TerraformFixture, RaiseActsOncePerPress)
{
    SetBrush(Kind::kRaise, 200.0f);
    system->m_Snap = true;
    system->BeginStroke(0.0f);
    system->MousePressedCallback(EventData{evtKeyPress, TerraformSystem::kLeftMouseKey});
    EXPECT_FLOAT_EQ(Height(kCentre), kStep);
    // Held for a second: twenty more steps, no more change.
    system->MouseIsDownCallback(EventData{evtKeyRepeat, TerraformSystem::kLeftMouseKey});
    system->Advance(1.0f);
    EXPECT_FLOAT_EQ(Height(kCentre), kStep);
    EXPECT_FALSE(system->m_ChangedThisStep);

    // A new press in the same stroke finds every point touched.
    system->BeginStroke(0.0f);
    system->Step();
    EXPECT_FLOAT_EQ(Height(kCentre), kStep);
    system->EndStroke();
    EXPECT_EQ(TERRAIN()->GetGroundGrid().GetSurfaceData(kCentre).flags & SurfaceData::touched, 0u);
    EXPECT_TRUE(system->m_StrokeCells.empty());
    system->BeginStroke(0.0f);
    system->Step();
    EXPECT_FLOAT_EQ(Height(kCentre), 2 * kStep);

    // The release stops the tool although the clock catches up.
    system->MouseIsDownCallback(EventData{evtKeyRelease, TerraformSystem::kLeftMouseKey});
    EXPECT_FALSE(system->m_MouseDown);
    SetBrush(Kind::kPlateau, 200.0f);
    system->Advance(3.0f);
    EXPECT_FLOAT_EQ(Height(kCentre), 2 * kStep);
}

TEST_F(TerraformFixture, LockedPointsKeepTheirHeightUnderEveryHeightTool)
{
    const std::int32_t kinds[] = {Kind::kRaise,
                                  Kind::kLower,
                                  Kind::kRelax,
                                  Kind::kPlateau,
                                  Kind::kPlateauStepUpPlane,
                                  Kind::kPlateauStepDownPlane,
                                  Kind::kPlateauStepUp,
                                  Kind::kPlateauStepDown,
                                  Kind::kRandom,
                                  Kind::kWater,
                                  Kind::kWaterCustom,
                                  Kind::kPlateauCustom,
                                  Kind::kSmooth};
    ASSERT_TRUE(TERRAIN()->LockGridPoint(kCentre));
    for (std::int32_t kind : kinds)
    {
        for (std::int32_t index = 0; index < kN * kN; ++index)
        {
            SetHeight(index, static_cast<float>((index * 37) % 300));
        }
        const Heights before = AllHeights();
        SetBrush(kind, 300.0f);
        TERRAIN()->m_Brush.m_Relaxation = 100.0f;
        system->BeginStroke(150.0f);
        system->Step();
        EXPECT_TRUE(system->m_ChangedThisStep) << "kind " << kind;
        const Heights after = AllHeights();
        EXPECT_EQ(after.at(kCentre), before.at(kCentre)) << "kind " << kind;
        EXPECT_NE(after, before) << "kind " << kind;
        system->EndStroke();
    }
}

TEST_F(TerraformFixture, RelaxLeavesPointsBeyondNinetyNinePercentOfTheRadius)
{
    const std::int32_t neighbours[] = {Index(3, 4), Index(5, 4), Index(4, 3), Index(4, 5)};
    // The neighbours lie one cell (128) away.
    for (const auto& [radius, neighbourAfter] : {std::pair{129.0f, 400.0f}, std::pair{140.0f, 395.0f}})
    {
        SetHeight(kCentre, 0.0f);
        for (std::int32_t index : neighbours)
        {
            SetHeight(index, 400.0f);
        }
        SetBrush(Kind::kRelax, radius);
        TERRAIN()->m_Brush.m_Relaxation = 100.0f; // at most 5 units per step of 0.05 s
        system->BeginStroke(0.0f);
        system->Step();
        EXPECT_FLOAT_EQ(Height(kCentre), 5.0f) << radius;
        for (std::int32_t index : neighbours)
        {
            EXPECT_FLOAT_EQ(Height(index), neighbourAfter) << radius;
        }
    }
}

// The brush's points are smoothed in list order with a Gaussian over the whole list, weighted by
// the distance to the centre; a rectangle reaches its corners.
TEST_F(TerraformFixture, SmoothFollowsTheGaussianOverTheBrush)
{
    for (const auto& [radius, rectangle] : {std::pair{256.0f, false}, std::pair{128.0f, true}})
    {
        for (std::int32_t index = 0; index < kN * kN; ++index)
        {
            SetHeight(index, static_cast<float>((index * 53) % 400));
        }
        SetBrush(Kind::kSmooth, radius, rectangle);
        TERRAIN()->m_Brush.m_Relaxation = 2.0f;
        std::vector<BrushCell> cells;
        ASSERT_TRUE(TERRAIN()->CollectBrushCells(cells, SurfaceData::free, false, true));

        Heights expected = AllHeights();
        const float reach = (rectangle ? std::sqrt(2.0f) : 1.0f) * radius / kS;
        const float strength = 2.0f * 0.05f;
        for (const BrushCell& i : cells)
        {
            const float weight = 1.0f - std::min(i.distance / reach, 1.0f);
            if (weight <= 0.0f)
            {
                continue;
            }
            double sumW = 0.0;
            double sumH = 0.0;
            for (const BrushCell& j : cells)
            {
                const double dx = j.index % kN - i.index % kN;
                const double dy = j.index / kN - i.index / kN;
                const double g = std::exp(-0.5 * (dx * dx + dy * dy)) / std::sqrt(2.0 * std::numbers::pi);
                sumW += g;
                sumH += g * expected[j.index];
            }
            expected[i.index] =
                (1.0f - weight * strength) * expected[i.index] + weight * strength * static_cast<float>(sumH / sumW);
        }
        const Heights before = AllHeights();
        system->BeginStroke(0.0f);
        system->Step();
        // Float sums over up to fifty terms against the double sums here.
        ExpectHeights(AllHeights(), expected, rectangle ? "rectangle" : "circle", 1e-2f);
        if (rectangle)
        {
            EXPECT_NE(Height(Index(5, 5)), before.at(Index(5, 5))) << "the corner is smoothed";
        }
        else
        {
            EXPECT_EQ(Height(Index(6, 4)), before.at(Index(6, 4))) << "the rim of the circle stays";
        }
        system->EndStroke();
    }
}

// The plateau and its water and custom variants flatten the brush to one level: the reference,
// a step below the water, the custom depth below the water or the custom height.
TEST_F(TerraformFixture, PlateauFlattensToTheReferenceWithinTheToolHeights)
{
    struct Case
    {
        std::int32_t kind;
        bool snap;
        float pickedZ;
        float level;
    };
    TERRAIN()->m_WaterLevel = 530.0f;
    for (const Case& c :
         {Case{Kind::kPlateau, false, 173.0f, 173.0f}, Case{Kind::kPlateau, true, 173.0f, 200.0f},
          Case{Kind::kPlateau, false, 20000.0f, 10000.0f}, Case{Kind::kPlateau, false, -900.0f, -200.0f},
          Case{Kind::kWater, false, 0.0f, 430.0f}, Case{Kind::kWaterCustom, false, 0.0f, 480.0f},
          Case{Kind::kWaterCustom, true, 0.0f, 500.0f}, Case{Kind::kPlateauCustom, false, 0.0f, 50.0f},
          Case{Kind::kPlateauCustom, true, 0.0f, 100.0f}})
    {
        // No point at the level before: a rim point already there would be remembered.
        for (std::int32_t index = 0; index < kN * kN; ++index)
        {
            SetHeight(index, static_cast<float>((index * 37) % 300) + 0.5f);
        }
        SetBrush(c.kind, 300.0f);
        TERRAIN()->m_Brush.m_DefaultHeight = 50.0f;
        system->m_Snap = c.snap;
        system->BeginStroke(c.pickedZ);
        system->Step();
        for (const auto& [index, distance] : BrushPoints())
        {
            EXPECT_FLOAT_EQ(Height(index), c.level) << "kind " << c.kind << " picked " << c.pickedZ << " at " << index;
        }
        EXPECT_TRUE(system->m_RimHeights.empty()); // no rim treatment once the ground changed
        system->EndStroke();
    }
}

// The step tools move every point by a step, the rim of a large brush by half a step; snap
// rounds halves up. A later step of the stroke gives a rim point its full step from memory.
TEST_F(TerraformFixture, StepUpAndDownTreatTheRimOfALargeBrush)
{
    const std::int32_t rim = Index(7, 7); // 4.24 cells out, beyond the radius less 0.99 cell
    struct Case
    {
        std::int32_t kind;
        bool snap;
        float inside;
        float onRim;
    };
    for (const Case& c :
         {Case{Kind::kPlateauStepUp, false, 100.0f, 50.0f}, Case{Kind::kPlateauStepUp, true, 100.0f, 100.0f},
          Case{Kind::kPlateauStepDown, false, -100.0f, -50.0f}, Case{Kind::kPlateauStepDown, true, -100.0f, 0.0f}})
    {
        for (std::int32_t index = 0; index < kN * kN; ++index)
        {
            SetHeight(index, 0.0f);
        }
        SetBrush(c.kind, 5 * 128.0f);
        system->m_Snap = c.snap;
        system->BeginStroke(0.0f);
        system->Step();
        EXPECT_FLOAT_EQ(Height(kCentre), c.inside) << c.kind << " snap " << c.snap;
        EXPECT_FLOAT_EQ(Height(rim), c.onRim) << c.kind << " snap " << c.snap;
        EXPECT_FLOAT_EQ(system->m_RimHeights.at(rim) * kS, c.inside);
        system->EndStroke();
        EXPECT_TRUE(system->m_RimHeights.empty());
    }

    // Rim memory: the brush moves one cell up and right within the stroke.
    for (std::int32_t index = 0; index < kN * kN; ++index)
    {
        SetHeight(index, 0.0f);
    }
    SetBrush(Kind::kPlateauStepUp, 5 * 128.0f);
    system->m_Snap = false;
    system->BeginStroke(0.0f);
    system->Step();
    const std::int32_t stillRim = Index(8, 1); // 5 cells from both centres
    const std::int32_t newRim = Index(8, 8);   // first reached by the second step
    ASSERT_FLOAT_EQ(Height(stillRim), 50.0f);
    ASSERT_FLOAT_EQ(Height(newRim), 0.0f);
    SetBrush(Kind::kPlateauStepUp, 5 * 128.0f, false, 640.0f, 640.0f);
    system->Step();
    EXPECT_FLOAT_EQ(Height(rim), 100.0f);     // inside now: its full step
    EXPECT_FLOAT_EQ(Height(stillRim), 50.0f); // still on the rim: left alone
    EXPECT_FLOAT_EQ(Height(newRim), 50.0f);   // untouched until now: half a step
    EXPECT_FLOAT_EQ(Height(kCentre), 100.0f); // touched: no second step
    EXPECT_FLOAT_EQ(system->m_RimHeights.at(newRim) * kS, 100.0f);
    system->EndStroke();
}

TEST_F(TerraformFixture, PlaneVariantsFlattenOneStepFromTheReference)
{
    const std::int32_t low = Index(5, 5);
    const std::int32_t level = Index(3, 4);
    const std::int32_t high = Index(4, 3);
    struct Case
    {
        std::int32_t kind;
        Heights before;
        Heights after; // the rest of the brush at `rest`
        float rest;
    };
    const Case cases[] = {
        {Kind::kPlateauStepUpPlane,
         {{low, -500.0f}, {level, 100.0f}, {high, 300.0f}},
         {{low, -200.0f}, {level, 100.0f}, {high, 100.0f}},
         100.0f},
        {Kind::kPlateauStepDownPlane,
         {{low, -500.0f}, {level, -100.0f}, {high, 12000.0f}},
         {{low, -100.0f}, {level, -100.0f}, {high, 10000.0f}},
         -100.0f},
    };
    for (const Case& c : cases)
    {
        for (std::int32_t index = 0; index < kN * kN; ++index)
        {
            SetHeight(index, 0.0f);
        }
        for (const auto& [index, height] : c.before)
        {
            SetHeight(index, height);
        }
        SetBrush(c.kind, 200.0f);
        system->m_Snap = true;
        system->BeginStroke(0.0f);
        system->Step();
        Heights expected;
        for (const auto& [index, distance] : BrushPoints())
        {
            expected[index] = c.rest;
        }
        for (const auto& [index, height] : c.after)
        {
            expected[index] = height;
        }
        ExpectHeights(AllHeights(), expected, "kind " + std::to_string(c.kind));
        system->EndStroke();
    }
}

// The level tool follows the vertical mouse movement: the ray through the press column and the
// current mouse row is cut with the vertical plane through the press point.
TEST_F(TerraformFixture, PlateauLevelFollowsTheCameraRay)
{
    SetBrush(Kind::kPlateauLevel, 200.0f);
    system->BeginStroke(0.0f);
    system->m_PressX = kMiddle;
    system->m_PressY = kMiddle;
    system->m_PressZ = 0.0f;
    system->m_PressMouseX = 320;
    system->m_MouseX = 10; // the press column counts, not the current one
    system->m_MouseY = 240;

    // Without a camera the heights are recorded but nothing changes.
    system->m_MouseMoved = true;
    system->Step();
    EXPECT_FALSE(system->m_ChangedThisStep);
    EXPECT_FALSE(system->m_MouseMoved);

    NiPointer<TestRenderer> renderer = new TestRenderer(640, 480);
    // A camera object looking north (+y), up along z; zoom 2 gives the half-unit frustum.
    GameObjectPtr cameraObject;
    GAMEOBJECTMANAGER()->CreateObject(cameraObject, L"master", L"camera", 0);
    cameraObject->AddBool("camera", true);
    cameraObject->AddVec3("translation", NiPoint3(kMiddle, -488.0f, 100.0f));
    cameraObject->AddVec3("rotation", NiPoint3(0.0f, 0.0f, -0.5f * std::numbers::pi_v<float>));
    cameraObject->AddVec3("offset", NiPoint3());
    cameraObject->AddVec3("heading", NiPoint3());
    cameraObject->AddFloat("nearplane", 1.0f);
    cameraObject->AddFloat("farplane", 10000.0f);
    cameraObject->AddFloat("lodscale", 1.0f);
    cameraObject->AddFloat("zoom", 2.0f);
    CameraSystemImpl* cameras = CAMERASYSTEM();
    ASSERT_TRUE(cameras->AddCamera(cameraObject));
    cameras->SetMaster(cameraObject->GetId());
    const NiCamera* camera = cameras->GetMasterCamera();
    ASSERT_NE(camera, nullptr);
    ASSERT_NEAR(camera->GetWorldDirection().y, 1.0f, 1e-6f);

    // The mouse has not moved: nothing.
    system->Step();
    EXPECT_FALSE(system->m_ChangedThisStep);

    // The centre row looks level at the camera's height: one step up, 100 units.
    system->m_MouseMoved = true;
    system->Step();
    EXPECT_TRUE(system->m_ChangedThisStep);
    for (const auto& [index, distance] : BrushPoints())
    {
        EXPECT_NEAR(Height(index), 100.0f, 1e-3f) << index;
    }

    // Higher up the screen the ray meets the plane higher; snap keeps whole steps.
    system->m_MouseY = 100;
    system->m_MouseMoved = true;
    system->m_Snap = true;
    system->Step();
    const float raised = Height(kCentre);
    EXPECT_GT(raised, 100.0f);
    EXPECT_NEAR(std::remainder(raised, kStep), 0.0f, 1e-3f);
    cameras->Clear();
}

TEST_F(TerraformFixture, RandomAddsTheSamePatternEveryStep)
{
    SetBrush(Kind::kRandom, 300.0f);
    TERRAIN()->m_Brush.m_Strength = 400.0f;
    const Heights flat = AllHeights();
    system->BeginStroke(0.0f);
    system->Step();
    const Heights once = AllHeights();
    system->Step();
    const Heights twice = AllHeights();
    for (const auto& [index, height] : flat)
    {
        EXPECT_NEAR(twice.at(index) - once.at(index), once.at(index) - height, 1e-3f) << index;
    }
    // Amplitude 400 x 0.05: the centre (even column, ring 10) drops 0.275 of it, the point one
    // column east (odd column, ring 5) rises as much.
    EXPECT_NEAR(once.at(kCentre), -5.5f, 1e-3f);
    EXPECT_NEAR(once.at(Index(5, 4)), 5.5f, 1e-3f);
    EXPECT_EQ(once.at(Index(0, 0)), 0.0f);
}

TEST_F(TerraformFixture, AStrokeUndoesToItsFirstHeights)
{
    for (std::int32_t index = 0; index < kN * kN; ++index)
    {
        SetHeight(index, static_cast<float>((index * 37) % 300));
    }
    const Heights before = AllHeights();
    SetBrush(Kind::kRelax, 300.0f);
    TERRAIN()->m_Brush.m_Relaxation = 100.0f;
    CUndoSystemImpl* undo = UNDOSYSTEM();
    ASSERT_TRUE(undo->BeginStep());
    system->BeginStroke(0.0f);
    for (int step = 0; step < 3; ++step)
    {
        system->Step();
        ASSERT_TRUE(system->m_ChangedThisStep);
    }
    system->EndStroke();
    ASSERT_TRUE(undo->EndStep());
    ASSERT_NE(AllHeights(), before);
    ASSERT_TRUE(undo->Undo());
    ExpectHeights(AllHeights(), before, "after undo");
}
