// How content a visitor is: the product of what it lacks, recorded each update; the wait, visit
// progress and adrenalin ratings; the variety and entertainment of a building; the kinds watched.
#include "VisitorFixture.h"

#include "base/GameObject/GameObjectManager.h"
#include "game/ai/AppAI.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace visitor_satisfaction_test
{
// These codes also become part of attribute names: NeedCodes::GetKey and MakeKeyName join a prefix
// such as "sat" or "offer" with a code, so a test must use the same code when it sets a rating and
// when it reads it back.
constexpr NeedCode kToilet = 35;
constexpr NeedCode kEat = 36;
constexpr NeedCode kWatch = 40;
constexpr NeedCode kShopping = 42;
constexpr NeedCode kAdrenalin = 404;
constexpr NeedCode kEntertainment = 405;
// In the wait ratings below, both of these animations count as waiting, while the fixture's
// kAnimStand does not.
constexpr AnimCode kStandMounted = 349;
constexpr AnimCode kRideSerious = 542;

// Visitors that always see a threat.
class ThreatenedVisitors : public VisitorAIController
{
public:
    // The answer is the same for every visitor, so the threat factor can be tested without placing
    // anything dangerous near one.
    std::uint32_t FindEscapeTarget(const GameObjectPtr&) override { return 7; }
};

// Visitors of a kind that rates its satisfaction in its own way.
class ContentVisitors : public VisitorAIController
{
public:
    // Nothing is added to the satisfaction history here. The update test relies on that to tell
    // this override from the base operation. The visitor must already have a satisfaction, since
    // the pointer is dereferenced unchecked.
    void UpdateSatisfaction(const GameObjectPtr& visitor) override { *visitor->FloatAt(SATISFACTION) = 0.25f; }
};

// Objects are built attribute by attribute. Many checks depend on an attribute being absent, so
// the helpers add only what several tests share and each test adds the rest itself.
class VisitorSatisfactionTest : public VisitorFixture
{
protected:
    void SetUp() override
    {
        VisitorFixture::SetUp();
        // Both files are written before the store starts and the disease table is loaded, so that
        // the table can contain them. A visitor's "disease" attribute names the file without its
        // extension.
        WriteData("disease/plague.ini", "diseasecure = severedisease\n");
        WriteData("disease/sniffles.ini", "diseasecure = medicine\n");
        StartStore();
        APPAI()->LoadDiseaseTable();
    }

    // A visitor with a satisfaction and its history, and the needs at these satisfactions.
    GameObjectPtr Guest(std::uint32_t id, const std::vector<std::pair<NeedCode, float>>& needs = {})
    {
        GameObjectPtr visitor = Visitor(id, 2, needs);
        // No expected result in the product test is 0.5, so an update that failed to write the
        // satisfaction would be noticed.
        visitor->AddFloat("satisfaction", 0.5f);
        // The history starts empty, so its length equals the number of recorded updates.
        visitor->AddFloatList("listsatisfaction", {});
        visitor->AddWString("objectname", L"Ann");
        return visitor;
    }
    static float Sat(const GameObjectPtr& visitor, NeedCode need)
    {
        // The visitor must have a rating for this need. To check that a rating is absent, use
        // HasFloat as the entertainment test does.
        return *visitor->FloatAt(NeedCodes::GetKey(NeedKey::Sat, need));
    }
    // A building (folder "test") keeping a guest book, with these items in its inventory.
    GameObjectPtr Building(std::uint32_t id, const std::vector<GameObjectPtr>& items)
    {
        GameObjectPtr building = MakeObject(id);
        building->AddBool("building", true);
        // The inventory refers to its items by id, so the items have to exist as objects of their
        // own before the building is made.
        std::vector<std::uint32_t> ids;
        for (const GameObjectPtr& item : items)
        {
            ids.push_back(item->GetId());
        }
        building->AddULongList("inventorylist", ids);
        // The guest book needs its flag, its size and its five lists. The variety test reads an
        // entry back from the label list.
        building->AddBool("blog", true);
        building->AddULong("blogsize", 8);
        building->AddStringList("blogtextlabellist", {});
        building->AddWStringList("blogtextsubstitutionlist", {});
        building->AddWStringList("blogauthorlist", {});
        building->AddFloatList("blogsatisfactionlist", {});
        building->AddULongList("bloglevellist", {});
        return building;
    }
    // A service of a building, open or closed.
    GameObjectPtr Service(std::uint32_t id, bool open)
    {
        GameObjectPtr service = MakeObject(id);
        service->AddBool("service", true);
        service->AddBool("open", open);
        return service;
    }
};

// Each case changes as little as possible from a content visitor, whose product is 1, so the
// expected number is the factor under test, or the product of two where they are meant to combine.
TEST_F(VisitorSatisfactionTest, SatisfactionIsTheProductOfWhatTheVisitorLacks)
{
    struct Case
    {
        const char* name;
        std::vector<std::pair<NeedCode, float>> needs;
        // Runs after the visitor is built and before the update, to add attributes that the needs
        // list cannot express.
        std::function<void(GameObject&)> prepare;
        float satisfaction;
    };
    const auto nothing = [](GameObject&) {};
    // A need's factor here fits 0.5 plus its rating, capped at 1: 0.25 gives 0.75, 0 gives 0.5 and
    // 0.9 gives 1. One unmet need therefore halves the satisfaction at worst, and toilet 0.25 with
    // eat 0 gives 0.75 * 0.5 = 0.375. The severe disease is the one case that brings the product
    // to 0.
    const std::vector<Case> cases = {
        {"content", {{kToilet, 0.9f}}, nothing, 1.0f},
        {"a toilet need at 0.25", {{kToilet, 0.25f}}, nothing, 0.75f},
        {"a shopping need is no factor", {{kShopping, 0.25f}}, nothing, 1.0f},
        {"two needs multiply", {{kToilet, 0.25f}, {kEat, 0.0f}}, nothing, 0.75f * 0.5f},
        {"a drink diversity of 0.6", {}, [](GameObject& v) { v.AddFloat("satdiversitydrink", 0.6f); }, 0.9f},
        {"a full diversity is no factor", {}, [](GameObject& v) { v.AddFloat("satdiversityeat", 1.0f); }, 1.0f},
        {"too few kinds of animals", {}, [](GameObject& v) { v.AddFloat("satanimaldiversity", 0.6f); }, 0.9f},
        {"dirty ways", {}, [](GameObject& v) { v.AddFloat("satcleanness", 0.2f); }, 0.85f},
        {"dirty ways, only a little", {}, [](GameObject& v) { v.AddFloat("satcleanness", 0.5f); }, 1.0f},
        {"low adrenalin at the end of the visit",
         {{kAdrenalin, 0.2f}},
         [](GameObject& v)
         {
             // One planned day is 500 ticks, so 500 ticks spent put the visitor at the end of its
             // visit, where adrenalin counts in full: 0.2 gives the factor 0.7.
             v.AddLong("maxdurationvisit", 1);
             v.AddLong("durationvisit", 1);
             v.AddInt64("visittime", 500);
         },
         0.7f},
        {"very low adrenalin at the end is lifted above a tenth of the level",
         {{kAdrenalin, 0.05f}},
         [](GameObject& v)
         {
             // At the end of the visit a rating of 0.05 is turned into 0.95, as the visit cases
             // below show, and that is high enough for a factor of 1. Less adrenalin thus costs
             // nothing here, while 0.2 does.
             v.AddLong("maxdurationvisit", 1);
             v.AddLong("durationvisit", 1);
             v.AddInt64("visittime", 500);
         },
         1.0f},
        {"a wait of exactly MAXWAITTIME",
         {},
         [](GameObject& v)
         {
             // A wait of 20 against a limit of 20 has the rating 0, yet the factor is 0.75:
             // waiting alone takes away no more than a quarter.
             v.AddFloat("maxwaittime", 20.0f);
             *v.AnimCodeAt(ANIMATION) = kStandMounted;
             *v.FloatAt(MOVETIME) = 20.0f;
         },
         0.75f},
        {"a sniffle", {{kToilet, 0.25f}}, [](GameObject& v) { v.AddString("disease", "sniffles"); }, 0.75f * 0.4f},
        {"a severe disease", {}, [](GameObject& v) { v.AddString("disease", "plague"); }, 0.0f},
        {"a rioter ignores diversity and the park but not its needs",
         {{kToilet, 0.25f}},
         [](GameObject& v)
         {
             // Both park ratings are low enough to reduce the product if they were used, so the
             // result 0.75 can only come from the toilet need.
             v.AddBool("rioter", true);
             v.AddFloat("satdiversitydrink", 0.2f);
             v.AddFloat("satdecoration", 0.0f);
         },
         0.75f},
    };
    std::uint32_t id = 1;
    for (const Case& c : cases)
    {
        // The id keeps rising through the whole test, so no two visitors share one.
        GameObjectPtr visitor = Guest(id++, c.needs);
        c.prepare(*visitor);
        controller.UpdateSatisfaction(visitor);
        EXPECT_FLOAT_EQ(*visitor->FloatAt(SATISFACTION), c.satisfaction) << c.name;
        // The history is compared with the stored satisfaction and not with the expected number,
        // because comparing vectors is exact and leaves no room for float rounding.
        EXPECT_EQ(*visitor->FloatListAt(LISTSATISFACTION), std::vector<float>{*visitor->FloatAt(SATISFACTION)})
            << c.name;
    }

    // A threat halves it, unless the visitor riots.
    ThreatenedVisitors threatened;
    GameObjectPtr visitor = Guest(id++, {{kToilet, 0.25f}});
    threatened.UpdateSatisfaction(visitor);
    EXPECT_FLOAT_EQ(*visitor->FloatAt(SATISFACTION), 0.75f * 0.5f);
    // The same visitor is rated again with only the riot flag added. The return to 0.75 shows that
    // the threat factor is dropped and that the first update left the toilet rating alone.
    visitor->AddBool("rioter", true);
    threatened.UpdateSatisfaction(visitor);
    EXPECT_FLOAT_EQ(*visitor->FloatAt(SATISFACTION), 0.75f);
    EXPECT_EQ(visitor->FloatListAt(LISTSATISFACTION)->size(), 2u);

    // The update rates the visitor through the controller's own satisfaction operation.
    ContentVisitors content;
    content.SetUpdateInterval(8);
    GameObjectPtr own = Guest(id++, {{kToilet, 0.25f}});
    // The call is made through the base type, so 0.25 is reached only if UpdateObject dispatches
    // virtually to the override. The base operation would have given 0.75.
    static_cast<VisitorAIController&>(content).UpdateObject(own);
    EXPECT_FLOAT_EQ(*own->FloatAt(SATISFACTION), 0.25f);
    // The override records nothing, so an entry here would mean that the base operation had run as
    // well.
    EXPECT_TRUE(own->FloatListAt(LISTSATISFACTION)->empty());

    // Without a satisfaction nothing is computed.
    GameObjectPtr plain = Visitor(id++, 2, {{kToilet, 0.0f}});
    // This visitor comes straight from the fixture and so has no satisfaction. It gets a history
    // so that the test can show that nothing is recorded either, though its toilet need of 0 would
    // count as a factor.
    plain->AddFloatList("listsatisfaction", {});
    controller.UpdateSatisfaction(plain);
    EXPECT_FALSE(plain->HasFloat(SATISFACTION));
    EXPECT_TRUE(plain->FloatListAt(LISTSATISFACTION)->empty());
}

// UpdateSatisfaction also moves the diversity ratings towards 1 on each call, so a visitor
// gradually forgets a lack of variety. The animal rating is left out of this recovery.
TEST_F(VisitorSatisfactionTest, DiversityRatingsRecoverToOneButTheAnimalsDoNot)
{
    GameObjectPtr visitor = Guest(1);
    visitor->AddFloat("satdiversitydrink", 0.97f);
    visitor->AddFloat("satdiversityshopping", 0.5f);
    visitor->AddFloat("satanimaldiversity", 0.5f);
    // The step per update. Drink goes from 0.97 to 0.99, and the next step would reach 1.01 but is
    // capped at 1. Shopping goes from 0.5 to 0.52.
    visitor->AddFloat("speeddiversity", 0.02f);
    controller.UpdateSatisfaction(visitor);
    EXPECT_FLOAT_EQ(*visitor->FloatAt(SATDIVERSITYDRINK), 0.99f);
    EXPECT_FLOAT_EQ(*visitor->FloatAt(SATDIVERSITYSHOPPING), 0.52f);
    controller.UpdateSatisfaction(visitor);
    EXPECT_FLOAT_EQ(*visitor->FloatAt(SATDIVERSITYDRINK), 1.0f);
    EXPECT_FLOAT_EQ(*visitor->FloatAt(SATANIMALDIVERSITY), 0.5f);
    // Without SPEEDDIVERSITY a hundredth per update.
    GameObjectPtr slow = Guest(2);
    slow->AddFloat("satdiversitycomfort", 0.5f);
    controller.UpdateSatisfaction(slow);
    EXPECT_FLOAT_EQ(*slow->FloatAt(SATDIVERSITYCOMFORT), 0.51f);
    // A rioter's ratings do not recover.
    slow->AddBool("rioter", true);
    // The rating stays at the 0.51 reached before the riot flag was set; another step would have
    // made it 0.52.
    controller.UpdateSatisfaction(slow);
    EXPECT_FLOAT_EQ(*slow->FloatAt(SATDIVERSITYCOMFORT), 0.51f);
}

TEST_F(VisitorSatisfactionTest, WaitingVisitProgressAndAdrenalinRatings)
{
    // Waiting: 500 ticks a day in the fixture's calendar.
    struct WaitCase
    {
        const char* name;
        float limit; // MAXWAITTIME; below -1: none
        AnimCode animation;
        float waited;
        float rating;
    };
    // The rating is the share of the limit still left: 10 of 20 leaves 0.5 and 5 of 20 leaves
    // 0.75. It stops at 0 however long the wait lasts. A limit of 0 or less rates 1, as does an
    // animation that is not a waiting one, even after 50.
    const WaitCase waits[] = {
        {"half the time in line", 20.0f, kStandMounted, 10.0f, 0.5f},
        {"on a standing ride", 20.0f, kRideSerious, 5.0f, 0.75f},
        {"exactly the limit", 20.0f, kStandMounted, 20.0f, 0.0f},
        {"beyond the limit", 20.0f, kStandMounted, 50.0f, 0.0f},
        {"just started", 20.0f, kStandMounted, 0.0f, 1.0f},
        {"not waiting", 20.0f, kAnimStand, 50.0f, 1.0f},
        {"no limit of 0", 0.0f, kStandMounted, 50.0f, 1.0f},
        {"no negative limit", -5.0f, kStandMounted, 50.0f, 1.0f},
        {"no limit at all", -10.0f, kStandMounted, 50.0f, 1.0f},
    };
    std::uint32_t id = 1;
    for (const WaitCase& c : waits)
    {
        GameObjectPtr visitor = Guest(id++);
        // A limit of -5 is really set on the visitor and tests a negative value, while -10 leaves
        // the attribute out and tests its absence.
        if (c.limit > -10.0f)
        {
            visitor->AddFloat("maxwaittime", c.limit);
        }
        *visitor->AnimCodeAt(ANIMATION) = c.animation;
        *visitor->FloatAt(MOVETIME) = c.waited;
        EXPECT_FLOAT_EQ(VisitorAIController::WaitSatisfaction(visitor), c.rating) << c.name;
    }

    // The visit: planned 2 days (1,000 ticks), at most 4.
    struct VisitCase
    {
        const char* name;
        std::int32_t planned;
        std::int64_t spent;
        float progress;
        float adrenalin; // rating at SATADRENALIN 0.05 and level 1
    };
    // Progress is the time spent divided by the planned time: 750 of 1,000 ticks is 0.75, and
    // 3,000 ticks are capped at 1. A plan of 0 or fewer days gives 0, so there is no division by
    // zero. The adrenalin rating does not fall steadily: it drops from 1 to 0.55 at three
    // quarters, then is 0.95 at the end, because 0.05 lies below a tenth of the level.
    const VisitCase visits[] = {
        {"at the start", 2, 0, 0.0f, 1.0f},          {"three quarters", 2, 750, 0.75f, 0.55f},
        {"at the end", 2, 1000, 1.0f, 0.95f},        {"beyond the end", 2, 3000, 1.0f, 0.95f},
        {"a visit of no days", 0, 3000, 0.0f, 1.0f}, {"a visit of negative days", -2, 3000, 0.0f, 1.0f},
    };
    for (const VisitCase& c : visits)
    {
        GameObjectPtr visitor = Guest(id++, {{kAdrenalin, 0.05f}});
        // The maximum is twice the plan to show which of them progress is measured against: 1,000
        // ticks give 1, whereas four days would give 0.5.
        visitor->AddLong("maxdurationvisit", 4);
        visitor->AddLong("durationvisit", c.planned);
        visitor->AddInt64("visittime", c.spent);
        EXPECT_FLOAT_EQ(VisitorAIController::VisitProgress(visitor), c.progress) << c.name;
        EXPECT_FLOAT_EQ(VisitorAIController::AdrenalinSatisfaction(visitor), c.adrenalin) << c.name;
    }
    // Without MAXDURATIONVISIT the visit makes no progress.
    GameObjectPtr endless = Guest(id++);
    // With a plan of 500 ticks, 400 spent would be 0.8. The expected 0 shows that the plan alone
    // is not enough.
    endless->AddLong("durationvisit", 1);
    endless->AddInt64("visittime", 400);
    EXPECT_FLOAT_EQ(VisitorAIController::VisitProgress(endless), 0.0f);
    // At the end, enough adrenalin is kept as it is.
    GameObjectPtr thrilled = Guest(id++, {{kAdrenalin, 0.2f}});
    // A rating of 0.2 is above a tenth of the level, so it is not lifted as 0.05 is.
    thrilled->AddLong("maxdurationvisit", 1);
    thrilled->AddLong("durationvisit", 1);
    thrilled->AddInt64("visittime", 500);
    EXPECT_FLOAT_EQ(VisitorAIController::AdrenalinSatisfaction(thrilled), 0.2f);
}

// AttachObject reports such values but still accepts the visitor. The two kinds of report are
// counted separately, and a second visitor with the same kind of value adds no further message.
TEST_F(VisitorSatisfactionTest, AWaitLimitOrAVisitOfNoTimeIsReportedOncePerController)
{
    const auto attach = [&](std::uint32_t id, float limit, std::int32_t planned)
    {
        GameObjectPtr visitor = Guest(id);
        visitor->AddFloat("maxwaittime", limit);
        visitor->AddLong("maxdurationvisit", 4);
        visitor->AddLong("durationvisit", planned);
        EXPECT_TRUE(controller.AttachObject(visitor));
    };
    const std::wstring noWait = L"waiting never lowers its satisfaction";
    const std::wstring noEnd = L"it never leaves for its time";
    attach(1, 20.0f, 2);
    // Usable values give no report, so the later counts come from the bad ones alone.
    EXPECT_EQ(CountError(noWait) + CountError(noEnd), 0);
    attach(2, 0.0f, 2);
    attach(3, -5.0f, 2);
    // The limits 0 and -5 share one report. The plan of two days is valid for both visitors, so
    // the other count must stay at 0.
    EXPECT_EQ(CountError(noWait), 1);
    EXPECT_EQ(CountError(noEnd), 0);
    attach(4, 20.0f, 0);
    attach(5, 20.0f, -3);
    EXPECT_EQ(CountError(noEnd), 1);
    // The neutral values stand: waiting rates 1, the visit makes no progress.
    GameObjectPtr waiting = Guest(6);
    // This visitor is never attached: the rating is a static function and handles a limit of 0 by
    // itself.
    waiting->AddFloat("maxwaittime", 0.0f);
    *waiting->AnimCodeAt(ANIMATION) = kStandMounted;
    *waiting->FloatAt(MOVETIME) = 50.0f;
    EXPECT_FLOAT_EQ(VisitorAIController::WaitSatisfaction(waiting), 1.0f);
}

TEST_F(VisitorSatisfactionTest, ABuildingsServicesRateItsVarietyAndEntertainment)
{
    // Two of four services open; a closed ride vehicle and a closed show do not count.
    GameObjectPtr vehicle = Service(30, false);
    // The vehicle is a closed service like 22 and 23 except for this flag. If it counted, the
    // share of open services would fall below one half.
    vehicle->AddBool("vehicle", true);
    GameObjectPtr show = Service(31, false);
    show->AddFloat(NeedCodes::MakeKeyName("offer", kEntertainment).c_str(), 0.3f);
    GameObjectPtr stage = Service(32, true);
    // The open stage is left out of the variety too. Counting it would make three open of five,
    // which is 0.6 and not the expected 0.5.
    stage->AddFloat(NeedCodes::MakeKeyName("offer", kEntertainment).c_str(), 0.5f);
    GameObjectPtr building = Building(
        40, {Service(20, true), Service(21, true), Service(22, false), Service(23, false), vehicle, show, stage});
    GameObjectPtr visitor = Guest(1);
    // The visitor asks for more variety than the 0.5 the building has, so its rating falls from 1
    // to 0.5 and one complaint goes into the guest book.
    visitor->AddFloat("mindiversity", 0.6f);
    visitor->AddFloat("satdiversitycomfort", 1.0f);
    VisitorAIController::UpdateComfortDiversity(visitor, building);
    EXPECT_FLOAT_EQ(*visitor->FloatAt(SATDIVERSITYCOMFORT), 0.5f);
    EXPECT_EQ(*building->StringListAt(BLOGTEXTLABELLIST), std::vector<std::string>{"diversitycomfort"});
    // A visitor asking less is content with it.
    GameObjectPtr easy = Guest(2);
    // The demand equals the building's variety exactly. Meeting it is enough, so the rating keeps
    // its 1.
    easy->AddFloat("mindiversity", 0.5f);
    easy->AddFloat("satdiversitycomfort", 1.0f);
    VisitorAIController::UpdateComfortDiversity(easy, building);
    EXPECT_FLOAT_EQ(*easy->FloatAt(SATDIVERSITYCOMFORT), 1.0f);

    // Entertainment: only the open show's, at most to 1.
    visitor->AddFloat(NeedCodes::MakeKeyName("sat", kEntertainment).c_str(), 0.2f);
    // The stage adds its 0.5 to 0.2. With the closed show's 0.3 the result would already be 1. The
    // second call would reach 1.2 and is capped.
    VisitorAIController::AddBuildingEntertainment(visitor, building);
    EXPECT_FLOAT_EQ(Sat(visitor, kEntertainment), 0.7f);
    VisitorAIController::AddBuildingEntertainment(visitor, building);
    EXPECT_FLOAT_EQ(Sat(visitor, kEntertainment), 1.0f);
    // A visitor without an entertainment rating must not be given one by visiting the building.
    VisitorAIController::AddBuildingEntertainment(easy, building);
    EXPECT_FALSE(easy->HasFloat(NeedCodes::GetKey(NeedKey::Sat, kEntertainment)));
}

TEST_F(VisitorSatisfactionTest, AWatcherRecordsOneNewKindAtATime)
{
    const auto animal = [&](std::uint32_t id, const char* kind)
    {
        GameObjectPtr object = MakeObject(id);
        object->AddBool("animal", true);
        object->AddString("kind", kind);
        return object;
    };
    const auto watcher = [&](std::uint32_t id, const GameObjectPtr& interactor)
    {
        // The watch need is what makes a visitor record kinds at all; the idle visitor at the end
        // lacks it.
        GameObjectPtr visitor = Guest(id, {{kWatch, 0.1f}});
        visitor->AddStringList("watchedspecieslist", {});
        *visitor->ULongAt(INTERACTORID) = interactor->GetId();
        return visitor;
    };
    // Returns a copy of the list as it stands at that moment.
    const auto watched = [](const GameObjectPtr& visitor) { return *visitor->StringListAt(WATCHEDSPECIESLIST); };

    // The watched animal itself, once.
    GameObjectPtr lion = animal(10, "lion");
    GameObjectPtr visitor = watcher(1, lion);
    VisitorAIController::RecordWatchedSpecies(visitor);
    VisitorAIController::RecordWatchedSpecies(visitor);
    EXPECT_EQ(watched(visitor), std::vector<std::string>{"lion"});

    // An enclosure's watch place: the kinds of the watch list, one per call, up to the first
    // entry not rated above 0.
    GameObjectPtr place = MakeObject(11);
    place->AddFloat(NeedCodes::MakeKeyName("offer", kWatch).c_str(), 1.0f);
    // The returned pointers are not kept. The recorder has to find these animals by the ids in the
    // watch list.
    animal(12, "zebra");
    animal(13, "gnu");
    animal(14, "okapi");
    GameObjectPtr onlooker = watcher(2, place);
    // Ids and values belong together by position: lion 1, zebra 1, gnu 0.5, okapi 0. The lion may
    // be recorded again because each visitor has its own list.
    onlooker->AddULongList("listwatchactor", {10, 12, 13, 14});
    onlooker->AddFloatList("listwatchactorvalue", {1.0f, 1.0f, 0.5f, 0.0f});
    // The position starts outside the four entries, and after the calls below it has to be 0.
    onlooker->AddULong("listwatchactorpos", 9);
    // The first three calls add lion, zebra and gnu, each skipping the kinds already recorded. The
    // fourth meets the okapi's value of 0 and adds nothing.
    for (int call = 0; call < 4; ++call)
    {
        VisitorAIController::RecordWatchedSpecies(onlooker);
    }
    EXPECT_EQ(watched(onlooker), (std::vector<std::string>{"lion", "zebra", "gnu"}));
    EXPECT_EQ(*onlooker->ULongAt(LISTWATCHACTORPOS), 0u);

    // An aquarium's window: the open kinds of the building it belongs to.
    GameObjectPtr shark = MakeObject(20);
    shark->AddString("kind", "shark");
    shark->AddBool("open", false);
    GameObjectPtr ray = MakeObject(21);
    ray->AddString("kind", "ray");
    ray->AddBool("open", true);
    GameObjectPtr aquarium = Building(22, {shark, ray});
    aquarium->AddFloat(NeedCodes::MakeKeyName("offer", kWatch).c_str(), 1.0f);
    GameObjectPtr window = MakeObject(23);
    // The window has neither an animal flag nor a watch offer of its own, so the kinds can only be
    // found through its parent, the aquarium.
    window->AddULong("parentid", 22);
    GameObjectPtr diver = watcher(3, window);
    VisitorAIController::RecordWatchedSpecies(diver);
    // The first call has recorded the ray. The second finds only the closed shark and a kind
    // already known, so the list stays as it is.
    VisitorAIController::RecordWatchedSpecies(diver);
    EXPECT_EQ(watched(diver), std::vector<std::string>{"ray"});

    // A visitor without the watch need, or whose interactor is gone, records nothing.
    GameObjectPtr idle = Guest(4);
    // The interactor set next is the lion, which exists, so the missing watch need is the only
    // reason that nothing is recorded.
    idle->AddStringList("watchedspecieslist", {});
    *idle->ULongAt(INTERACTORID) = 10;
    VisitorAIController::RecordWatchedSpecies(idle);
    EXPECT_TRUE(watched(idle).empty());
    // This is the opposite case: the need is there, but no object was made with the id 999.
    GameObjectPtr late = watcher(5, lion);
    *late->ULongAt(INTERACTORID) = 999;
    VisitorAIController::RecordWatchedSpecies(late);
    EXPECT_TRUE(watched(late).empty());
}
} // namespace visitor_satisfaction_test
