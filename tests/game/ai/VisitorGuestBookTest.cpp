// When a visitor leaves the park and what it writes in the guest book: the planned visit, the
// share of unhappy updates, nobody off a ride; the verdict's order and its random topic drawn
// from the shared generator; the newer half of the history; the deciding state that lets the
// visitor go and the queue place it gives back.
#include "TempFolder.h"
#include "VisitorFixture.h"

#include "base/Application/EventSystem.h"
#include "base/GameObject/AnimCodes.h"
#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/GameObject/NeedCodes.h"
#include "base/time/CDateImpl.h"
#include "base/utils/MTRand.h"
#include "game/ai/VisitorAIController.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace
{
// The verdict text for a need follows its code: a complaint about code 36 is expected as "eat",
// and praise for it as "eat_ok".
constexpr NeedCode kGuestBookTestEat = 36;
constexpr NeedCode kGuestBookTestDrink = 37;
constexpr NeedCode kGuestBookTestRide = 39;
// EndVisit and the direct writes to VISITTIME count in this unit, so a test that ends a visit
// first sets m_TicksPerDay to the same 500. Two planned days then end at tick 1000.
constexpr std::int64_t kGuestBookTestTicksPerDay = 500;

// Builds visitors that have nothing to complain of unless a test gives them a reason, so a test
// states just the keys that should change the outcome. The controller comes from the base fixture
// and keeps its settings for the length of one test.
class VisitorGuestBookTest : public ActorFixture<VisitorAIController>
{
protected:
    // A visitor with the needs at these satisfactions, a history of satisfactions, and the two
    // ratings every visitor type carries at their best. Its stay is planned for two days.
    GameObjectPtr Visitor(std::uint32_t id, const std::vector<std::pair<NeedCode, float>>& needs,
                          const std::vector<float>& history = {})
    {
        GameObjectPtr visitor = Actor(id, 2);
        visitor->AddBool("visitor", true);
        *visitor->WStringAt(OBJECTNAME) = L"Visitor " + std::to_wstring(id);
        visitor->AddULong("attractivenesslevel", 3);
        GiveVisitorNeeds(visitor, needs);
        // The list runs from oldest to newest, so the last elements are the recent updates. An
        // empty history still creates the key with an empty list.
        visitor->AddFloatList("listsatisfaction", history);
        // A low value in either of these two ratings is itself a verdict, as the cases with 0.3
        // and 0.9 show. At 1.0 they stay silent and leave the verdict to what the test adds.
        visitor->AddFloat("animalworld", 1.0f);
        visitor->AddFloat("satanimaldiversity", 1.0f);
        // Both lengths hold 2, the same factor EndVisit multiplies by the ticks per day. Change
        // them together with EndVisit, or a visitor meant to be finished would still have time
        // left.
        visitor->AddLong("maxdurationvisit", 2);
        visitor->AddLong("durationvisit", 2);
        visitor->AddInt64("visittime", 0);
        // Zero stands for no interactor. The key has to exist from the start because the tests
        // write an id straight through the pointer that ULongAt returns.
        visitor->AddULong("interactorid", 0);
        *visitor->AnimCodeAt(TARGETANIM) = kAnimStand;
        *visitor->BoolAt(GRAVITYMODE) = true;
        return visitor;
    }
    // Puts the visitor exactly on the end of its plan: 2 x 500 = 1000 ticks. The boundary counts
    // as over, while 999 does not.
    static void EndVisit(const GameObjectPtr& visitor) { *visitor->Int64At(VISITTIME) = 2 * kGuestBookTestTicksPerDay; }
    // The park's guest book, keeping entries while blog is set.
    GameObjectPtr GuestBook(bool blog)
    {
        GameObjectPtr book;
        // The name and folder come from the controller's own constants, so the object made here is
        // the one it writes to. A literal name could drift away from what the controller looks
        // for.
        GAMEOBJECTMANAGER()->CreateObject(book, VisitorAIController::kGuestBookName,
                                          VisitorAIController::kGuestBookFolder, 90);
        book->AddBool("blog", blog);
        book->AddULong("blogsize", 10);
        // The five lists run in parallel: one entry adds one element to each of them, so the same
        // index gives label, substitution, author, satisfaction and level of one entry.
        book->AddStringList("blogtextlabellist", {});
        book->AddWStringList("blogtextsubstitutionlist", {});
        book->AddWStringList("blogauthorlist", {});
        book->AddFloatList("blogsatisfactionlist", {});
        book->AddULongList("bloglevellist", {});
        return book;
    }
    void AcceptSatisfaction(float accepted)
    {
        // The order matters: the key's type and its value must be on disk before StartStore loads
        // them, and the controller can read its settings only from the started store. The final
        // check confirms that the value came through, so a test that expects visitors to leave
        // does not run on the default of 0.
        WriteData("datatypes.ini", "acceptedsatisfaction = float\n");
        WriteData("controller/actor.ini", "acceptedsatisfaction = " + std::to_string(accepted) + "\n");
        StartStore();
        controller.ReadBaseSettings();
        controller.ReadActorSettings();
        ASSERT_FLOAT_EQ(controller.GetAcceptedSatisfaction(), accepted);
    }
    // A history of count entries whose newest `unhappy` ones lie below 0.5 (the rest at 0.9),
    // followed by `after` happy ones.
    static std::vector<float> History(std::size_t count, std::size_t unhappy, std::size_t after = 0)
    {
        // For example, History(19, 16) gives three entries of 0.9 and then sixteen of 0.1.
        // History(16, 16, 5) gives 21 entries, of which the last 20 hold only fifteen unhappy
        // ones. The unhappy count must not exceed count, since the unsigned subtraction would wrap
        // round to a huge length.
        std::vector<float> out(count - unhappy, 0.9f);
        out.insert(out.end(), unhappy, 0.1f);
        out.insert(out.end(), after, 0.9f);
        return out;
    }
    // A seed with which the shared generator's first draw over 0..15 gives the topic.
    static std::uint32_t SeedForTopic(std::uint32_t topic)
    {
        // The search has no upper limit and ends when a seed fits, so the topic must lie in 0..15.
        // The matching draw has already been taken on return: a caller must seed the generator
        // again with the result before it runs the code that should draw this topic.
        for (std::uint32_t seed = 1;; ++seed)
        {
            MTRAND()->Seed(seed);
            if (MTRAND()->RandomInt(15) == topic)
            {
                return seed;
            }
        }
    }
};

TEST_F(VisitorGuestBookTest, AVisitorLeavesAtTheEndOfItsVisitOrWhenMostOfItsRecentUpdatesWereUnhappy)
{
    GLOBALDATE()->m_TicksPerDay = kGuestBookTestTicksPerDay;
    AcceptSatisfaction(0.5f);
    // The vehicle flag is what separates riding from merely using something. Both objects can be a
    // visitor's interactor, but only the train keeps an unhappy or overdue visitor in the park.
    GameObjectPtr train = MakeObject(40);
    train->AddBool("vehicle", true);
    GameObjectPtr bench = MakeObject(41);

    struct Case
    {
        const char* what;
        std::vector<float> history;
        bool visitOver;
        // Id of the object the visitor uses: 0 for none, 40 for the train, 41 for the bench.
        std::uint32_t interactor;
        bool leaves;
    };
    // The first two cases enclose the limit: 16 unhappy updates out of 19 are enough, 15 out of 19
    // are not. In the fourth case five happy updates push one unhappy entry out of the last 20,
    // which leaves 15 and so no reason to go.
    const Case cases[] = {
        {"19 entries, 16 of them unhappy", History(19, 16), false, 0, true},
        {"19 entries, 15 of them unhappy", History(19, 15), false, 0, false},
        {"16 unhappy, at a bench", History(16, 16), false, 41, true},
        {"16 unhappy, but older than the last 20", History(16, 16, 5), false, 0, false},
        {"no history", {}, false, 0, false},
        {"exactly the accepted satisfaction is not unhappy", std::vector<float>(20, 0.5f), false, 0, false},
        {"the visit is over", {}, true, 0, true},
        {"the visit is over, but it rides", {}, true, 40, false},
        {"unhappy and riding", History(20, 20), false, 40, false},
    };
    for (const Case& c : cases)
    {
        GameObjectPtr visitor = Visitor(1, {}, c.history);
        if (c.visitOver)
        {
            EndVisit(visitor);
        }
        *visitor->ULongAt(INTERACTORID) = c.interactor;
        EXPECT_EQ(controller.WantsToLeavePark(visitor), c.leaves) << c.what;
    }
}

TEST_F(VisitorGuestBookTest, WithTheDefaultAcceptedSatisfactionNobodyLeavesBeforeTheVisitIsOver)
{
    GLOBALDATE()->m_TicksPerDay = kGuestBookTestTicksPerDay;
    ASSERT_FLOAT_EQ(controller.GetAcceptedSatisfaction(), 0.0f);
    // The comparison is strict, so even the lowest satisfaction of 0.0 does not lie below an
    // accepted 0.0. Twenty such updates therefore count as not unhappy, and only the visit's
    // length can send this visitor home.
    GameObjectPtr visitor = Visitor(1, {}, std::vector<float>(20, 0.0f));
    *visitor->Int64At(VISITTIME) = 2 * kGuestBookTestTicksPerDay - 1;
    // At tick 999 of 1000 the visit still runs.
    EXPECT_FALSE(controller.WantsToLeavePark(visitor));
    EndVisit(visitor);
    EXPECT_TRUE(controller.WantsToLeavePark(visitor));
}

TEST_F(VisitorGuestBookTest, TheEntrysSatisfactionIsTheMeanOfTheNewerHalfOfTheHistory)
{
    struct Case
    {
        std::vector<float> history;
        float mean;
    };
    // Four entries average the last two: (0.8 + 0.9) / 2 = 0.85. With three, the middle one
    // belongs to the newer half: (0.5 + 0.9) / 2 = 0.7. A single entry gives 0 and not its own
    // value, the same as an empty history.
    const Case cases[] = {
        {{0.2f, 0.2f, 0.8f, 0.9f}, 0.85f}, {{0.1f, 0.5f, 0.9f}, 0.7f}, {{0.2f, 0.4f}, 0.4f}, {{0.7f}, 0.0f}, {{}, 0.0f},
    };
    for (const Case& c : cases)
    {
        EXPECT_FLOAT_EQ(VisitorAIController::RecentSatisfaction(c.history), c.mean) << c.history.size();
    }
}

TEST_F(VisitorGuestBookTest, TheVerdictNamesTheFirstThingThatWasWrong)
{
    struct Case
    {
        const char* what;
        std::vector<std::pair<NeedCode, float>> needs;
        std::vector<std::pair<const char*, float>> ratings;
        std::optional<std::string> disease;
        const char* verdict;
    };
    // Each case that tests the order also holds a later complaint, which must lose. In the second
    // case the ride is given first and has the lower value, yet "eat" is expected: neither the
    // order of the pairs nor the lowest satisfaction decides. The limits differ as well:
    // decoration passes at 0.5 and fails at 0.4, while a diversity rating already complains at
    // 0.99.
    const Case cases[] = {
        {"a disease first", {{kGuestBookTestEat, 0.1f}}, {{"satplants", 0.1f}}, "flu", "flu"},
        {"then the first listed need", {{kGuestBookTestRide, 0.1f}, {kGuestBookTestEat, 0.2f}}, {}, {}, "eat"},
        {"only the first listed need counts",
         {{kGuestBookTestEat, 0.9f}, {kGuestBookTestDrink, 0.1f}},
         {{"satplants", 0.3f}},
         {},
         "plants"},
        {"decoration before plants", {}, {{"satdecoration", 0.4f}, {"satplants", 0.1f}}, {}, "decoration"},
        {"cleanness", {}, {{"satdecoration", 0.5f}, {"satcleanness", 0.2f}}, {}, "cleanness"},
        {"comfort before drinks",
         {},
         {{"satdiversitycomfort", 0.9f}, {"satdiversitydrink", 0.5f}},
         {},
         "diversitycomfort"},
        {"shopping", {}, {{"satdiversityshopping", 0.99f}}, {}, "diversityshopping"},
        {"rides", {}, {{"satdiversityride", 0.7f}}, {}, "diversityride"},
        {"the animals seen", {}, {{"animalworld", 0.3f}, {"satanimaldiversity", 0.3f}}, {}, "animalworld"},
        {"the kinds of animals", {}, {{"satanimaldiversity", 0.9f}}, {}, "animaldiversity"},
    };
    for (const Case& c : cases)
    {
        GameObjectPtr visitor = Visitor(1, c.needs);
        for (const auto& [name, value] : c.ratings)
        {
            // Visitor has already added animalworld and satanimaldiversity, so these are
            // overwritten in place. The other ratings do not exist yet and have to be added.
            if (visitor->HasFloatByName(name))
            {
                *visitor->FloatAtByName(name) = value;
            }
            else
            {
                visitor->AddFloat(name, value);
            }
        }
        if (c.disease)
        {
            // A healthy visitor gets no disease key at all, so the other cases also cover its
            // absence.
            visitor->AddString("disease", *c.disease);
        }
        EXPECT_EQ(VisitorAIController::ChooseGuestBookVerdict(visitor), c.verdict) << c.what;
    }

    // A visitor that found rides enough but stood in a queue past its patience.
    GameObjectPtr queuing = Visitor(2, {{kGuestBookTestEat, 0.9f}});
    // The decoration at 0.1 would be a complaint of its own, so the expected "waittime" also
    // proves that the queue is judged before the decoration. The wait of 12 in MOVETIME lies above
    // the visitor's maxwaittime of 10.
    queuing->AddFloat("satdiversityride", 0.6f);
    queuing->AddFloat("satdecoration", 0.1f);
    queuing->AddFloat("maxwaittime", 10.0f);
    *queuing->AnimCodeAt(ANIMATION) = 349;
    *queuing->FloatAt(MOVETIME) = 12.0f;
    EXPECT_EQ(VisitorAIController::ChooseGuestBookVerdict(queuing), "waittime");
}

TEST_F(VisitorGuestBookTest, AContentVisitorWritesOnATopicDrawnFromTheSharedGenerator)
{
    // Every rating at its best, adrenalin sated, rides varied: each topic says "ok", the
    // diversity topics have nothing to say, and the first listed need fills in.
    struct Case
    {
        std::uint32_t topic;
        // Three expectations for the same topic: with everything present, without the decoration
        // rating, and without any listed need. An empty text means that the visitor has nothing to
        // write.
        const char* verdict;
        const char* withoutDecoration;
        const char* withoutNeeds;
    };
    // Topic 1 without a decoration rating moves on to "plants_ok" instead of falling back to the
    // need. Topics such as 4 or 11 have no text of their own, so they give "eat_ok" with a listed
    // need and nothing without one.
    const Case cases[] = {
        {0, "waittime_ok", "waittime_ok", "waittime_ok"},
        {1, "decoration_ok", "plants_ok", "decoration_ok"},
        {2, "plants_ok", "plants_ok", "plants_ok"},
        {3, "cleanness_ok", "cleanness_ok", "cleanness_ok"},
        {4, "eat_ok", "eat_ok", ""},
        {6, "eat_ok", "eat_ok", ""},
        {8, "eat_ok", "eat_ok", ""},
        {9, "diversityride_ok", "diversityride_ok", "diversityride_ok"},
        {10, "adrenalin_ok", "adrenalin_ok", "adrenalin_ok"},
        {11, "eat_ok", "eat_ok", ""},
        {15, "eat_ok", "eat_ok", ""},
    };
    const auto content = [this](bool decoration, bool needs)
    {
        GameObjectPtr visitor = Visitor(1, needs ? std::vector<std::pair<NeedCode, float>>{{kGuestBookTestEat, 0.8f}}
                                                 : std::vector<std::pair<NeedCode, float>>{});
        if (decoration)
        {
            visitor->AddFloat("satdecoration", 0.9f);
        }
        // These must be exactly at their best, because a diversity rating even slightly below 1
        // would turn the verdict into a complaint and no topic would be drawn.
        for (const char* name : {"satplants", "satcleanness", "satdiversitycomfort", "satdiversitydrink",
                                 "satdiversityeat", "satdiversitysweetie", "satdiversityshopping", "satdiversityride"})
        {
            visitor->AddFloat(name, 1.0f);
        }
        visitor->AddFloat("satadrenalin", 0.6f);
        return visitor;
    };
    for (const Case& c : cases)
    {
        // One seed serves all three variants, but the generator is seeded before each of them,
        // since the search and every verdict use up a draw. The visitor is built after seeding and
        // before the verdict, so building it must not draw from the shared generator.
        const std::uint32_t seed = SeedForTopic(c.topic);
        MTRAND()->Seed(seed);
        EXPECT_EQ(VisitorAIController::ChooseGuestBookVerdict(content(true, true)), c.verdict) << c.topic;
        MTRAND()->Seed(seed);
        EXPECT_EQ(VisitorAIController::ChooseGuestBookVerdict(content(false, true)), c.withoutDecoration) << c.topic;
        MTRAND()->Seed(seed);
        EXPECT_EQ(VisitorAIController::ChooseGuestBookVerdict(content(true, false)), c.withoutNeeds) << c.topic;
    }
    // A visitor with something to complain of draws no topic.
    MTRAND()->Seed(5);
    GameObjectPtr hungry = Visitor(1, {{kGuestBookTestEat, 0.1f}});
    EXPECT_EQ(VisitorAIController::ChooseGuestBookVerdict(hungry), "eat");
    // If the complaint had drawn a topic, this would be the second number after seed 5. It is
    // compared with the first number after seeding again.
    const std::uint32_t next = MTRAND()->RandomInt(15);
    MTRAND()->Seed(5);
    EXPECT_EQ(MTRAND()->RandomInt(15), next);
}

TEST_F(VisitorGuestBookTest, ALeavingVisitorWritesOneEntryWhenTheBookKeepsThem)
{
    GLOBALDATE()->m_TicksPerDay = kGuestBookTestTicksPerDay;
    GameObjectPtr book = GuestBook(true);

    // Hungry, but with its visit time still at 0: a complaint alone neither sends a visitor away
    // nor puts an entry in the book.
    GameObjectPtr staying = Visitor(1, {{kGuestBookTestEat, 0.1f}}, {0.2f, 0.2f, 0.8f, 0.9f});
    EXPECT_FALSE(controller.WriteGuestBookAndLeave(staying));
    EXPECT_TRUE(book->StringListAt(BLOGTEXTLABELLIST)->empty());

    // Every part of the entry can be traced to this visitor: "eat" from the need at 0.1, 0.85 from
    // the mean of 0.8 and 0.9, the level 3 from attractivenesslevel and the author from its object
    // name.
    GameObjectPtr hungry = Visitor(2, {{kGuestBookTestEat, 0.1f}}, {0.2f, 0.2f, 0.8f, 0.9f});
    EndVisit(hungry);
    EXPECT_TRUE(controller.WriteGuestBookAndLeave(hungry));
    EXPECT_EQ(*book->StringListAt(BLOGTEXTLABELLIST), std::vector<std::string>{"eat"});
    EXPECT_EQ(*book->WStringListAt(BLOGAUTHORLIST), std::vector<std::wstring>{L"Visitor 2"});
    EXPECT_EQ(*book->WStringListAt(BLOGTEXTSUBSTITUTIONLIST), std::vector<std::wstring>{L""});
    ASSERT_EQ(book->FloatListAt(BLOGSATISFACTIONLIST)->size(), 1u);
    EXPECT_FLOAT_EQ(book->FloatListAt(BLOGSATISFACTIONLIST)->front(), 0.85f);
    EXPECT_EQ(*book->ULongListAt(BLOGLEVELLIST), std::vector<std::uint32_t>{3});

    // A content visitor without a listed need whose topic says nothing leaves without an entry.
    GameObjectPtr quiet = Visitor(3, {});
    EndVisit(quiet);
    // Seeding again puts the generator back before the draw that gives topic 12. Without a listed
    // need to fall back on, the verdict stays empty and the book keeps its one entry.
    MTRAND()->Seed(SeedForTopic(12));
    EXPECT_TRUE(controller.WriteGuestBookAndLeave(quiet));
    EXPECT_EQ(book->StringListAt(BLOGTEXTLABELLIST)->size(), 1u);

    // A book that keeps no entries, or none at all, lets visitors leave all the same.
    *book->BoolAt(BLOG) = false;
    // This visitor has a complaint ready, so the unchanged count is due to the blog flag and not
    // to an empty verdict.
    GameObjectPtr closedBook = Visitor(4, {{kGuestBookTestEat, 0.1f}});
    EndVisit(closedBook);
    EXPECT_TRUE(controller.WriteGuestBookAndLeave(closedBook));
    EXPECT_EQ(book->StringListAt(BLOGTEXTLABELLIST)->size(), 1u);
    // From here on the manager finds no guest book. The result must still be true, or visitors of
    // a park without a book could not go home.
    GAMEOBJECTMANAGER()->RemoveObject(book->GetId());
    GameObjectPtr noBook = Visitor(5, {{kGuestBookTestEat, 0.1f}});
    EndVisit(noBook);
    EXPECT_TRUE(controller.WriteGuestBookAndLeave(noBook));
}

TEST_F(VisitorGuestBookTest, ADecidingVisitorWhoseVisitIsOverLeavesAndGivesItsQueuePlaceBack)
{
    GLOBALDATE()->m_TicksPerDay = kGuestBookTestTicksPerDay;
    GameObjectPtr book = GuestBook(true);
    GameObjectPtr station = MakeObject(40);
    // The leaving visitor stands in the middle, so the check for {7, 8} also shows that the others
    // keep their order.
    station->AddULongList("waitlist", {7, 1, 8});

    // A listed need at 0.9 is no complaint but fills in when the drawn topic says nothing. The
    // entry therefore comes without seeding the generator.
    GameObjectPtr leaving = Visitor(1, {{kGuestBookTestEat, 0.9f}});
    *leaving->ULongAt(INTERACTORID) = station->GetId();
    EndVisit(leaving);
    GameObjectPtr staying = Visitor(2, {{kGuestBookTestEat, 0.9f}});
    // The event log tells who left: a saved visitor missing after a load is accounted for there.
    ASSERT_TRUE(EVENTSYSTEM()->OpenEventLog(folder.ProgramPath() + L"\\events.log"));

    // The result is true for both visitors, so it does not tell who left. That shows in the
    // manager, which no longer knows id 1 but still finds id 2.
    EXPECT_TRUE(controller.OnStateMessage(leaving, ActorMessageKind::Update, nullptr, 2));
    EXPECT_TRUE(controller.OnStateMessage(staying, ActorMessageKind::Update, nullptr, 2));
    EXPECT_EQ(GAMEOBJECTMANAGER()->ObjectOrNull(1), nullptr);
    EXPECT_NE(GAMEOBJECTMANAGER()->ObjectOrNull(2), nullptr);
    // The log is read while it is still open, so the line must have reached the file by the time
    // the update returns.
    const std::string events = testsupport::ReadFile(folder.Path() / "events.log");
    EXPECT_NE(events.find("action:visitor 1: leaves the park"), std::string::npos) << events;
    EXPECT_EQ(events.find("action:visitor 2: leaves"), std::string::npos) << events;
    EXPECT_EQ(*station->ULongListAt(WAITLIST), (std::vector<std::uint32_t>{7, 8}));
    EXPECT_EQ(*book->WStringListAt(BLOGAUTHORLIST), std::vector<std::wstring>{L"Visitor 1"});

    // Riders stay on, whatever their visit says.
    GameObjectPtr train = MakeObject(41);
    train->AddBool("vehicle", true);
    GameObjectPtr rider = Visitor(3, {});
    *rider->ULongAt(INTERACTORID) = train->GetId();
    EndVisit(rider);
    // The update is handled as usual, but the vehicle keeps the rider in the park although its
    // visit is over.
    EXPECT_TRUE(controller.OnStateMessage(rider, ActorMessageKind::Update, nullptr, 2));
    EXPECT_NE(GAMEOBJECTMANAGER()->ObjectOrNull(3), nullptr);
}

TEST_F(VisitorGuestBookTest, AVisitorLeavingFromItsWaitingPlaceGivesItsNodeBackOnce)
{
    // Drinking at its place, the visitor plays no mounted animation but still holds the node; a
    // seated one holds it too, and the destruction must not give it back a second time.
    constexpr AnimCode kGuestBookTestSeated = 450;
    struct Case
    {
        const char* what;
        AnimCode animation;
    };
    const Case cases[] = {{"standing at its place", kAnimStand}, {"seated at its place", kGuestBookTestSeated}};
    GLOBALDATE()->m_TicksPerDay = kGuestBookTestTicksPerDay;
    std::uint32_t id = 1;
    for (const Case& c : cases)
    {
        // The station's id moves with the visitor's, 41 and then 42, so the second case cannot
        // meet the first one's station or visitor.
        GameObjectPtr station = MakeObject(40 + id);
        // Names and counts are parallel lists: two visitors hold "wait1" and one holds "wait2".
        // Giving the place back once turns {2, 1} into {1, 1}; a second time would make it {0, 1}.
        station->AddStringList("mountnodenamelist", {"wait1", "wait2"});
        station->AddLongList("mountnodecountlist", {2, 1});
        station->AddULongList("waitlist", {id, 9});
        GameObjectPtr leaving = Visitor(id, {});
        *leaving->ULongAt(INTERACTORID) = station->GetId();
        // AddString reports false when it did not add the key. The name is then written into the
        // existing field, so the visitor holds "wait1" either way.
        if (!leaving->AddString("interactornodename", "wait1"))
        {
            *leaving->StringAt(INTERACTORNODENAME) = "wait1";
        }
        *leaving->AnimCodeAt(ANIMATION) = c.animation;
        EndVisit(leaving);

        // The decision and the removal are separate steps: this call answers that the visitor
        // goes, and LeavePark then takes it out of the park. The node and the queue place are
        // checked after both, which catches a release done in each of them.
        ASSERT_TRUE(controller.WriteGuestBookAndLeave(leaving)) << c.what;
        VisitorAIController::LeavePark(leaving);
        EXPECT_EQ(GAMEOBJECTMANAGER()->ObjectOrNull(id), nullptr) << c.what;
        EXPECT_EQ(*station->LongListAt(MOUNTNODECOUNTLIST), (std::vector<std::int32_t>{1, 1})) << c.what;
        EXPECT_EQ(*station->ULongListAt(WAITLIST), std::vector<std::uint32_t>{9}) << c.what;
        ++id;
    }
}
} // namespace
