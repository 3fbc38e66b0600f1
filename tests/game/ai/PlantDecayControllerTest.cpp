// A plant's life: the water it draws from its cell and the cells around, drying and recovering,
// decay with its fertiliser floor, blossoms that ripen into fruit or spoil, and the reasons it
// shows; settings that are negative or no number.
#include "NotANumber.h"
#include "PerishablesFixture.h"

#include "base/GameObject/NeedCodes.h"
#include "base/GameObject/ObjectSubordinator.h"
#include "game/ai/PlantDecayController.h"
#include "game/services/MessageSystem.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace
{
using testsupport::kNaN;

// Runs PlantDecayController on plants with chosen variables and checks the numbers it leaves
// behind. Some tests call a single step, such as ConsumeWater or UpdateDecay; the life-cycle tests
// call UpdateObject on the parent plant and watch its children change. One update lasts 500 ticks,
// so a daily rate in the data equals the change made by one call. The speeds and the water on the
// ground have to be set before the step that reads them.
class PlantDecayControllerTest : public PerishablesFixture
{
protected:
    void SetUp() override
    {
        PerishablesFixture::SetUp();
        // One update is one game day.
        controller.SetUpdateInterval(500);
        // Cells are numbered row by row, so adding or subtracting width moves one cell in y. The
        // terrain has to exist first, hence the base SetUp above.
        width = TERRAIN()->GetGroundGrid().Surfaces().Map().m_Width;
    }
    void WriteTypes() override
    {
        // At 500 ticks a day and 30 days a month, the blossom's durationgestation of 2 comes to 2
        // x 30 x 500 = 30000 ticks.
        WriteData("test/cherry.ini", "plant = 1\ndecayspeed = 0.1\nneedwater = 0.5\nemittertarget = blossom\n");
        WriteData("test/blossom.ini", "blossom = 1\ndecayspeed = 0.5\ndurationgestation = 2\nsuccessorlist = fruit\n"
                                      "parentnodename = crown\n");
        WriteData("test/fruit.ini", "fruit = 1\ndecayspeed = 0.5\ndurationgestation = 1\nparentnodename = crown\n");
        // One grows a type the data lacks, the other one that hangs from no node.
        WriteData("test/lonely.ini", "plant = 1\nemittertarget = nosuchtype\n");
        WriteData("test/bare.ini", "plant = 1\nemittertarget = leaf\n");
        WriteData("test/leaf.ini", "blossom = 1\n");
    }

    // A plant with the floats named (others absent).
    GameObjectPtr Plant(std::initializer_list<std::pair<const char*, float>> floats)
    {
        GameObjectPtr plant = Placed("plant");
        // A float left out is absent, not 0, and the controller tells the two apart: a satdung of
        // 0 puts a floor under recovery, a missing one does not.
        for (const auto& [name, value] : floats)
        {
            testvars::PutFloat(*plant, name, value);
        }
        return plant;
    }
    float& Irrigation(std::int32_t cell) { return SurfaceOf(cell).irrigation; }
    std::int32_t CellOf(const GameObjectPtr& plant) { return *plant->IntAt(CELL); }
    std::vector<std::uint32_t> Children(const GameObjectPtr& plant)
    {
        std::set<std::uint32_t> ids;
        OBJECTSUBORDINATOR()->CollectDescendants(plant->GetId(), ids);
        return {ids.begin(), ids.end()};
    }
    static std::vector<std::wstring> Messages(const GameObjectPtr& plant)
    {
        std::vector<std::wstring> labels;
        // A plant without a list gives an empty vector, just as an empty list does.
        if (const auto* list = MESSAGESYSTEM()->GetObjectMessageList(plant->GetId()))
        {
            for (const auto& message : *list)
            {
                labels.push_back(message.label);
            }
        }
        return labels;
    }

    PlantDecayController controller;
    std::int32_t width = 0;
};

// The day's draw is 0.5 x scale 1 = 0.5: 0.2 from the plant's own cell, 0.1 from (x+1, y) and the
// last 0.2 from (x, y+1), which falls from 1.0 to 0.8. The need is met before (x-1, y) has its
// turn.
TEST_F(PlantDecayControllerTest, WaterComesFromTheCellThenTheNeighboursInOrder)
{
    controller.scaleNeedWater = 1.0f;
    const GameObjectPtr plant = Plant({{"needwater", 0.5f}});
    const std::int32_t cell = CellOf(plant);
    // (x+1, y), then (x, y+1), then (x-1, y).
    Irrigation(cell) = 0.2f;
    Irrigation(cell + 1) = 0.1f;
    Irrigation(cell + width) = 1.0f;
    Irrigation(cell - 1) = 1.0f;
    controller.ConsumeWater(plant);
    EXPECT_FLOAT_EQ(Irrigation(cell), 0.0f);
    EXPECT_FLOAT_EQ(Irrigation(cell + 1), 0.0f);
    EXPECT_FLOAT_EQ(Irrigation(cell + width), 0.8f);
    EXPECT_FLOAT_EQ(Irrigation(cell - 1), 1.0f);

    // Enough on the cell itself: only the cell pays.
    Irrigation(cell) = 0.7f;
    controller.ConsumeWater(plant);
    EXPECT_FLOAT_EQ(Irrigation(cell), 0.2f);
    EXPECT_FLOAT_EQ(Irrigation(cell + width), 0.8f);

    // No scale, or a need that is negative or no number: nothing drawn, nothing poured.
    for (const float need : {0.5f, -3.0f, kNaN})
    {
        // Each pass has a single reason to draw nothing: the good need gets scale 0, the bad ones
        // scale 1. NaN compares unequal to 0.5 and so gets scale 1 too. Taken literally, -3 would
        // raise the cell from 0.2 to 3.2 and NaN would make its water NaN.
        controller.scaleNeedWater = need == 0.5f ? 0.0f : 1.0f;
        *plant->FloatAt(NeedCodes::GetKey(NeedKey::Need, 16)) = need;
        controller.ConsumeWater(plant);
        EXPECT_FLOAT_EQ(Irrigation(cell), 0.2f) << need;
    }

    // Off the grid: a console line, no water.
    *plant->IntAt(CELL) = -1;
    controller.ConsumeWater(plant);
    EXPECT_EQ(Count(console, L"invalid cell at plant[" + std::to_wstring(plant->GetId()) + L"]subject"), 1);
}

// Recovery takes off the whole hydrationSpeed, 0.5 - 0.1 = 0.4, without the need as a factor; only
// drying is scaled by the need.
TEST_F(PlantDecayControllerTest, DryingAndRecoveringByTheWaterAround)
{
    controller.hydrationSpeed = 0.1f;
    controller.dehydrationSpeed = 0.4f;
    struct Case
    {
        const char* what;
        float cellWater;
        float diagonalWater;
        float satTemperature;
        float before;
        float after;
    };
    // Need 0.5 a day: a dry day adds 0.5 x 0.4.
    const Case cases[] = {
        {"wet cell", 0.5f, 0.0f, 1.0f, 0.5f, 0.4f},
        {"a wet diagonal neighbour waters it", 0.0f, 0.3f, 1.0f, 0.5f, 0.4f},
        {"dry all round", 0.0f, 0.0f, 1.0f, 0.5f, 0.7f},
        {"too warm dries even on a wet cell", 0.5f, 0.0f, 0.4f, 0.5f, 0.7f},
        {"clamped at 0", 0.5f, 0.0f, 1.0f, 0.05f, 0.0f},
        {"clamped at 1", 0.0f, 0.0f, 1.0f, 0.9f, 1.0f},
    };
    for (const Case& c : cases)
    {
        const GameObjectPtr plant = Plant({{"needwater", 0.5f},
                                           {"satirrigation", 1.0f},
                                           {"dehydration", c.before},
                                           {"sattemperature", c.satTemperature}});
        const std::int32_t cell = CellOf(plant);
        Irrigation(cell) = c.cellWater;
        Irrigation(cell - 1 - width) = c.diagonalWater; // (x-1, y-1)
        controller.UpdateHydration(plant);
        // Without the clamp the last two cases would end at 0.05 - 0.1 = -0.05 and 0.9 + 0.2 =
        // 1.1.
        EXPECT_NEAR(*plant->FloatAt(DEHYDRATION), c.after, 1e-6f) << c.what;
        Irrigation(cell - 1 - width) = 0.0f;
    }
    // Not placed: counted as watered.
    const GameObjectPtr astray = Plant({{"needwater", 0.5f}, {"satirrigation", 1.0f}, {"dehydration", 0.5f}});
    *astray->IntAt(CELL) = -1;
    controller.UpdateHydration(astray);
    EXPECT_NEAR(*astray->FloatAt(DEHYDRATION), 0.4f, 1e-6f);
}

TEST_F(PlantDecayControllerTest, DecayAndRegenerationWithTheFertiliserFloor)
{
    // A regeneration of 0.1 an update: 500 ticks x 0.01 x 0.02.
    controller.regenerationSpeed = 0.01f;
    // As a float this is about 0.89999998: below a limit of 0.9 held as a double, but equal to one
    // held as 0.9f. Changing the type used in that comparison could make this plant start dying.
    const float nearest09 = 0.9f; // just below 0.9 in double precision
    struct Case
    {
        const char* what;
        float dryness;
        float decay;
        float satDung;       // < 0: no SATDUNG
        float satWaterDepth; // < 0: no SATWATERDEPTH
        float expectedDecay;
        float expectedDung;
    };
    // With satdung at 0, 0.55 - 0.1 stops at 0.5 instead of 0.45, while a decay already at 0.4 is
    // not raised to the floor. With fertiliser, 0.6 - 0.1 x 1.5 = 0.45 passes the floor, and
    // satdung drops by 0.15 x needdung 0.5 = 0.075 to 1.925. In the last case 0.55 + 0.1 = 0.65 is
    // cut to maxdecay.
    const Case cases[] = {
        {"dying at 0.95: DECAYSPEED a day", 0.95f, 0.2f, -1.0f, -1.0f, 0.3f, -1.0f},
        {"the float nearest 0.9 neither dies nor recovers", nearest09, 0.2f, -1.0f, -1.0f, 0.2f, -1.0f},
        {"exactly 0 recovers", 0.0f, 0.2f, -1.0f, -1.0f, 0.1f, -1.0f},
        {"recovery stops at 0", 0.0f, 0.05f, -1.0f, -1.0f, 0.0f, -1.0f},
        {"no fertiliser: floor at one half", 0.0f, 0.55f, 0.0f, -1.0f, 0.5f, 0.0f},
        {"no fertiliser: below one half stays", 0.0f, 0.4f, 0.0f, -1.0f, 0.4f, 0.0f},
        {"fertiliser: 1.5 times, paid for", 0.0f, 0.6f, 2.0f, -1.0f, 0.45f, 1.925f},
        {"too shallow water kills a wet plant", 0.0f, 0.2f, -1.0f, 0.3f, 0.3f, -1.0f},
        {"capped by MAXDECAY", 0.95f, 0.55f, -1.0f, -1.0f, 0.6f, -1.0f},
    };
    for (const Case& c : cases)
    {
        const GameObjectPtr plant =
            Plant({{"dehydration", c.dryness}, {"decay", c.decay}, {"decayspeed", 0.1f}, {"maxdecay", 0.6f}});
        if (c.satDung >= 0.0f)
        {
            testvars::PutFloat(*plant, "satdung", c.satDung);
            testvars::PutFloat(*plant, "needdung", 0.5f);
        }
        if (c.satWaterDepth >= 0.0f)
        {
            testvars::PutFloat(*plant, "satwaterdepth", c.satWaterDepth);
        }
        controller.UpdateDecay(plant);
        EXPECT_NEAR(*plant->FloatAt(DECAY), c.expectedDecay, 1e-6f) << c.what;
        if (c.satDung >= 0.0f)
        {
            EXPECT_NEAR(*plant->FloatAtByName("satdung"), c.expectedDung, 1e-6f) << c.what;
        }
    }
}

// Shallow water and both speeds at 1 would spoil this plant if it had the variables for it. The
// steps must skip a missing DECAY or DEHYDRATION; creating them would make an object perish that
// was never set up to.
TEST_F(PlantDecayControllerTest, APlantWithoutDecayOrDrynessIsNeverWritten)
{
    controller.dehydrationSpeed = 1.0f;
    controller.regenerationSpeed = 1.0f;
    const GameObjectPtr bare = Plant({{"needwater", 1.0f}, {"satirrigation", 0.0f}, {"satwaterdepth", 0.0f}});
    for (int i = 0; i < 5; ++i)
    {
        controller.UpdateObject(bare);
    }
    EXPECT_FALSE(bare->HasFloat(DECAY));
    EXPECT_FALSE(bare->HasFloat(DEHYDRATION));
    EXPECT_TRUE(IsLive(bare));
}

// Only the cherry is updated; its children advance inside that call. The update that grows the
// blossom does not age it, so 59 more give 59 x 500 = 29500 ticks and the 60th reaches the 30000
// at which the fruit takes over.
TEST_F(PlantDecayControllerTest, ABlossomRipensIntoItsFruitAfterTwoMonthsOfGrowth)
{
    const GameObjectPtr cherry = Create(L"cherry");
    ASSERT_TRUE(cherry);
    *cherry->FloatAt(SATISFACTION) = 1.0f;
    // The first update grows the blossom.
    controller.UpdateObject(cherry);
    std::vector<std::uint32_t> children = Children(cherry);
    ASSERT_EQ(children.size(), 1u);
    // This pointer outlives the blossom's removal, so the later checks ask IsLive instead of
    // testing the pointer.
    const GameObjectPtr blossom = GAMEOBJECTMANAGER()->ObjectOrNull(children[0]);
    ASSERT_TRUE(blossom);
    EXPECT_EQ(blossom->GetName(), L"blossom");
    EXPECT_TRUE(*blossom->BoolAt(ACTIVE));
    EXPECT_EQ(*blossom->Vec3At(TRANSLATION), *cherry->Vec3At(TRANSLATION));

    // 60 game days of growth, one a day: on the 60th it is replaced.
    for (int day = 1; day < 60; ++day)
    {
        controller.UpdateObject(cherry);
    }
    EXPECT_TRUE(IsLive(blossom));
    EXPECT_EQ(*blossom->Int64At(GESTATIONCOUNT), 59 * 500);
    controller.UpdateObject(cherry);
    EXPECT_FALSE(IsLive(blossom));
    children = Children(cherry);
    ASSERT_EQ(children.size(), 1u);
    const GameObjectPtr fruit = GAMEOBJECTMANAGER()->ObjectOrNull(children[0]);
    ASSERT_TRUE(fruit);
    EXPECT_EQ(fruit->GetName(), L"fruit");
    EXPECT_EQ(fruit->GetFolder(), L"test");
    // A new fruit starts spoilt; without regeneration it is removed on the next update, and a
    // fresh blossom grows on the one after.
    EXPECT_EQ(*fruit->FloatAt(DECAY), 1.0f);
    controller.UpdateObject(cherry);
    EXPECT_FALSE(IsLive(fruit));
    EXPECT_TRUE(Children(cherry).empty());
    controller.UpdateObject(cherry);
    ASSERT_EQ(Children(cherry).size(), 1u);
    EXPECT_EQ(GAMEOBJECTMANAGER()->ObjectOrNull(Children(cherry)[0])->GetName(), L"blossom");
}

TEST_F(PlantDecayControllerTest, AnUnhappyPlantGrowsNoBlossomsAndItsChildrenDryAndSpoil)
{
    const GameObjectPtr cherry = Create(L"cherry");
    ASSERT_TRUE(cherry);
    *cherry->FloatAt(SATISFACTION) = 1.0f;
    controller.UpdateObject(cherry);
    ASSERT_EQ(Children(cherry).size(), 1u);
    // The blossom has no needwater and dries by the plain speed, 0.5 a day, until the clamp at 1.
    controller.dehydrationSpeed = 0.5f;
    const GameObjectPtr blossom = GAMEOBJECTMANAGER()->ObjectOrNull(Children(cherry)[0]);
    *cherry->FloatAt(SATISFACTION) = 0.99f;
    // Dry at 0.5, 1.0, then spoiling by its DECAYSPEED 0.5 a day: gone on the fourth day.
    std::vector<float> dryness;
    for (int day = 0; day < 3; ++day)
    {
        controller.UpdateObject(cherry);
        dryness.push_back(*blossom->FloatAt(DEHYDRATION));
    }
    EXPECT_EQ(dryness, (std::vector<float>{0.5f, 1.0f, 1.0f}));
    // Decay lags dryness by one update: the second day ends fully dry but unspoilt, the third adds
    // 0.5, and the fourth reaches 1.0, where the blossom is removed.
    EXPECT_FLOAT_EQ(*blossom->FloatAt(DECAY), 0.5f);
    controller.UpdateObject(cherry);
    EXPECT_FALSE(IsLive(blossom));
    // A satisfied plant regrows on the update after a loss, so three childless days are enough to
    // show that 0.99 blocks growth.
    for (int day = 0; day < 3; ++day)
    {
        controller.UpdateObject(cherry);
    }
    EXPECT_TRUE(Children(cherry).empty()) << "an unhappy plant grew a blossom";
}

// Three updates and one direct call make the four log lines expected per type. The leaf exists
// before its attachment fails, so the unchanged object count shows that it is taken away again.
TEST_F(PlantDecayControllerTest, MissingGrownTypesLeaveNothingBehind)
{
    for (const wchar_t* type : {L"lonely", L"bare"})
    {
        const GameObjectPtr plant = Create(type);
        ASSERT_TRUE(plant) << type;
        *plant->FloatAt(SATISFACTION) = 1.0f;
        const std::size_t before = GAMEOBJECTMANAGER()->GetObjectCount();
        for (int day = 0; day < 3; ++day)
        {
            controller.UpdateObject(plant);
        }
        EXPECT_EQ(GAMEOBJECTMANAGER()->GetObjectCount(), before) << type;
        EXPECT_FALSE(SpawnEmitterTarget(plant)) << type;
    }
    EXPECT_EQ(CountDebug(L"plantdecay: lonely has no type test\\nosuchtype to grow"), 4);
    EXPECT_EQ(CountDebug(L"plantdecay: leaf could not be attached to bare"), 4);
    // Without a type to grow there is nothing to fail.
    EXPECT_TRUE(SpawnEmitterTarget(Plant({})));
}

// The second argument caps the messages; 0 writes a single reason into the indication variable
// instead. Reasons come in a fixed order, not by severity: hardground at 0.2 precedes
// highwaterdepth at 0.0, which a cap of 2 drops. The flags pick the wording, so a poor satground
// with softground false reads hardground.
TEST_F(PlantDecayControllerTest, ReasonsAsIndicationAndAsLocalMessages)
{
    const GameObjectPtr plant =
        Plant({{"satground", 0.2f}, {"sattemperature", 0.4f}, {"satirrigation", 1.0f}, {"satwaterdepth", 0.0f}});
    testvars::Put<VariableMap::Bool>(*plant, "softground", false);
    testvars::Put<VariableMap::Bool>(*plant, "lowtemperature", true);
    testvars::Put<VariableMap::Bool>(*plant, "lowwaterdepth", false);
    testvars::Put<VariableMap::WString>(*plant, "indicationobjectvisualisation", L"");
    testvars::Put<VariableMap::Bool>(*plant, "indicationobjectchange", false);
    PlantDecayController::PostStatusReasons(plant, 4);
    EXPECT_EQ(Messages(plant), (std::vector<std::wstring>{L"hardground", L"lowtemperature", L"highwaterdepth"}));
    PlantDecayController::PostStatusReasons(plant, 2);
    // Two labels and not five: each call replaces the plant's list.
    EXPECT_EQ(Messages(plant), (std::vector<std::wstring>{L"hardground", L"lowtemperature"}));
    PlantDecayController::PostStatusReasons(plant, 0);
    EXPECT_EQ(*plant->WStringAt(INDICATIONOBJECTVISUALISATION), L"hardground");

    for (const KeyId key : {SATGROUND, SATTEMPERATURE, SATWATERDEPTH})
    {
        *plant->FloatAt(key) = 1.0f;
    }
    *plant->FloatAt(SATIRRIGATION) = 0.3f;
    *plant->BoolAt(INDICATIONOBJECTCHANGE) = false;
    PlantDecayController::PostStatusReasons(plant, 0);
    EXPECT_EQ(*plant->WStringAt(INDICATIONOBJECTVISUALISATION), L"lowirrigation");
    *plant->FloatAt(SATIRRIGATION) = 0.5f;
    *plant->BoolAt(INDICATIONOBJECTCHANGE) = false;
    PlantDecayController::PostStatusReasons(plant, 0);
    EXPECT_EQ(*plant->WStringAt(INDICATIONOBJECTVISUALISATION), L"");
    PlantDecayController::PostStatusReasons(plant, 4);
    EXPECT_EQ(Messages(plant), (std::vector<std::wstring>{L"happy"}));
    EXPECT_EQ(Count(console, L"invalid/missing indication"), 0);

    // Reaching past the park's edge: neither a reason nor "happy", and the old list is gone.
    const GameObjectPtr astray = Plant({{"satground", 1.0f}, {"satirrigation", 0.2f}});
    *astray->Vec3At(TRANSLATION) = Vec3f(2.0f, 2.0f, 0.0f);
    // Seeded so that the empty list below proves a clearing. An irrigation of 0.2 would otherwise
    // give a reason and the later 1.0 would give happy, so the position decides both results.
    MESSAGESYSTEM()->AddObjectMessage(L"happy", astray->GetId());
    PlantDecayController::PostStatusReasons(astray, 4);
    EXPECT_TRUE(Messages(astray).empty());
    *astray->FloatAt(SATIRRIGATION) = 1.0f;
    PlantDecayController::PostStatusReasons(astray, 4);
    EXPECT_TRUE(Messages(astray).empty());
}

TEST_F(PlantDecayControllerTest, SettingsAreReadWhenTypedAndNeverNegative)
{
    WriteData("datatypes.ini", "interval = long\nregenerationspeed = float\nscaleneedwater = float\n"
                               "hydrationspeed = float\ndehydrationspeed = long\n");
    WriteData("controller/plantdecay.ini", "interval = 25\nregenerationspeed = -0.5\nscaleneedwater = 2\n"
                                           "hydrationspeed = nan\ndehydrationspeed = 3\n");
    StartStore();
    // The shared controller already has its interval set to 500. The name matches the ini file
    // under controller and is set before anything is read.
    PlantDecayController fresh;
    fresh.SetName("plantdecay");
    fresh.ReadBaseSettings();
    EXPECT_TRUE(fresh.ReadSettings());
    EXPECT_EQ(fresh.GetUpdateInterval(), 25);
    EXPECT_EQ(fresh.regenerationSpeed, 0.0f);
    EXPECT_EQ(fresh.scaleNeedWater, 2.0f);
    EXPECT_EQ(fresh.hydrationSpeed, 0.0f);
    // Typed long, not float: not read.
    EXPECT_EQ(fresh.dehydrationSpeed, 0.0f);
}
} // namespace
