// The park's daily evaluation: the day's shares of monthly amounts, the figures of a small park,
// the default campaign, the queries and the park-level notice.
#include "StatisticFixture.h"

#include "MinimalApplication.h"

#include "base/Application/LocationState.h"
#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectHooks.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/data/DataImpl.h"
#include "base/data/DataObjectRef.h"
#include "base/data/DataStart.h"
#include "game/economy/DailyShare.h"
#include "game/economy/MarketingSystem.h"
#include "game/economy/Statistic.h"

#include <numeric>
#include <vector>

// Checks every day from 1 to 30 against a table, then the sum. For 100 a month the daily part is
// 3.33: 3 each day and 1 more on every third day, so 30 x 3 + 10 = 100.
TEST(DailyShare, AMonthOfSharesAddsUpOverThirtyDays)
{
    // Expected shares computed apart from this code, in Python's double arithmetic:
    // x = m * 0.03333333333333333, w = trunc(x), n = ceil(1 / (x - w)); w + 1 on days d with
    // d % n == n - 1.
    struct Case
    {
        std::int32_t monthly;
        std::int32_t everyDay;
        // The days on which 1 is added to the regular share, in ascending order.
        std::vector<std::int32_t> extraDays;
        // What the thirty shares add up to, which can be less than the monthly amount: 59 gives 1
        // a day and 1 more on the 15 odd days, so 45, and 7 gives 1 on every fifth day, so 6.
        // Negative amounts give 0.
        std::int32_t month;
    };
    const Case cases[] = {
        {100, 3, {2, 5, 8, 11, 14, 17, 20, 23, 26, 29}, 100},
        {30, 1, {}, 30},
        {60, 2, {}, 60},
        {59, 1, {1, 3, 5, 7, 9, 11, 13, 15, 17, 19, 21, 23, 25, 27, 29}, 45},
        {1, 0, {29}, 1},
        {5, 0, {5, 11, 17, 23, 29}, 5},
        {7, 0, {4, 9, 14, 19, 24, 29}, 6},
        {1200, 40, {}, 1200},
        {2147483647, 71582788, {4, 9, 14, 19, 24, 29}, 2147483646},
        {0, 0, {}, 0},
        {-100, 0, {}, 0},
    };
    for (const Case& entry : cases)
    {
        SCOPED_TRACE(entry.monthly);
        // Summed in 64 bits, as the largest case comes to 2147483646, one below the 32-bit limit.
        std::int64_t month = 0;
        for (std::int32_t day = 1; day <= 30; ++day)
        {
            const bool extra = std::find(entry.extraDays.begin(), entry.extraDays.end(), day) != entry.extraDays.end();
            EXPECT_EQ(DailyShare(entry.monthly, day), entry.everyDay + (extra ? 1 : 0)) << "day " << day;
            month += DailyShare(entry.monthly, day);
        }
        EXPECT_EQ(month, entry.month);
    }
}

// Init reads the weightings and limits from the data object. What the file leaves out keeps its
// value in the statistic.
TEST_F(StatisticFixture, SettingsComeFromTheDataObjectAndALimitOnlyWhereSet)
{
    Statistic* statistic = STATISTIC();
    // Neither value appears in the first settings file, so both must still be there after Init.
    statistic->m_lossWeighting = 0.75f;
    statistic->m_maxNumAnimals = 7;
    // Without the data object the game cannot start: false, the settings as they were.
    EXPECT_FALSE(statistic->Init());
    EXPECT_FLOAT_EQ(statistic->m_lossWeighting, 0.75f);

    // Installed only now, after the failing Init above, so that the objects can reach the data
    // store.
    GameObjectHooks objects;
    AddDataStoreHooks(objects);
    GameObjectHooks::Install(objects);
    // The store takes the type of each key from this file; statistic.ini itself holds only names
    // and values.
    folder.Write("init/datatypes.ini", "attractivenessweighting = float\nsellvalueweighting = float\n"
                                       "visitorweighting = float\nadrenalinweighting = float\n"
                                       "guestbookweighting = float\nlossweighting = float\n"
                                       "parklevelinterval = ulong\nmaxnumanimals = ulong\n");
    struct Case
    {
        const char* text;
        std::uint32_t maxAnimals;
        bool limitAdded;
    };
    // The two files differ only in the animal limit: without it the 7 set before Init stays, with
    // it the 40 is taken.
    const Case cases[] = {
        {"adrenalinweighting = 2.5\nparklevelinterval = 3\n", 7, false},
        {"adrenalinweighting = 2.5\nparklevelinterval = 3\nmaxnumanimals = 40\n", 40, true},
    };
    for (const Case& entry : cases)
    {
        SCOPED_TRACE(entry.text);
        folder.Write("init/statistic.ini", entry.text);
        DataImpl* store = DATA();
        store->SetProgramFolder(folder.ProgramPath());
        store->AddObjectFolder(L"init");
        store->AddTypeFolder(L"init");
        ASSERT_TRUE(store->Init());
        // Set again for each case, so that no case depends on the one before it.
        statistic->m_maxNumAnimals = 7;
        ASSERT_TRUE(statistic->Init());
        EXPECT_FLOAT_EQ(statistic->m_adrenalinWeighting, 2.5f);
        EXPECT_EQ(statistic->m_parkLevelInterval, 3u);
        EXPECT_EQ(statistic->m_maxNumAnimals, entry.maxAnimals);
        // A missing weighting keeps its value and is added to the object with it; the animal limit
        // is never added.
        EXPECT_FLOAT_EQ(statistic->m_lossWeighting, 0.75f);
        {
            // The inner block ends the life of this reference before the store it came from is
            // deleted.
            DataObjectRef data(L"statistic", L".");
            ASSERT_TRUE(data);
            // The file has no such line, so Init itself must have put the weighting into the
            // object.
            ASSERT_TRUE(data.GetObject()->HasFloatByName("lossweighting"));
            EXPECT_FLOAT_EQ(*data.GetObject()->FloatAtByName("lossweighting"), 0.75f);
            EXPECT_EQ(data.GetObject()->HasULongByName("maxnumanimals"), entry.limitAdded);
        }
        // The next case reads its own file into a new store.
        delete store;
    }
}

// One evaluation of a park with one or more objects for each rule: inactive, dead and environment
// objects are left out, and an object without a satisfaction figure is treated according to its
// kind. Visitors and plants then count as 0, animals as 1, and staff are left out of the average.
TEST_F(StatisticFixture, TheDailyEvaluationCountsAndBooksTheActiveParkOnly)
{
    Statistic* statistic = STATISTIC();
    statistic->m_adrenalinWeighting = 2.0f;
    // Day 2 is one of the days on which a monthly 100 books 4 and not 3.
    SetDay(2);
    const GameObjectPtr kiosk = Make(L"kiosk",
                                     [](GameObject& o)
                                     {
                                         o.AddBool("open", true);
                                         o.AddLong("maintenance", 100);
                                         // Not 0, to show that the day's share is added to the
                                         // month's figure: 10 + 4 = 14.
                                         o.AddLong("maintenancemonth", 10);
                                         o.AddString("accounttype", "food");
                                         // The only active object with a value to sell, so the
                                         // park's sell value must be exactly 300.
                                         o.AddLong("saleoffer", 300);
                                     });
    const GameObjectPtr closedKiosk = Make(L"closed",
                                           [](GameObject& o)
                                           {
                                               // The kiosk is open but not active, and the active
                                               // flag decides: neither its maintenance nor its
                                               // offer of 1000 may show.
                                               o.AddBool("open", true);
                                               *o.BoolAt(ACTIVE) = false;
                                               o.AddLong("maintenance", 100);
                                               o.AddLong("maintenancemonth", 0);
                                               o.AddString("accounttype", "food");
                                               o.AddLong("saleoffer", 1000);
                                           });
    const GameObjectPtr unkept = Make(L"unkept",
                                      [](GameObject& o)
                                      {
                                          o.AddBool("open", true);
                                          // Maintenance without a maintenancemonth variable:
                                          // nothing is booked, the console gets one message, and
                                          // the variable is not added.
                                          o.AddLong("maintenance", 100);
                                          o.AddString("accounttype", "food");
                                      });
    Make(L"keeper",
         [](GameObject& o)
         {
             o.AddBool("staff", true);
             // 1200 a month is 40 every day, with no extra days.
             o.AddLong("salary", 1200);
             o.AddString("accounttype", "salary");
             o.AddFloat("satisfaction", 0.6f);
         });
    Make(L"keeper on leave",
         [](GameObject& o)
         {
             o.AddBool("staff", true);
             *o.BoolAt(ACTIVE) = false;
             o.AddLong("salary", 1200);
             o.AddString("accounttype", "salary");
             o.AddFloat("satisfaction", 0.0f);
         });
    // Not rated yet: counted, but no part of the satisfaction figure.
    Make(L"unpaid trainee",
         [](GameObject& o)
         {
             o.AddBool("staff", true);
             o.AddLong("salary", 0);
             o.AddString("accounttype", "salary");
         });
    Make(L"guest",
         [](GameObject& o)
         {
             o.AddBool("visitor", true);
             o.AddBool("newthismonth", true);
             o.AddFloat("satisfaction", 0.5f);
             o.AddFloat("satadrenalin", 0.7f);
         });
    // Counted with satisfaction 0, which pulls the average down to (0.5 + 0) / 2 = 0.25.
    Make(L"guest without needs", [](GameObject& o) { o.AddBool("visitor", true); });
    Make(L"guest gone home",
         [](GameObject& o)
         {
             o.AddBool("visitor", true);
             *o.BoolAt(ACTIVE) = false;
             o.AddFloat("satisfaction", 0.0f);
         });
    Make(L"lion",
         [](GameObject& o)
         {
             o.AddBool("animal", true);
             o.AddFloat("satisfaction", 0.6f);
         });
    Make(L"tortoise", [](GameObject& o) { o.AddBool("animal", true); }); // no needs: content
    const GameObjectPtr deadLion = Make(L"dead lion",
                                        [](GameObject& o)
                                        {
                                            o.AddBool("animal", true);
                                            o.AddFloat("satisfaction", 0.0f);
                                        });
    // The hook installed by the fixture looks ids up in this set. The flags of the lion stay as
    // they are, so only the hook keeps it out of the count.
    dead.insert(deadLion->GetId());
    Make(L"pigeon",
         [](GameObject& o)
         {
             o.AddBool("animal", true);
             // This flag takes the pigeon out of the animal count and of the satisfaction,
             // although it is an animal as well.
             o.AddBool("environmentanimal", true);
             o.AddFloat("satisfaction", 0.0f);
         });
    // Without a satisfaction figure the oak adds 0, unlike the tortoise: (0 + 0.8) / 2 = 0.4.
    Make(L"oak", [](GameObject& o) { o.AddBool("plant", true); });
    Make(L"rose",
         [](GameObject& o)
         {
             o.AddBool("plant", true);
             o.AddFloat("satisfaction", 0.8f);
         });
    Make(L"statue", [](GameObject& o) { o.AddBool("decoration", true); });
    Make(L"carousel",
         [](GameObject& o)
         {
             o.AddBool("decoration", true);
             // A ride is not counted among the decorations, which leaves only the statue.
             o.AddBool("ride", true);
         });
    Make(L"feeder", [](GameObject& o) { o.AddBool("animaldevice", true); });
    Make(L"toilet", [](GameObject& o) { o.AddBool("service", true); });

    statistic->EvaluateMonth();

    // Day 2: the kiosk's 100 a month books 4, the keeper's 1,200 books 40; the closed kiosk and
    // the one without a month's figure book nothing.
    EXPECT_EQ(economy->GetOutgo("food"), 4);
    EXPECT_EQ(economy->GetOutgo("salary"), 40);
    // The balance starts at 0, and 4 + 40 has been paid out.
    EXPECT_EQ(economy->GetDeposit(), -44);
    EXPECT_EQ(*kiosk->LongAt(MAINTENANCEMONTH), 14);
    EXPECT_EQ(*closedKiosk->LongAt(MAINTENANCEMONTH), 0);
    EXPECT_FALSE(unkept->HasLong(MAINTENANCEMONTH));
    EXPECT_EQ(CountConsole(L"has maintenance but no maintenancemonth"), 1);

    EXPECT_EQ(statistic->m_visitors, 2u);
    EXPECT_EQ(statistic->m_newVisitorsThisMonth, 1u);
    EXPECT_FLOAT_EQ(statistic->m_visitorSatisfaction, 0.25f);
    EXPECT_EQ(statistic->m_animals, 2u);
    // The lion's 0.6 and the tortoise's 1 make 0.8; the dead lion and the pigeon, both at 0, would
    // have lowered it.
    EXPECT_FLOAT_EQ(statistic->m_animalSatisfaction, 0.8f);
    EXPECT_EQ(statistic->m_staffs, 2u);
    EXPECT_EQ(statistic->m_plants, 2u);
    EXPECT_FLOAT_EQ(statistic->m_plantSatisfaction, 0.4f);
    EXPECT_EQ(statistic->m_decorations, 1u);
    EXPECT_EQ(statistic->m_animalDevices, 1u);
    EXPECT_EQ(statistic->m_services, 1u);
    // The keeper's 0.6 alone, though two staff are counted: the unrated trainee is in the number
    // but not in the divisor.
    EXPECT_FLOAT_EQ(statistic->m_staffSatisfaction, 0.6f);
    // 2 x 0.7 / 2 visitors.
    EXPECT_FLOAT_EQ(statistic->m_visitorAdrenalin, 0.7f);
    EXPECT_DOUBLE_EQ(statistic->m_parkSellValue, 300.0);
    // The running month's record holds the day's figures.
    ASSERT_EQ(statistic->GetMonthCount(), 1u);
    EXPECT_EQ(statistic->GetMonthData(0).visitors, 2u);
    EXPECT_FLOAT_EQ(statistic->GetMonthData(0).staffSatisfaction, 0.6f);
    EXPECT_EQ(statistic->GetMonthData(0).totalOutgo, 44);
    EXPECT_EQ(statistic->GetMonthData(0).moneyAccount, -44);
}

// The adrenalin figure is the weighted average limited to 1. With no visitors there is nothing to
// average, and the last figure stays.
TEST_F(StatisticFixture, AdrenalinIsCappedAndKeptWithoutVisitors)
{
    Statistic* statistic = STATISTIC();
    statistic->m_adrenalinWeighting = 3.0f;
    const GameObjectPtr guest = Make(L"guest",
                                     [](GameObject& o)
                                     {
                                         o.AddBool("visitor", true);
                                         o.AddFloat("satisfaction", 0.9f);
                                         o.AddFloat("satadrenalin", 0.5f);
                                     });
    statistic->EvaluateMonth();
    // 3 x 0.5 / 1 visitor is 1.5, cut to 1.
    EXPECT_FLOAT_EQ(statistic->m_visitorAdrenalin, 1.0f);
    EXPECT_FLOAT_EQ(statistic->m_visitorSatisfaction, 0.9f);

    *guest->BoolAt(ACTIVE) = false;
    // A value the evaluation could not arrive at by itself, so finding it again proves it was left
    // alone.
    statistic->m_visitorAdrenalin = 0.4f;
    statistic->EvaluateMonth();
    EXPECT_EQ(statistic->m_visitors, 0u);
    // Unlike the adrenalin, the satisfaction falls to 0 when nobody is there.
    EXPECT_FLOAT_EQ(statistic->m_visitorSatisfaction, 0.0f);
    EXPECT_FLOAT_EQ(statistic->m_visitorAdrenalin, 0.4f);
}

// The limit applies to the sum and not to each object: -500 + 200 is -300, which becomes 0.
// Dropping the negative offer alone would leave 200.
TEST_F(StatisticFixture, ANegativeSellValueSumCountsAsNothing)
{
    Make(L"debt", [](GameObject& o) { o.AddLong("saleoffer", -500); });
    Make(L"bench", [](GameObject& o) { o.AddLong("saleoffer", 200); });
    // A leftover value that the evaluation has to overwrite, even when the outcome is 0.
    STATISTIC()->m_parkSellValue = 99.0;
    STATISTIC()->EvaluateMonth();
    EXPECT_EQ(STATISTIC()->m_parkSellValue, 0.0);
}

TEST_F(StatisticFixture, TheParkSellValueFollowsTheParkFromDayToDay)
{
    // The evaluation reads the values each object keeps pointing at its variables: what is written
    // or added after an object entered the park, and objects entering and leaving, must show.
    Statistic* statistic = STATISTIC();
    const GameObjectPtr statue = Make(L"statue", [](GameObject& o) { o.AddLong("price", 1000); });
    const GameObjectPtr tree = Make(L"tree",
                                    [](GameObject& o)
                                    {
                                        o.AddBool("plant", true);
                                        o.AddLong("price", 500);
                                    });
    // The calendar does not move here; each call evaluates the same date again, and the sell value
    // is worked out anew and not added up.
    const auto valueAfterADay = [&]()
    {
        statistic->EvaluateMonth();
        return statistic->m_parkSellValue;
    };
    // 0.8 x 1,000 + 0.2 x 500.
    EXPECT_EQ(valueAfterADay(), 900.0);
    *statue->LongAt(PRICE) = 2000;
    // 0.8 x 2000 + 0.2 x 500: the price was written through the object's own variable, without
    // telling the manager or the statistic.
    EXPECT_EQ(valueAfterADay(), 1700.0);
    tree->AddLong("saleoffer", 50);
    // The offer of 50 replaces the tree's 100, next to the statue's 1600. The variable did not
    // exist when the tree entered the park.
    EXPECT_EQ(valueAfterADay(), 1650.0);
    GAMEOBJECTMANAGER()->RemoveObject(statue->GetId());
    // Only the tree's offer is left. The test still holds a pointer to the statue, but leaving the
    // manager is what counts.
    EXPECT_EQ(valueAfterADay(), 50.0);
    Make(L"lamp", [](GameObject& o) { o.AddLong("price", 10); });
    // The lamp adds 0.8 x 10 = 8.
    EXPECT_EQ(valueAfterADay(), 58.0);
    *tree->BoolAt(ACTIVE) = false;
    // Switching the tree off takes away its 50 and, as the next check shows, its place in the
    // plant count.
    EXPECT_EQ(valueAfterADay(), 8.0);
    EXPECT_EQ(statistic->m_plants, 0u);
}

// Each evaluation leaves at most one default campaign, the one for the current park level, and
// does not touch campaigns started by other means.
TEST_F(StatisticFixture, TheDefaultCampaignFollowsTheParkLevel)
{
    // Must survive every step, and stays in front because a new default campaign is added at the
    // end.
    MARKETINGSYSTEM()->StartCampaign(L"summer");
    struct Step
    {
        std::int32_t level;
        std::vector<std::wstring> running;
    };
    // The steps run in order and build on each other. Level 7 is limited to the campaign of level
    // 5, so going on to 5 changes nothing. Levels 0 and -2 end the default campaign without a
    // successor, and 4 starts one again from that state.
    const Step steps[] = {
        {1, {L"summer", L"default_level1"}},
        {2, {L"summer", L"default_level2"}},
        {3, {L"summer", L"default_level3"}},
        {7, {L"summer", L"default_level5"}},
        {5, {L"summer", L"default_level5"}},
        {0, {L"summer"}},
        {-2, {L"summer"}},
        {4, {L"summer", L"default_level4"}},
    };
    Statistic* statistic = STATISTIC();
    for (const Step& step : steps)
    {
        SCOPED_TRACE(step.level);
        statistic->m_parkLevel = step.level;
        statistic->EvaluateMonth();
        EXPECT_EQ(RunningCampaigns(), step.running);
    }
}

// An animal or visitor is happy from a satisfaction of 1 upwards. The dead, the inactive and
// environment animals are left out of the queries, and a species is happy only if all its counted
// animals are.
TEST_F(StatisticFixture, QueriesCountHappyVisitorsAnimalsKindsAndBirths)
{
    const auto animal =
        [this](const wchar_t* name, const char* kind, float satisfaction, std::int16_t sex, float attractiveness)
    {
        return Make(name,
                    [&](GameObject& o)
                    {
                        o.AddBool("animal", true);
                        o.AddString("kind", kind);
                        o.AddFloat("satisfaction", satisfaction);
                        o.AddShort("sex", sex);
                        o.AddFloat("attractiveness", attractiveness);
                    });
    };
    animal(L"lion 1", "lion", 1.0f, 1, 3.7f);
    // Above 1 is happy too, as for visitor b with 1.5.
    animal(L"lion 2", "lion", 1.2f, 0, 3.2f);
    animal(L"zebra 1", "zebra", 1.0f, 0, 2.0f);
    animal(L"zebra 2", "zebra", 0.4f, 1, 2.0f);
    // Happy but dead: there is no tiger in any count, nor a third species.
    const GameObjectPtr deadTiger = animal(L"tiger", "tiger", 1.0f, 0, 3.0f);
    dead.insert(deadTiger->GetId());
    Make(L"pigeon",
         [](GameObject& o)
         {
             o.AddBool("animal", true);
             o.AddBool("environmentanimal", true);
             o.AddString("kind", "pigeon");
             o.AddFloat("satisfaction", 1.0f);
         });
    // Make sets active before the fill function runs, so the fill function can overwrite it with
    // the argument.
    const auto visitor = [this](const wchar_t* name, float satisfaction, std::uint32_t level, bool active = true)
    {
        return Make(name,
                    [&](GameObject& o)
                    {
                        o.AddBool("visitor", true);
                        o.AddFloat("satisfaction", satisfaction);
                        o.AddULong("attractivenesslevel", level);
                        *o.BoolAt(ACTIVE) = active;
                    });
    };
    visitor(L"a", 1.0f, 1);
    visitor(L"b", 1.5f, 2);
    visitor(L"c", 0.9f, 2);
    // Happy, but gone home or dead: neither counts.
    visitor(L"gone", 1.0f, 2, false);
    dead.insert(visitor(L"dead", 1.0f, 2)->GetId());

    Statistic* statistic = STATISTIC();
    struct AnimalCase
    {
        const char* kind;
        std::int32_t sex;
        std::int32_t happy;
    };
    // An empty kind stands for all kinds and sex 3 for both sexes. The first case finds lion 1,
    // lion 2 and zebra 1; with sex 0 it is lion 2 and zebra 1.
    for (const AnimalCase& entry :
         {AnimalCase{"", 3, 3}, AnimalCase{"lion", 3, 2}, AnimalCase{"lion", 1, 1}, AnimalCase{"zebra", 1, 0},
          AnimalCase{"", 0, 2}, AnimalCase{"hippo", 3, 0}, AnimalCase{"tiger", 3, 0}, AnimalCase{"pigeon", 3, 0}})
    {
        SCOPED_TRACE(std::string(entry.kind) + " " + std::to_string(entry.sex));
        EXPECT_EQ(statistic->CountHappyAnimals(entry.kind, entry.sex), entry.happy);
    }
    EXPECT_EQ(statistic->CountSpecies(), 2);
    // Lions are all happy, zebras are not; by attractiveness only the lions of 3 (3.7 and 3.2).
    EXPECT_EQ(statistic->CountHappySpecies(0), 1);
    // The fraction of the attractiveness is dropped before comparing, so 3.7 and 3.2 both match 3.
    EXPECT_EQ(statistic->CountHappySpecies(3), 1);
    // The zebras have attractiveness 2, but zebra 2 with 0.4 keeps the species from being happy.
    EXPECT_EQ(statistic->CountHappySpecies(2), 0);
    EXPECT_EQ(statistic->CountHappyVisitors(0), 2);
    // Level 2 is matched exactly: b counts, c is below 1, and a has level 1. Level 0, in the check
    // above, means any level.
    EXPECT_EQ(statistic->CountHappyVisitors(2), 1);
    EXPECT_EQ(statistic->CountHappyVisitors(3), 0);

    // Added only after the queries above, whose animal and species counts they would otherwise
    // take part in.
    const GameObjectPtr cub = animal(L"cub", "lion", 0.5f, 0, 1.0f);
    const GameObjectPtr foal = animal(L"foal", "zebra", 0.5f, 0, 1.0f);
    const GameObjectPtr stray = Make(L"stray", [](GameObject&) {});
    statistic->CountBirth(cub);
    // The same cub again: births are counted per call and kind, and the object is not remembered.
    statistic->CountBirth(cub);
    statistic->CountBirth(foal);
    statistic->CountBirth(stray); // no kind: not counted
    struct BirthCase
    {
        const char* kind;
        std::int32_t births;
    };
    // Both the empty kind and "all" give the sum over the kinds, 2 + 1 = 3. A kind with no births
    // gives 0.
    for (const BirthCase& entry :
         {BirthCase{"", 3}, BirthCase{"all", 3}, BirthCase{"lion", 2}, BirthCase{"zebra", 1}, BirthCase{"okapi", 0}})
    {
        SCOPED_TRACE(entry.kind);
        EXPECT_EQ(statistic->GetBirthCount(entry.kind), entry.births);
    }
}

TEST_F(StatisticFixture, AParkLevelNoticeOutsideTheEditorOnly)
{
    // The application is given pointers to the states. As locals are destroyed in reverse order,
    // declaring the states first keeps them alive until the application is gone.
    LocationState park("park");
    LocationState editor("editor");
    MinimalApplication application;
    application.AddState(&park);
    application.AddState(&editor);
    application.RequestState("park", true);
    // A requested state is entered in this step. The qualified name calls the state machine's own
    // Update directly, without virtual dispatch.
    application.StringStateMachine::Update();
    Statistic* statistic = STATISTIC();
    struct Case
    {
        const char* state;
        std::int32_t level;
        std::vector<std::wstring> notices;
    };
    // Level 2 brings the ordinary notice, 6 and 9 the one for the highest level. In the editor the
    // same call stays silent, also at level 6.
    const Case cases[] = {
        {"park", 2, {L"newparklevel"}},
        {"park", 6, {L"highestparklevel"}},
        {"park", 9, {L"highestparklevel"}},
        {"editor", 3, {}},
        {"editor", 6, {}},
    };
    for (const Case& entry : cases)
    {
        SCOPED_TRACE(std::string(entry.state) + " " + std::to_string(entry.level));
        application.RequestState(entry.state, true);
        application.StringStateMachine::Update();
        // Without this check the editor cases could go wrong unnoticed: their empty lists say
        // something only if the editor state was really entered.
        ASSERT_EQ(application.GetCurrentStateName(), entry.state);
        statistic->m_parkLevel = entry.level;
        statistic->NotifyParkLevelChanged();
        // Each case expects its own notice only, so those of the case before must be gone by now.
        EXPECT_EQ(TakeNotices(), entry.notices);
    }
}
