/*
 * Checks the survey of a square around a subject, which reports plants, dirt, animals, the share
 * of free cells and unevenness as far as the caller asks for them. Objects are described first and
 * then filed with the cell partition, through which the survey finds them; the subject is created
 * separately under id 1. Tests that try several subjects remove that id after each round. The last
 * test takes the route through the AI hub, which works only once the terrain layer's hook is
 * installed.
 */
#include "LocationFixture.h"

#include "base/GameObject/AnimCodes.h"
#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/GameObject/NeedCodes.h"
#include "base/terrain/CCellPartitionSystemImpl.h"
#include "base/terrain/TerrainImpl.h"
#include "game/ai/AppAIHooks.h"
#include "game/location/AppTerrain.h"
#include "game/location/LocationHooks.h"

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace
{
// The 10 x 10 fixture terrain (cells of 100); a radius of 100 around (450, 450) surveys the nine
// grid points (3..5, 3..5).
class EnvironmentSurveyTest : public LocationFixture
{
protected:
    void SetUp() override
    {
        LocationFixture::SetUp();
        AnimCodes::InitializeTables();
        ASSERT_TRUE(NeedCodes::InitializeTables());
        CELLPARTITIONSYSTEM()->Initialize({});
    }
    // Releases the code tables before the base fixture is torn down, the reverse of the order in
    // SetUp.
    void TearDown() override
    {
        AnimCodes::ReleaseTables();
        NeedCodes::ReleaseTables();
        LocationFixture::TearDown();
    }

    // An object standing in the cell of grid point (c, r), filed by the cell partition.
    GameObjectPtr Put(std::int32_t c, std::int32_t r, const std::function<void(GameObject&)>& describe)
    {
        GameObjectPtr object;
        GAMEOBJECTMANAGER()->CreateObject(object, L"thing" + std::to_wstring(m_nextId), L"test", m_nextId);
        ++m_nextId;
        // The middle of the cell: column 4 gives 4 * 100 + 50 = 450.
        object->AddVec3("translation", Vec3f(c * 100.0f + 50.0f, r * 100.0f + 50.0f, 0.0f));
        object->AddInt("cell", -1);
        // The description is applied before the object is filed, so the partition sees its flags
        // and size when it takes it in.
        describe(*object);
        // An EXPECT, because the fatal ASSERT macros cannot be used in a function that returns a
        // value.
        EXPECT_TRUE(CELLPARTITIONSYSTEM()->AddObject(object));
        return object;
    }
    // Creates who is looking, in the middle of the surveyed square. The subject is not filed with
    // the partition, and its id is fixed, so the previous one has to be removed before the next is
    // made. The position is added before the description runs, which lets a test overwrite it.
    GameObjectPtr Subject(const std::function<void(GameObject&)>& describe)
    {
        GameObjectPtr subject;
        GAMEOBJECTMANAGER()->CreateObject(subject, L"subject", L"test", 1);
        subject->AddVec3("translation", Vec3f(450.0f, 450.0f, 0.0f));
        describe(*subject);
        return subject;
    }

    // Starts well above 1, the id of the subject.
    std::uint32_t m_nextId = 100;
};

void Plant(GameObject& o, float decay)
{
    o.AddBool("plant", true);
    o.AddBool("groundfixed", true);
    o.AddVec3("dimension", Vec3f(100.0f, 100.0f, 5.0f));
    o.AddFloat("decay", decay);
    o.AddFloat("attractiveness", 1.0f);
}
void Animal(GameObject& o, const char* kind)
{
    o.AddBool("animal", true);
    o.AddString("kind", kind);
    o.AddFloat("attractiveness", 2.0f);
}
} // namespace

TEST_F(EnvironmentSurveyTest, AHalfDecayedPlantCountsLessForVisitors)
{
    Put(4, 4, [](GameObject& o) { Plant(o, 0.5f); });
    // A plant whose size is no number adds nothing rather than spoiling the sum.
    Put(3, 4,
        [](GameObject& o)
        {
            // The size has to be there before the next line overwrites it in place.
            Plant(o, 0.0f);
            *o.Vec3At(DIMENSION) = Vec3f(std::nanf(""), 100.0f, 5.0f);
        });
    struct Case
    {
        bool visitor;
        float plants;
    };
    // Only the plant at (4, 4) counts. Its decay of 0.5 leaves the full 1.0 for a subject that is
    // no visitor, but just an eighth of that for a visitor.
    for (const Case test : {Case{true, 0.125f}, Case{false, 1.0f}})
    {
        GameObjectPtr subject = Subject([&](GameObject& o) { o.AddBool("visitor", test.visitor); });
        EnvironmentSurvey survey;
        survey.wantPlants = true;
        survey.animals = 5.0f; // not requested: still set to 0
        ASSERT_TRUE(APPTERRAIN()->SurveyEnvironment(subject, 100.0f, survey));
        EXPECT_FLOAT_EQ(survey.plants, test.plants) << test.visitor;
        EXPECT_EQ(survey.animals, 0.0f);
        // Frees id 1 for the subject of the next round.
        GAMEOBJECTMANAGER()->RemoveObject(1);
    }
}

TEST_F(EnvironmentSurveyTest, DungAndGarbageCountWhatIsLeftOfThem)
{
    Put(4, 4,
        [](GameObject& o)
        {
            o.AddBool("shit", true);
            // A quarter decayed leaves 2.0 * (1 - 0.25) = 1.5.
            o.AddFloat("decay", 0.25f);
            o.AddFloat("needdung", 2.0f);
        });
    Put(5, 5,
        [](GameObject& o)
        {
            // Without a decay value the whole 0.5 counts.
            o.AddBool("waste", true);
            o.AddFloat("needgarbage", 0.5f);
        });
    Put(3, 3, [](GameObject& o) { o.AddBool("shit", true); }); // no need value: nothing
    GameObjectPtr gone = Put(3, 5,
                             [](GameObject& o)
                             {
                                 o.AddBool("shit", true);
                                 o.AddFloat("needdung", 10.0f);
                             });
    // Known to the partition but no longer to the game-object manager: skipped.
    GAMEOBJECTMANAGER()->RemoveObject(gone->GetId());
    GameObjectPtr subject = Subject([](GameObject&) {});
    EnvironmentSurvey survey;
    survey.wantDirt = true;
    ASSERT_TRUE(APPTERRAIN()->SurveyEnvironment(subject, 100.0f, survey));
    // The removed object would have added 10, so counting it could not go unnoticed.
    EXPECT_FLOAT_EQ(survey.dirt, 1.5f + 0.5f);
}

TEST_F(EnvironmentSurveyTest, AnimalsInViewAddTheirSpeciesOnceToTheWatchedList)
{
    Put(4, 4, [](GameObject& o) { Animal(o, "lion"); });
    Put(4, 5, [](GameObject& o) { Animal(o, "lion"); });
    Put(3, 3, [](GameObject& o) { Animal(o, "zebra"); });
    Put(8, 8, [](GameObject& o) { Animal(o, "okapi"); }); // outside the square
    struct Case
    {
        bool watches;
        std::vector<std::string> watched;
    };
    // The zebra comes first because its cell (3, 3) is surveyed before those of the lions in row
    // 4. The second lion adds no second entry.
    for (const Case& test : {Case{true, {"zebra", "lion"}}, Case{false, {}}})
    {
        GameObjectPtr subject = Subject(
            [&](GameObject& o)
            {
                if (test.watches)
                {
                    // The presence of this key is what makes the subject collect species. The list
                    // itself is added in both cases, so it stays empty only for want of the key.
                    o.AddULong("minnumwatchedspecies", 2);
                }
                o.AddStringList("watchedspecieslist", std::vector<std::string>{});
            });
        EnvironmentSurvey survey;
        survey.wantAnimals = true;
        ASSERT_TRUE(APPTERRAIN()->SurveyEnvironment(subject, 100.0f, survey));
        // Both lions count here, although their species is listed once: three animals of
        // attractiveness 2, each weighted by one half.
        EXPECT_FLOAT_EQ(survey.animals, 3 * 0.5f * 2.0f);
        EXPECT_EQ(*subject->StringListAt(WATCHEDSPECIESLIST), test.watched);
        GAMEOBJECTMANAGER()->RemoveObject(1);
    }
}

TEST_F(EnvironmentSurveyTest, FreeCellsDependOnWhoIsLooking)
{
    Put(4, 4, [](GameObject& o) { Animal(o, "lion"); });
    Put(3, 3,
        [](GameObject& o)
        {
            Animal(o, "zebra");
            // Naming "animal" here is what makes the zebra obstruct other animals; the lion has no
            // such list and leaves its cell free for them.
            o.AddStringList("collisioncontextadd", std::vector<std::string>{"visitor", "animal"});
        });
    Put(5, 5, [](GameObject& o) { o.AddBool("obstacle", true); });
    struct Case
    {
        const char* kind; // null: a visitor
        float freeRatio;
    };
    // Every object crowds a visitor; for animals only the zebra, which obstructs animals, and
    // not even the zebra for a zebra.
    for (const Case test :
         {Case{"lion", 8.0f / 9.0f}, Case{"okapi", 8.0f / 9.0f}, Case{"zebra", 1.0f}, Case{nullptr, 6.0f / 9.0f}})
    {
        GameObjectPtr subject = Subject(
            [&](GameObject& o)
            {
                // With a null kind the subject gets no flag at all; not being an animal is enough
                // to be counted as a visitor.
                if (test.kind)
                {
                    Animal(o, test.kind);
                }
            });
        EnvironmentSurvey survey;
        survey.wantFreeRatio = true;
        ASSERT_TRUE(APPTERRAIN()->SurveyEnvironment(subject, 100.0f, survey));
        EXPECT_FLOAT_EQ(survey.freeRatio, test.freeRatio) << (test.kind ? test.kind : "visitor");
        GAMEOBJECTMANAGER()->RemoveObject(1);
    }
}

TEST_F(EnvironmentSurveyTest, UnevennessSumsHeightsAboveWaterOnly)
{
    TerrainImpl* terrain = TERRAIN();
    const float size = terrain->GetTerrainSize();
    // Index 44 is column 4 of row 4 in a grid ten points wide. Heights are stored as a fraction of
    // the terrain size, so the expected sum is in that unit too.
    terrain->GetGroundGrid().Heights()[44] = 90.0f / size;
    // The height was written straight into the grid, so the refined heights derived from it have
    // to be dropped by hand.
    terrain->InvalidateRefinedHeights({44});
    GameObjectPtr subject = Subject([](GameObject&) {});
    EnvironmentSurvey survey;
    survey.wantUnevenness = true;
    ASSERT_TRUE(APPTERRAIN()->SurveyEnvironment(subject, 100.0f, survey));
    // Point 44 is a neighbour of four surveyed points; the first point seen (43) is the base.
    EXPECT_NEAR(survey.unevenness, 4 * 90.0f / size, 1e-6f);

    // Flooded: no point is above water, so nothing is summed; the cells are all free.
    terrain->m_WaterEnabled = true;
    // Far above the raised point at 90, so the whole square is under water.
    terrain->m_WaterLevel = 500.0f;
    survey.wantFreeRatio = true;
    // The same survey is used again: the unevenness from the first call must be replaced by 0 and
    // not kept or added to.
    ASSERT_TRUE(APPTERRAIN()->SurveyEnvironment(subject, 100.0f, survey));
    EXPECT_EQ(survey.unevenness, 0.0f);
    EXPECT_EQ(survey.freeRatio, 1.0f);
}

TEST_F(EnvironmentSurveyTest, ASquareBesideTheTerrainLeavesTheSurveyAlone)
{
    GameObjectPtr subject = Subject([](GameObject& o) { *o.Vec3At(TRANSLATION) = Vec3f(-5000.0f, -5000.0f, 0.0f); });
    EnvironmentSurvey survey;
    survey.wantPlants = true;
    survey.plants = 7.0f;
    // On failure nothing is written, not even the zeroes a successful survey gives to figures
    // nobody asked for. The 7 would reveal it.
    EXPECT_FALSE(APPTERRAIN()->SurveyEnvironment(subject, 100.0f, survey));
    EXPECT_EQ(survey.plants, 7.0f);
    *subject->Vec3At(TRANSLATION) = Vec3f(std::nanf(""), 450.0f, 0.0f);
    EXPECT_FALSE(APPTERRAIN()->SurveyEnvironment(subject, 100.0f, survey));
    // A missing subject fails in the same way as one outside the terrain or one whose position is
    // no number.
    EXPECT_FALSE(APPTERRAIN()->SurveyEnvironment(nullptr, 100.0f, survey));
    EXPECT_EQ(survey.plants, 7.0f);
}

TEST_F(EnvironmentSurveyTest, TheAIHubReachesTheSurveyThroughItsHooks)
{
    Put(4, 4, [](GameObject& o) { Plant(o, 0.5f); });
    GameObjectPtr subject = Subject([](GameObject& o) { o.AddBool("visitor", true); });
    EnvironmentSurvey survey;
    survey.wantPlants = true;
    // Without the terrain layer's entry the hub's survey fails and leaves the figures alone.
    survey.plants = 7.0f;
    // This is the free function of the hub, not the terrain's method. The check relies on no AI
    // hooks being installed when the test starts.
    EXPECT_FALSE(SurveyEnvironment(subject, 100.0f, survey));
    EXPECT_EQ(survey.plants, 7.0f);
    AppAIHooks hooks;
    // Filling the structure has no effect on the hub until it is installed.
    AddAppTerrainAIHooks(hooks);
    AppAIHooks::Install(hooks);
    EXPECT_TRUE(SurveyEnvironment(subject, 100.0f, survey));
    // The same figure as a direct survey gives a visitor for this plant.
    EXPECT_FLOAT_EQ(survey.plants, 0.125f);
    // Leaves the hub without an entry again, as the first half of this test expects to find it.
    AppAIHooks::Reset();
}
