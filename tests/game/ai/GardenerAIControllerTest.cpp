// The gardener: lawn and plants as jobs with their skills, the player's requests, watering the
// 3 x 3 block around the job's cell (at the terrain's border too), its tools and its reports of
// dry plants it cannot reach; over a 9 x 9 point terrain whose cells are all dry.
#include "FixtureTerrain.h"
#include "StaffKindFixture.h"

#include "base/terrain/TerrainImpl.h"
#include "game/ai/GardenerAIController.h"

#include <cstdint>
#include <limits>
#include <string>

namespace
{
// Each test gets a fresh terrain and a controller at interval 5. Work state lives in two places:
// the job object names a cell, and the terrain holds that cell's water. A test therefore sets up
// both, the object through Lawn or Plant and the ground through Water.
class GardenerAIControllerTest : public StaffKindFixture
{
protected:
    void SetUp() override
    {
        StaffKindFixture::SetUp();
        ASSERT_NE(testsupport::MakeFixtureTerrain(1, 9, 100.0f), nullptr);
        // The amounts in the watering test depend on this interval: with another one, an update
        // would no longer add the expected 0.05.
        gardenerAI.SetUpdateInterval(5);
    }
    void TearDown() override
    {
        // Undoes SetUp in reverse: the game objects go before the terrain their cells refer to,
        // and the base fixture goes last.
        GAMEOBJECTMANAGER()->Clear();
        testsupport::DropFixtureTerrain();
        StaffKindFixture::TearDown();
    }

    // The default gardener has both skills; passing a shorter list makes one that must be refused
    // for the missing skill. The watering speed is set here because ApplyWork refuses to work
    // without a positive one.
    GameObjectPtr Gardener(const std::vector<std::string>& skills = {"irrigategras", "irrigateplant"})
    {
        GameObjectPtr gardener = Member("gardener", skills);
        gardener->AddFloat("speedwater", 0.5f);
        return gardener;
    }
    // The lawn's environment object standing for the cell.
    GameObjectPtr Lawn(std::int32_t cell)
    {
        // The lawn has one fixed object id, so it is made once per test and afterwards just moved
        // to the new cell. Pointers from earlier calls share that object and see its cell change
        // too.
        if (!m_lawn)
        {
            m_lawn = MakeObject(GardenerAIController::kLawnObjectId);
            m_lawn->AddBool("active", true);
            m_lawn->AddInt("cell", cell);
        }
        *m_lawn->IntAt(CELL) = cell;
        return m_lawn;
    }
    // Makes a new object on each call, unlike Lawn. It does not touch the ground, so the water of
    // the cell has to be set separately.
    GameObjectPtr Plant(std::int32_t cell, float dryness)
    {
        GameObjectPtr plant = Thing("plant", std::nullopt);
        plant->AddInt("cell", cell);
        plant->AddFloat("dehydration", dryness);
        return plant;
    }
    // Gives a reference into the terrain's own data, so assigning to it waters or dries the cell.
    // The pointer is dereferenced unchecked: the cell must lie between 0 and Cells() - 1.
    static float& Water(std::int32_t cell) { return *GardenerAIController::CellIrrigation(cell); }
    static std::int32_t Cells() { return TERRAIN()->GetGroundGrid().Surfaces().Map().m_Count; }

    AreaStaff<GardenerAIController> gardenerAI;
    GameObjectPtr m_lawn;
};

TEST_F(GardenerAIControllerTest, LawnAndPlantsAsJobs)
{
    const GameObjectPtr gardener = Gardener();
    // Dry enough to be a job and on a cell that the cases below leave at 0.0, so the inactive flag
    // is what sets it apart.
    GameObjectPtr inactive = Plant(40, 0.3f);
    *inactive->BoolAt(ACTIVE) = false;
    struct Case
    {
        const char* what;
        GameObjectPtr gardener;
        std::int32_t cell;
        float water;
        bool lawn;
        float dryness;
        AnimCode animation;
        float amount;
    };
    // A refusal for water, skill or cell still returns animation 305 and shows in the amount of 0;
    // the return value 0 is kept for inactive or foreign objects. For lawn the amount is the
    // missing water: at 0.2 it is 1 - 0.2 = 0.8, while 0.25 is already too wet to count.
    const Case cases[] = {
        {"lawn at a quarter is no job", gardener, 40, 0.25f, true, 0.0f, 305, 0.0f},
        {"lawn at 0.2", gardener, 40, 0.2f, true, 0.0f, 305, 0.8f},
        {"lawn without the skill", Gardener({"irrigateplant"}), 40, 0.0f, true, 0.0f, 305, 0.0f},
        {"lawn of a cell beyond the terrain", gardener, 5000, 0.0f, true, 0.0f, 305, 0.0f},
        {"a dry plant on ground at 0.4", gardener, 40, 0.4f, false, 0.3f, 305, 36.0f},
        {"a plant on ground at one half", gardener, 40, 0.5f, false, 0.3f, 305, 0.0f},
        {"a plant without the skill", Gardener({"irrigategras"}), 40, 0.0f, false, 0.3f, 305, 0.0f},
        {"a plant with no cell", gardener, -1, 0.0f, false, 0.3f, 305, 0.0f},
    };
    for (const Case& c : cases)
    {
        // Cells 5000 and -1 do not exist, so Water must not be called for them; the job object
        // still carries the bad number to the controller.
        if (c.cell >= 0 && c.cell < Cells())
        {
            Water(c.cell) = c.water;
        }
        const GameObjectPtr job = c.lawn ? Lawn(c.cell) : Plant(c.cell, c.dryness);
        // Starts at -1 so that an expected 0 proves the controller wrote the amount instead of
        // leaving it alone.
        float amount = -1.0f;
        EXPECT_EQ(gardenerAI.CanSatisfyNeed(c.gardener, job, 53, amount), c.animation) << c.what;
        EXPECT_NEAR(amount, c.amount, 1e-4f) << c.what;
    }
    float amount = -1.0f;
    EXPECT_EQ(gardenerAI.CanSatisfyNeed(gardener, inactive, 53, amount), 0) << "an inactive plant";
    EXPECT_EQ(gardenerAI.CanSatisfyNeed(gardener, Thing("shit", 0.0f), 53, amount), 0) << "anything else";
}

TEST_F(GardenerAIControllerTest, ThePlayerSendsGardenersToLawnNotFullAndToPlantsOnDryGround)
{
    const GameObjectPtr gardener = Gardener();
    const GameObjectPtr plant = Plant(40, 0.3f);
    // Scores pair with jobs by position: the plant has 0.25 and the lawn 0.5. An accepted case
    // must hand back its own job's score, a refused one must set the score to 0.
    SetJobs(gardener, false, {plant, Lawn(30)}, {0.25f, 0.5f});
    struct Case
    {
        const char* what;
        bool lawn;
        float water;
        bool rated;
        float score;
    };
    const Case cases[] = {
        {"lawn at 0.9", true, 0.9f, true, 0.5f},
        {"full lawn", true, 1.0f, false, 0.0f},
        {"a plant on dry ground", false, 0.0f, true, 0.25f},
        {"a plant at 0.1: its own job, never the player's", false, 0.1f, false, 0.0f},
    };
    for (const Case& c : cases)
    {
        const std::int32_t cell = c.lawn ? 30 : 40;
        Water(cell) = c.water;
        float score = -1.0f;
        EXPECT_EQ(gardenerAI.RateJobTarget(gardener, c.lawn ? Lawn(cell) : plant, 305.0f, score), c.rated) << c.what;
        EXPECT_EQ(score, c.score) << c.what;
    }
    // The last case left this cell at 0.1, where the plant is refused anyway. Drying it again
    // makes the animation the reason for the next refusal.
    Water(40) = 0.0f;
    float score = -1.0f;
    EXPECT_FALSE(gardenerAI.RateJobTarget(gardener, plant, 301.0f, score)) << "another animation";
    EXPECT_FALSE(gardenerAI.RateJobTarget(Gardener({"irrigategras"}), plant, 305.0f, score)) << "no plant skill";
}

TEST_F(GardenerAIControllerTest, WateringTheBlockAroundTheJob)
{
    const GameObjectPtr gardener = Gardener();
    *gardener->AnimCodeAt(ANIMATION) = 305;
    // Cells are numbered row by row, so one row down adds the width and one column right adds 1.
    // Row 4, column 4 leaves room for the 5 x 5 check below, whose outer ring must stay dry.
    const auto width = TERRAIN()->GetGroundGrid().Surfaces().Map().m_Width;
    // Speed 0.5 at interval 5 (0.1 s): 0.05 per update on every cell of the block, nothing beyond.
    const std::int32_t centre = 4 * width + 4;
    EXPECT_TRUE(gardenerAI.ApplyWork(gardener, Lawn(centre)));
    for (const std::int32_t dy : {-2, -1, 0, 1, 2})
    {
        for (const std::int32_t dx : {-2, -1, 0, 1, 2})
        {
            const bool inBlock = dx >= -1 && dx <= 1 && dy >= -1 && dy <= 1;
            EXPECT_NEAR(Water(centre + dy * width + dx), inBlock ? 0.05f : 0.0f, 1e-6f) << dx << ", " << dy;
        }
    }
    // A block starting at 0.9 needs two updates; the second fills it and ends the work.
    const std::int32_t corner = 0;
    for (const std::int32_t cell : {0, 1, width, width + 1})
    {
        Water(cell) = 0.9f;
    }
    // Two different plant objects on the same cell continue the same work, so the progress is held
    // by the cells and not by the job: 0.9 becomes 0.95 (true, go on), then 1.0 (false, done).
    EXPECT_TRUE(gardenerAI.ApplyWork(gardener, Plant(corner, 0.0f)));
    EXPECT_FALSE(gardenerAI.ApplyWork(gardener, Plant(corner, 0.0f)));
    // At the terrain's corner only the three existing neighbours and the cell are watered: the
    // last cell of the first row and the last row are left dry.
    for (const std::int32_t cell : {0, 1, width, width + 1})
    {
        // Compared exactly: the second update has to end on 1.0 itself, not on a rounded sum close
        // to it.
        EXPECT_EQ(Water(cell), 1.0f) << cell;
    }
    // Plain index arithmetic would reach this cell: from corner 0, one row down and one column
    // left is 0 + width - 1.
    EXPECT_EQ(Water(width - 1), 0.0f);
    EXPECT_EQ(Water(Cells() - 1), 0.0f);

    // No work without the skill, with no cell, in another animation or without a watering speed.
    EXPECT_FALSE(gardenerAI.ApplyWork(Gardener({"irrigateplant"}), Lawn(centre)));
    EXPECT_FALSE(gardenerAI.ApplyWork(gardener, Plant(-1, 0.0f)));
    EXPECT_FALSE(gardenerAI.ApplyWork(gardener, Thing("shit", 0.0f)));
    *gardener->AnimCodeAt(ANIMATION) = 301;
    EXPECT_FALSE(gardenerAI.ApplyWork(gardener, Lawn(centre)));
    *gardener->AnimCodeAt(ANIMATION) = 305;
    // Taken after the refusals above, so the comparison at the end covers the three bad speeds.
    const float before = Water(centre);
    for (const float speed : {0.0f, -1.0f, std::numeric_limits<float>::quiet_NaN()})
    {
        *gardener->FloatAtByName("speedwater") = speed;
        // Cleared per speed so that each one has to log its own single line. NaN is in the list
        // because it fails every ordered comparison, so a test for "zero or less" would let it
        // pass.
        console.clear();
        EXPECT_FALSE(gardenerAI.ApplyWork(gardener, Lawn(centre))) << speed;
        EXPECT_EQ(Count(console, L"no positive watering speed"), 1) << speed;
    }
    EXPECT_EQ(Water(centre), before);
}

TEST_F(GardenerAIControllerTest, ToolsAndBlockedPlants)
{
    const GameObjectPtr gardener = Gardener();
    for (const AnimCode animation : {305, 301})
    {
        console.clear();
        // The equipping is observed through the log lines about missing items: watering (305) asks
        // once for each of the two tools, another animation for neither.
        gardenerAI.EquipItems(gardener, animation);
        EXPECT_EQ(MissingItemLines(L"GardenerAI", L"rucksack_jerrycan"), animation == 305 ? 1 : 0);
        EXPECT_EQ(MissingItemLines(L"GardenerAI", L"watergun"), animation == 305 ? 1 : 0);
    }

    using Labels = std::vector<std::wstring>;
    const GameObjectPtr dry = Plant(40, 0.3f);
    Water(40) = 0.4f;
    SetJobs(gardener, false, {Lawn(30), dry}, {0.0f, 0.0f});
    // The number passed limits the messages returned: with room for four, the blocked plant comes
    // first and "happy" follows; with room for one, the blocked plant alone remains. At 0.4 the
    // ground is dry enough for a report, at 0.6 further down it is not.
    EXPECT_EQ(Messages(gardenerAI, gardener, 4), (Labels{L"blockedplant", L"happy"})) << "lawn is never reported";
    EXPECT_EQ(Messages(gardenerAI, gardener, 1), Labels{L"blockedplant"});
    Water(40) = 0.6f;
    EXPECT_EQ(Messages(gardenerAI, gardener, 4), Labels{L"happy"}) << "a plant on wet ground";
}
} // namespace
