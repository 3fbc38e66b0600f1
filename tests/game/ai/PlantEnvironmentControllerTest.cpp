// How a plant rates its surroundings: the ground's hardness with its soft flag, the temperature
// with snow and open heaters or coolers, the irrigation of its cell, the water depth with the
// water plant's stand, and the overall satisfaction; the attach check of the water-depth keys.
#include "EnvironmentFixture.h"

#include "base/GameObject/AnimCodes.h"
#include "game/ai/PlantEnvironmentController.h"

#include <cstdint>
#include <limits>
#include <string>

namespace
{
// Checks how a plant's surroundings become satisfaction values between 0 and 1. A test first sets
// the world, through hardness, cell surface, weather or water level, then calls one static step,
// or UpdateObject for the whole run, and reads the variables written. Hardness and temperature
// share one curve: 0.5 at a limit plus a tenth for each unit inside it, clamped to 0 and 1. The
// single ratings feed the overall satisfaction, so they have to be computed before it.
class PlantEnvironmentControllerTest : public EnvironmentFixture
{
protected:
    // A plant with the outputs named (each at 0.5 before an update).
    GameObjectPtr Plant(std::initializer_list<const char*> outputs, float x = 450.0f, float y = 450.0f)
    {
        GameObjectPtr plant = Subject("plant", x, y);
        for (const char* output : outputs)
        {
            // An output left out of the list is absent, and its step then writes nothing. The
            // start value of 0.5 costs nothing in the overall rating, so a satisfaction computed
            // from stale factors would come out as 1.
            plant->AddFloat(output, 0.5f);
        }
        plant->AddAnimCode("animation", 0);
        return plant;
    }

    PlantEnvironmentController controller;
};

// Hardness 14 gives 0.5 + (14 - 20) / 10 = -0.1, clamped to 0, and 46 gives the same from the
// upper limit. The soft flag tells the side of the range, not the satisfaction: 25 and 26 both
// rate 1, but only 25 is soft.
TEST_F(PlantEnvironmentControllerTest, GroundHardnessAgainstTheRangeAndTheSoftFlag)
{
    struct Case
    {
        std::int32_t hardness;
        float expected;
        bool soft;
    };
    // Range 20..40, margin 10: soft up to 25.
    const Case cases[] = {{14, 0.0f, true},  {20, 0.5f, true},  {25, 1.0f, true}, {26, 1.0f, false},
                          {35, 1.0f, false}, {40, 0.5f, false}, {46, 0.0f, false}};
    for (const Case& c : cases)
    {
        GameObjectPtr plant = Plant({"satground"});
        // Starts opposite to the expected flag, so a step that fails to write it is caught.
        plant->AddBool("softground", !c.soft);
        plant->AddLong("mingroundhardness", 20);
        plant->AddLong("maxgroundhardness", 40);
        g_environmentWorld.hardness[*plant->IntAt(CELL)] = c.hardness;
        PlantEnvironmentController::UpdateGround(plant);
        EXPECT_FLOAT_EQ(*plant->FloatAt(SATGROUND), c.expected) << c.hardness;
        EXPECT_EQ(*plant->BoolAt(SOFTGROUND), c.soft) << c.hardness;
    }

    // Without a terrain object, or not placed: satisfied and not soft.
    g_environmentWorld.hardness.clear();
    GameObjectPtr bare = Plant({"satground"});
    bare->AddBool("softground", true);
    bare->AddLong("mingroundhardness", 20);
    PlantEnvironmentController::UpdateGround(bare);
    EXPECT_EQ(*bare->FloatAt(SATGROUND), 1.0f);
    EXPECT_FALSE(*bare->BoolAt(SOFTGROUND));
    // Stored under the real cell before the cell becomes -1. A hardness of 0 would rate 0 against
    // the minimum of 20, so a result of 1 shows it was not used.
    g_environmentWorld.hardness[*bare->IntAt(CELL)] = 0;
    *bare->IntAt(CELL) = -1;
    PlantEnvironmentController::UpdateGround(bare);
    EXPECT_EQ(*bare->FloatAt(SATGROUND), 1.0f);
    // Without a range any hardness suits.
    GameObjectPtr tolerant = Plant({"satground"});
    g_environmentWorld.hardness[*tolerant->IntAt(CELL)] = 900;
    PlantEnvironmentController::UpdateGround(tolerant);
    EXPECT_EQ(*tolerant->FloatAt(SATGROUND), 1.0f);
}

// At 3 degrees the base is 0.5 + 3 / 10 = 0.8, at 29 it is 0.5 + 1 / 10 = 0.6. Snow adds its own
// amount on the warm side, 0.6 + 0.3 = 0.9. Open heaters help in the cold and open coolers in the
// warmth. The cold flag follows the temperature alone, so a heater raises the satisfaction and
// leaves the flag set.
TEST_F(PlantEnvironmentControllerTest, TemperatureWithSnowAndOpenSources)
{
    struct Case
    {
        const char* what;
        float temperature;
        float snow;
        const char* source; // an open heater or cooler over the plant's cell
        bool closed;
        float expected;
        bool cold;
    };
    // Range 0..30, margin 10.
    const Case cases[] = {
        {"mild", 15.0f, 0.0f, nullptr, false, 1.0f, false},
        {"exactly min + 5 is cold", 5.0f, 0.0f, nullptr, false, 1.0f, true},
        {"cold", 3.0f, 0.0f, nullptr, false, 0.8f, true},
        {"cold: snow does not warm", 3.0f, 0.5f, nullptr, false, 0.8f, true},
        {"cold: an open heater", 3.0f, 0.0f, "heatradiator", false, 1.0f, true},
        {"cold: a closed heater", 3.0f, 0.0f, "heatradiator", true, 0.8f, true},
        {"cold: a cooler", 3.0f, 0.0f, "coolingunit", false, 0.8f, true},
        {"warm", 29.0f, 0.0f, nullptr, false, 0.6f, false},
        {"warm: snow 0.3", 29.0f, 0.3f, nullptr, false, 0.9f, false},
        {"warm: snow 0.3 and an open cooler", 29.0f, 0.3f, "coolingunit", false, 1.0f, false},
        {"warm: snow 0.5", 29.0f, 0.5f, nullptr, false, 1.0f, false},
        {"warm: a closed cooler", 29.0f, 0.0f, "coolingunit", true, 0.6f, false},
        {"warm: a heater", 29.0f, 0.0f, "heatradiator", false, 0.6f, false},
    };
    for (const Case& c : cases)
    {
        AIWEATHERSYSTEM()->m_Temperature = c.temperature;
        GameObjectPtr plant = Plant({"sattemperature"});
        plant->AddBool("lowtemperature", !c.cold);
        plant->AddFloat("mintemperature", 0.0f);
        plant->AddFloat("maxtemperature", 30.0f);
        const std::int32_t cell = *plant->IntAt(CELL);
        SurfaceOf(cell).snow = c.snow;
        GameObjectPtr source;
        if (c.source)
        {
            source = Source(c.source, 450.0f, 450.0f, 100.0f, !c.closed);
        }
        PlantEnvironmentController::UpdateTemperature(plant);
        EXPECT_NEAR(*plant->FloatAt(SATTEMPERATURE), c.expected, 1e-5f) << c.what;
        EXPECT_EQ(*plant->BoolAt(LOWTEMPERATURE), c.cold) << c.what;
        if (source)
        {
            // The cases share one position, so a source left behind would also act on the plants
            // that follow. The snow is reset for the same reason.
            CELLPARTITIONSYSTEM()->RemoveObject(source->GetId());
        }
        SurfaceOf(cell).snow = 0.0f;
    }

    // Without a range every temperature the weather makes suits (-995 is 5 above the default
    // minimum: cold, yet satisfied); without a reading too.
    GameObjectPtr tolerant = Plant({"sattemperature"});
    tolerant->AddBool("lowtemperature", false);
    // At -995 the rating is 0.5 + 5 / 10 = 1 with the flag set; at -994 the flag is off. The NaN
    // must not reach the stored satisfaction.
    for (const float temperature : {-995.0f, -994.0f, 0.0f, 995.0f, std::numeric_limits<float>::quiet_NaN()})
    {
        AIWEATHERSYSTEM()->m_Temperature = temperature;
        PlantEnvironmentController::UpdateTemperature(tolerant);
        EXPECT_EQ(*tolerant->FloatAt(SATTEMPERATURE), 1.0f) << temperature;
        EXPECT_EQ(*tolerant->BoolAt(LOWTEMPERATURE), temperature == -995.0f) << temperature;
    }

    // A plant off the grid is reached by no source, however near the origin.
    AIWEATHERSYSTEM()->m_Temperature = 3.0f;
    GameObjectPtr astray = Plant({"sattemperature"}, 50.0f, 50.0f);
    astray->AddFloat("mintemperature", 0.0f);
    *astray->IntAt(CELL) = -7;
    // The heater is about 71 units from the plant's position at (50, 50). Had it counted, the 0.8
    // for 3 degrees would have become 1, as in the table.
    Source("heatradiator", 0.0f, 0.0f, 150.0f, true);
    PlantEnvironmentController::UpdateTemperature(astray);
    EXPECT_NEAR(*astray->FloatAt(SATTEMPERATURE), 0.8f, 1e-5f);
}

// On a dry cell the rating is 1 minus the dryness, 1 - 0.25 = 0.75. With water on the cell, even
// 0.1, it is 1 whatever the dryness.
TEST_F(PlantEnvironmentControllerTest, IrrigationOfTheCell)
{
    GameObjectPtr plant = Plant({"satirrigation", "dehydration"});
    *plant->FloatAt(DEHYDRATION) = 0.25f;
    const std::int32_t cell = *plant->IntAt(CELL);
    SurfaceOf(cell).irrigation = 0.0f;
    PlantEnvironmentController::UpdateIrrigation(plant);
    EXPECT_FLOAT_EQ(*plant->FloatAt(SATIRRIGATION), 0.75f);
    SurfaceOf(cell).irrigation = 0.1f;
    PlantEnvironmentController::UpdateIrrigation(plant);
    EXPECT_EQ(*plant->FloatAt(SATIRRIGATION), 1.0f);
    // Off the grid the cell counts as watered.
    *plant->IntAt(CELL) = -1;
    PlantEnvironmentController::UpdateIrrigation(plant);
    EXPECT_EQ(*plant->FloatAt(SATIRRIGATION), 1.0f);
    // A dryness that is no number does not spread.
    *plant->IntAt(CELL) = cell;
    // The cell has to be dry again here, as on a watered one the dryness would not be read and the
    // NaN would go untested.
    SurfaceOf(cell).irrigation = 0.0f;
    *plant->FloatAt(DEHYDRATION) = std::numeric_limits<float>::quiet_NaN();
    PlantEnvironmentController::UpdateIrrigation(plant);
    EXPECT_EQ(*plant->FloatAt(SATIRRIGATION), 1.0f);
    // Without DEHYDRATION the accessor logs the fault and reads its default.
    GameObjectPtr dry = Plant({"satirrigation"});
    debug.clear();
    errors.clear();
    PlantEnvironmentController::UpdateIrrigation(dry);
    EXPECT_EQ(*dry->FloatAt(SATIRRIGATION), 1.0f);
    EXPECT_GT(debug.size() + errors.size() + console.size(), 0u);
}

// A full update reads DEHYDRATION only for a plant on a dry cell, and through the logging accessor:
// one line per update for a plant that lacks it, none otherwise.
TEST_F(PlantEnvironmentControllerTest, AMissingDehydrationIsLoggedOncePerUpdateOfADryPlant)
{
    struct Case
    {
        const char* what;
        bool hasDehydration;
        float irrigation;
        int lines;
        float expected;
    };
    const Case cases[] = {
        {"dry without the variable", false, 0.0f, 1, 1.0f},
        {"dry with the variable", true, 0.0f, 0, 0.6f},
        {"watered without the variable", false, 0.5f, 0, 1.0f},
    };
    for (const Case& c : cases)
    {
        GameObjectPtr plant = Plant({"satisfaction", "satirrigation"});
        if (c.hasDehydration)
        {
            plant->AddFloat("dehydration", 0.4f);
        }
        SurfaceOf(*plant->IntAt(CELL)).irrigation = c.irrigation;
        debug.clear();
        controller.UpdateObject(plant);
        EXPECT_EQ(CountDebug(L"variable \"dehydration\" does not exist"), c.lines) << c.what;
        // The total is checked as well, so the steps whose outputs this plant lacks must not log
        // anything.
        EXPECT_EQ(static_cast<int>(debug.size()), c.lines) << c.what;
        EXPECT_FLOAT_EQ(*plant->FloatAt(SATIRRIGATION), c.expected) << c.what;
        // Reading a missing variable must not create it, or the line would appear on the first
        // update and then stop.
        EXPECT_FALSE(plant->HasFloat(DEHYDRATION) && !c.hasDehydration) << c.what;
    }
}

// The water is 50 deep at x = 450. Depth is rated all or nothing, unlike hardness and temperature:
// a minimum of 50 is met and gives 1, one of 60 gives 0. The water stand takes a minimum that is
// met; the plant without a range keeps the ordinary stand in the same water.
TEST_F(PlantEnvironmentControllerTest, WaterDepthAndTheWaterPlantsStand)
{
    TERRAIN()->m_WaterLevel = 50.0f;
    TERRAIN()->m_WaterEnabled = true;
    struct Case
    {
        const char* what;
        float x;
        float minimum; // no minimum below -1e6
        float maximum; // no maximum above 1e6
        float expected;
        bool low;
        AnimCode animation;
    };
    const Case cases[] = {
        {"a water plant in water as deep as its minimum", 450.0f, 50.0f, 2e6f, 1.0f, true, kAnimWaterStand},
        {"a water plant in too shallow water", 450.0f, 60.0f, 2e6f, 0.0f, true, kAnimStand},
        {"a land plant in water", 450.0f, -2e6f, 10.0f, 0.0f, false, kAnimStand},
        {"no range", 450.0f, -2e6f, 2e6f, 1.0f, false, kAnimStand},
        {"off the terrain the depth is 0", -0.1f, 1.0f, 2e6f, 0.0f, true, kAnimStand},
    };
    for (const Case& c : cases)
    {
        GameObjectPtr plant = Plant({"satwaterdepth"}, c.x, 450.0f);
        plant->AddBool("lowwaterdepth", !c.low);
        // Leaving the key off exercises the step's own default, which an explicit huge limit would
        // bypass.
        if (c.minimum > -1e6f)
        {
            plant->AddFloat("minwaterdepth", c.minimum);
        }
        if (c.maximum < 1e6f)
        {
            plant->AddFloat("maxwaterdepth", c.maximum);
        }
        PlantEnvironmentController::UpdateWaterDepth(plant);
        EXPECT_EQ(*plant->FloatAt(SATWATERDEPTH), c.expected) << c.what;
        // The flag is still set when the depth just equals the minimum, so the first case is
        // satisfied and low at once.
        EXPECT_EQ(*plant->BoolAt(LOWWATERDEPTH), c.low) << c.what;
        EXPECT_EQ(*plant->AnimCodeAt(ANIMATION), c.animation) << c.what;
    }
}

// Ground below 0 lies under water at level 0 even on a terrain without water.
class PlantEnvironmentSunkenGroundTest : public PlantEnvironmentControllerTest
{
protected:
    void SetUp() override { SetUpWorld(-3.0f); }
};

// The depth is 0 - (-3) = 3. A maximum of 2.9 is exceeded and gives 0, while 3.0 equals the depth
// and gives 1, so the limit itself is allowed.
TEST_F(PlantEnvironmentSunkenGroundTest, DryLandBelowZeroCountsAsWater)
{
    ASSERT_FALSE(TERRAIN()->m_WaterEnabled);
    GameObjectPtr plant = Plant({"satwaterdepth"});
    plant->AddBool("lowwaterdepth", false);
    plant->AddFloat("maxwaterdepth", 2.9f);
    PlantEnvironmentController::UpdateWaterDepth(plant);
    EXPECT_EQ(*plant->FloatAt(SATWATERDEPTH), 0.0f);
    *plant->FloatAt(MAXWATERDEPTH) = 3.0f;
    PlantEnvironmentController::UpdateWaterDepth(plant);
    EXPECT_EQ(*plant->FloatAt(SATWATERDEPTH), 1.0f);
}

// Each factor is doubled, capped at 1, and the results are multiplied: 0.25 and 0.4 become 0.5 and
// 0.8, which makes 0.4. Hence four halves still give 1, while a single 0 or a named disease brings
// the whole to 0.
TEST_F(PlantEnvironmentControllerTest, OverallSatisfactionFromTheFactorsAndDisease)
{
    struct Case
    {
        const char* what;
        float ground, temperature, irrigation, depth;
        const char* disease;
        float expected;
    };
    const Case cases[] = {
        {"all well", 1.0f, 1.0f, 1.0f, 1.0f, "", 1.0f},           {"0.25 and 0.4", 0.25f, 0.4f, 1.0f, 1.0f, "", 0.4f},
        {"half costs nothing", 0.5f, 0.5f, 0.5f, 0.5f, "", 1.0f}, {"one factor at 0", 1.0f, 1.0f, 0.0f, 1.0f, "", 0.0f},
        {"a disease", 1.0f, 1.0f, 1.0f, 1.0f, "mildew", 0.0f},
    };
    for (const Case& c : cases)
    {
        GameObjectPtr plant = Plant({"satisfaction", "satground", "sattemperature", "satirrigation", "satwaterdepth"});
        *plant->FloatAt(SATGROUND) = c.ground;
        *plant->FloatAt(SATTEMPERATURE) = c.temperature;
        *plant->FloatAt(SATIRRIGATION) = c.irrigation;
        *plant->FloatAt(SATWATERDEPTH) = c.depth;
        plant->AddString("disease", c.disease);
        PlantEnvironmentController::UpdateSatisfaction(plant);
        EXPECT_NEAR(*plant->FloatAt(SATISFACTION), c.expected, 1e-6f) << c.what;
    }
    // A factor the plant does not carry costs nothing.
    GameObjectPtr sparse = Plant({"satisfaction", "satground"});
    *sparse->FloatAt(SATGROUND) = 0.25f;
    // Absent factors enter the product as 1, leaving 2 x 0.25 = 0.5.
    PlantEnvironmentController::UpdateSatisfaction(sparse);
    EXPECT_FLOAT_EQ(*sparse->FloatAt(SATISFACTION), 0.5f);
}

TEST_F(PlantEnvironmentControllerTest, AnUpdateRunsTheStepsAPlantCarriesAndTheAttachCheckOnlyReports)
{
    // A plant with nothing to rate keeps what it has.
    GameObjectPtr none = Plant({});
    controller.UpdateObject(none);
    EXPECT_FALSE(none->HasFloat(SATISFACTION));
    EXPECT_FALSE(none->HasFloat(SATGROUND));

    // Too dry and on too soft ground: the overall satisfaction follows the same update's factors.
    GameObjectPtr plant = Plant({"satisfaction", "satground", "satirrigation", "dehydration"});
    plant->AddLong("mingroundhardness", 20);
    plant->AddLong("maxgroundhardness", 40);
    *plant->FloatAt(DEHYDRATION) = 0.8f;
    g_environmentWorld.hardness[*plant->IntAt(CELL)] = 20;
    SurfaceOf(*plant->IntAt(CELL)).irrigation = 0.0f;
    // Hardness 20 lies on the minimum and rates 0.5, which costs nothing; a dryness of 0.8 leaves
    // 0.2, doubled to 0.4. Had the satisfaction step run before the others, it would have seen the
    // starting 0.5 values and given 1.
    controller.UpdateObject(plant);
    EXPECT_FLOAT_EQ(*plant->FloatAt(SATGROUND), 0.5f);
    EXPECT_NEAR(*plant->FloatAt(SATIRRIGATION), 0.2f, 1e-6f);
    EXPECT_NEAR(*plant->FloatAt(SATISFACTION), 0.4f, 1e-6f);

    struct Case
    {
        const char* what;
        bool maximum, minimum, sat, low;
        int satLines, lowLines;
    };
    // Either limit calls for SATWATERDEPTH, but only a minimum calls for LOWWATERDEPTH. A maximum
    // alone therefore gives one line and a minimum alone one of each.
    const Case cases[] = {
        {"complete", true, true, true, true, 0, 0},
        {"a range without its output", true, false, false, false, 1, 0},
        {"a minimum without either", false, true, false, false, 1, 1},
        {"a minimum without its flag", false, true, true, false, 0, 1},
        {"no range", false, false, false, false, 0, 0},
    };
    for (const Case& c : cases)
    {
        GameObjectPtr checked = Plant({});
        if (c.maximum)
        {
            checked->AddFloat("maxwaterdepth", 10.0f);
        }
        if (c.minimum)
        {
            checked->AddFloat("minwaterdepth", 1.0f);
        }
        if (c.sat)
        {
            checked->AddFloat("satwaterdepth", 1.0f);
        }
        if (c.low)
        {
            checked->AddBool("lowwaterdepth", false);
        }
        debug.clear();
        // The result stays true with keys missing, so incomplete data does not keep a plant out of
        // the controller.
        EXPECT_TRUE(controller.AttachObject(checked)) << c.what;
        EXPECT_EQ(CountDebug(L"missing hashkey 'SATWATERDEPTH'"), c.satLines) << c.what;
        EXPECT_EQ(CountDebug(L"missing hashkey 'LOWWATERDEPTH'"), c.lowLines) << c.what;
        // The steps that have no output skip quietly.
        controller.UpdateObject(checked);
        // Adding the output during the update would hide the gap that the attach check has just
        // reported.
        EXPECT_EQ(checked->HasFloat(SATWATERDEPTH), c.sat) << c.what;
    }
}

// The steps are static and can be called on their own, so each needs its own null check; one in
// UpdateObject would not cover them. There is no value to compare: the loop passes if no step
// dereferences the null pointer.
TEST_F(PlantEnvironmentControllerTest, EveryStepLeavesAMissingPlantAlone)
{
    const GameObjectPtr missing;
    for (void (*step)(const GameObjectPtr&) :
         {&PlantEnvironmentController::UpdateGround, &PlantEnvironmentController::UpdateTemperature,
          &PlantEnvironmentController::UpdateIrrigation, &PlantEnvironmentController::UpdateWaterDepth,
          &PlantEnvironmentController::UpdateSatisfaction})
    {
        step(missing);
    }
    controller.UpdateObject(missing);
    // Attaching null also returns true, so the result does not tell whether there was a plant.
    EXPECT_TRUE(controller.AttachObject(missing));
}
} // namespace
