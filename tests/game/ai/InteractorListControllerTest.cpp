// The interactor lists: the rules of a list triple, what goes into which list, the rating steps
// by path and by distance and what an update does when, and damaged lists from saved games.
#include "CandidateListsFixture.h"

#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/GameObject/NeedCodes.h"
#include "base/ai/CollisionSystemImpl.h"
#include "base/time/AITime.h"
#include "game/ai/CandidateLists.h"
#include "game/ai/InteractorListController.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace
{
// The tests write this need's list names out by hand ("listwater", "listwateractor"), so the
// number has to stay the one the controller maps to those names. The jump and perform names are
// built from their codes with MakeKeyName instead.
constexpr NeedCode kListWater = 16;
constexpr NeedCode kListJump = 2;
constexpr NeedCode kListPerform = 9;
constexpr AnimCode kListWatering = 204;

class InteractorListControllerTest : public CandidateListsFixture
{
protected:
    void SetUp() override
    {
        CandidateListsFixture::SetUp();
        controller.SetUpdateInterval(1);
        AITIME()->m_Count = 1; // odd: no need rating, no refresh, no herd step unless a test wants them
    }

    // Despite its name this is the plain usable object of all these tests. Callers add flags such
    // as building, boat or fence on top, and the fence cases overwrite the size of 20 by 20 by 20.
    GameObjectPtr Trough(std::uint32_t id, float x, float y)
    {
        GameObjectPtr object = MakeThing(id, x, y, 0.0f, Vec3f(20.0f, 20.0f, 20.0f));
        object->AddBool("interactorfront", true);
        object->AddBool("active", true);
        return object;
    }
    // Runs one path rating step directly instead of through UpdateObject, so it acts even while
    // m_Count is odd. The three keys of a triple share one stem: the ids under the name itself,
    // the ratings under name + "value", the cursor under name + "pos".
    void Rate(const GameObjectPtr& actor, const std::string& list, NeedCode need, int budget = 10)
    {
        RateInteractorByPath(controller, actor, Key(list), Key(list + "value"), Key(list + "pos"), need, budget);
    }

    InteractorListController controller;
};
} // namespace

// All steps work on one actor and one list, so each expected row is the state left by every step
// before it. A step inserted or moved changes the rows below it. Entries before the cursor count
// as rated and stand in falling order of rating; the entry at the cursor is rated next.
TEST_F(InteractorListControllerTest, TheRulesOfAListTripleStepByStep)
{
    GameObjectPtr actor = ListActor(10, 100.0f, 100.0f, {kListWater});
    const std::string list = "listwater";
    const KeyId l = Key(list), v = Key(list + "value"), p = Key(list + "pos");
    GameObjectPtr x = Trough(20, 200.0f, 100.0f);
    GameObjectPtr y = Trough(21, 300.0f, 100.0f);
    GameObjectPtr a = Trough(22, 150.0f, 150.0f);
    GameObjectPtr b = Trough(23, 160.0f, 150.0f);
    GameObjectPtr c = Trough(24, 150.0f, 160.0f);
    GameObjectPtr d = Trough(25, 170.0f, 170.0f);
    *actor->FloatAt(INFLUENCERADIUS) = 300.0f;
    *c->PositionAt(POSITION) = At(700, 700); // outside the influence area
    IdList(actor, list, {20, 21}, {0.8f, 0.5f}, 2);
    scripted->offers[kListWater] = {kListWatering, 1.0f};
    // The default range of 100 would end short of object 21, which stands 200 units from the
    // actor.
    controller.SetMaxRange(2000.0f);
    // The triple refers to the actor's own vectors and cursor and holds no copies: it is taken
    // once, the list then grows through AddToInteractorList, and the later StoreAtCursor still
    // changes what the actor holds.
    const auto triple = candidate_lists::IdTriple(*actor, l, v, p);

    struct Step
    {
        const char* name;
        std::function<void()> operation;
        std::vector<std::uint32_t> ids;
        std::vector<float> ratings;
        std::uint32_t cursor;
    };
    // The first rows traced: 22 is appended at index 2 with rating 0 while the cursor stays 2, so
    // it is next. Storing 0.5 moves it in front of 21, which also has 0.5, and the cursor goes to
    // 3. Entries 23 and 24 need no search, so each is stored with 0 and passed over at once, 3 to
    // 4 to 5. Then 25 lands at index 5, exactly at the cursor, and waits there for its rating.
    const std::vector<Step> steps = {
        {"rated above 0 in the area: rated next",
         [&] { AddToInteractorList(actor, a, l, v, p, 1.0f); },
         {20, 21, 22},
         {0.8f, 0.5f, 0.0f},
         2},
        {"an equal rating goes before the earlier entry",
         [&] { candidate_lists::StoreAtCursor(triple, 0.5f); },
         {20, 22, 21},
         {0.8f, 0.5f, 0.5f},
         3},
        {"rated 0: counted as rated",
         [&] { AddToInteractorList(actor, b, l, v, p, 0.0f); },
         {20, 22, 21, 23},
         {0.8f, 0.5f, 0.5f, 0.0f},
         4},
        {"outside the area: counted as rated",
         [&] { AddToInteractorList(actor, c, l, v, p, 1.0f); },
         {20, 22, 21, 23, 24},
         {0.8f, 0.5f, 0.5f, 0.0f, 0.0f},
         5},
        {"listed already",
         [&] { AddToInteractorList(actor, a, l, v, p, 1.0f); },
         {20, 22, 21, 23, 24},
         {0.8f, 0.5f, 0.5f, 0.0f, 0.0f},
         5},
        {"a new entry at the cursor's end",
         [&] { AddToInteractorList(actor, d, l, v, p, 0.7f); },
         {20, 22, 21, 23, 24, 25},
         {0.8f, 0.5f, 0.5f, 0.0f, 0.0f, 0.0f},
         5},
        {"a removal before the cursor moves it back",
         [&]
         {
             // This takes the object out of the manager only; the list keeps the id until the
             // refresh finds nothing behind it. Entry 20 stood at index 0, so the cursor drops
             // from 5 to 4 and still points at 25.
             GAMEOBJECTMANAGER()->RemoveObject(20);
             RefreshInteractorList(controller, actor, l, v, p);
         },
         {22, 21, 23, 24, 25},
         {0.5f, 0.5f, 0.0f, 0.0f, 0.0f},
         4},
        {"a removal at the cursor leaves it on the next entry",
         [&]
         {
             // Entry 25 is at index 4, the cursor itself. The rating step finds the object gone
             // and erases the entry without moving the cursor, so 4 now equals the list size, the
             // end that the next step wraps.
             GAMEOBJECTMANAGER()->RemoveObject(25);
             Rate(actor, list, kListWater);
         },
         {22, 21, 23, 24},
         {0.5f, 0.5f, 0.0f, 0.0f},
         4},
        {"a cursor at the end wraps",
         [&] { WrapListCursor(actor, l, p); },
         {22, 21, 23, 24},
         {0.5f, 0.5f, 0.0f, 0.0f},
         0},
        {"a cursor inside stays",
         [&]
         {
             *actor->ULongAt(p) = 2;
             WrapListCursor(actor, l, p);
         },
         {22, 21, 23, 24},
         {0.5f, 0.5f, 0.0f, 0.0f},
         2},
        {"a cursor far past the end wraps",
         [&]
         {
             *actor->ULongAt(p) = 4000000000u;
             // 4000000000 does not fit a signed 32-bit integer. A comparison made in int would see
             // a negative number, take the cursor for one inside the list and leave it there.
             WrapListCursor(actor, l, p);
         },
         {22, 21, 23, 24},
         {0.5f, 0.5f, 0.0f, 0.0f},
         0},
        {"removal by index out of range",
         [&] { RemoveFromInteractorList(actor, l, v, 9); },
         {22, 21, 23, 24},
         {0.5f, 0.5f, 0.0f, 0.0f},
         0},
    };
    // The checks do not stop the loop, and a wrong state is carried into the following steps, so
    // the first name reported is the one to look at.
    for (const Step& step : steps)
    {
        step.operation();
        EXPECT_EQ(Ids(actor, list), step.ids) << step.name;
        EXPECT_EQ(Ratings(actor, list), step.ratings) << step.name;
        EXPECT_EQ(Cursor(actor, list), step.cursor) << step.name;
    }
}

TEST_F(InteractorListControllerTest, RatingsByPathLengthDistanceAndRange)
{
    struct PathCase
    {
        float amount;
        float length;
        float rating;
    };
    // The cases fit amount * (1 - length / 3000): 0.5 at 1500 gives 0.5 * 0.5 = 0.25. From 3000 on
    // the result is held at 0.01 instead of reaching 0 or going negative, which keeps a very long
    // path apart from the 0 of an entry that is refused or outside the area.
    for (const PathCase& c : std::vector<PathCase>{{1.0f, 0.0f, 1.0f},
                                                   {1.0f, 1500.0f, 0.5f},
                                                   {0.5f, 1500.0f, 0.25f},
                                                   {1.0f, 3000.0f, 0.01f},
                                                   {1.0f, 4500.0f, 0.01f}})
    {
        EXPECT_NEAR(candidate_lists::RateByPathLength(c.amount, c.length), c.rating, 1e-4f) << c.length;
    }
    struct DistanceCase
    {
        // Squared distances need 64 bits: a difference of 50000 units along one axis already
        // squares to 2.5 billion, more than a signed 32-bit integer holds.
        std::int64_t squared;
        float radius;
        float rating;
    };
    // The rating is 1 - squared / radius², so 2500 against 100² gives 0.75. A radius of 0 has to
    // give 0 and not a division by zero, and a negative square gives 0 and not a rating above 1.
    for (const DistanceCase& c : std::vector<DistanceCase>{
             {0, 100.0f, 1.0f}, {2500, 100.0f, 0.75f}, {10000, 100.0f, 0.0f}, {0, 0.0f, 0.0f}, {-1, 100.0f, 0.0f}})
    {
        EXPECT_FLOAT_EQ(candidate_lists::RateByDistance(c.squared, c.radius), c.rating) << c.squared;
    }

    // maxrange (100 without settings): exactly 100 along either axis is kept, 101 is not.
    GameObjectPtr actor = ListActor(10, 300.0f, 300.0f, {});
    struct RangeCase
    {
        std::int32_t dx;
        std::int32_t dy;
        bool within;
    };
    std::uint32_t id = 30;
    // The offset 100, 100 is about 141 units away in a straight line and still within range: each
    // axis is compared by itself, so the range is a square and not a circle.
    for (const RangeCase& c :
         std::vector<RangeCase>{{100, 0, true}, {100, 100, true}, {0, -100, true}, {101, 0, false}, {-40, 101, false}})
    {
        GameObjectPtr other = Trough(id++, 0.0f, 0.0f);
        *other->PositionAt(POSITION) = At(300 + c.dx, 300 + c.dy);
        EXPECT_EQ(IsWithinMaxRange(controller, actor, other), c.within) << c.dx << "," << c.dy;
    }
    // A missing object counts as out of range, so a caller may pass the result of a failed lookup.
    EXPECT_FALSE(IsWithinMaxRange(controller, actor, GameObjectPtr()));
}

TEST_F(InteractorListControllerTest, NewInteractorsGoIntoTheListsTheyBelongTo)
{
    GameObjectPtr actor = ListActor(10, 100.0f, 100.0f, {kListWater});
    Set<VariableMap::String>(actor, "kind", "goat");
    Set<VariableMap::StringList>(actor, "watchedspecieslist", {"zebra"});
    Set<VariableMap::Bool>(actor, "animal", true);
    for (const char* name : {"listwater", "listwateractor", "listescape", "listherd", "listwatchactor", "listroofing",
                             "listfence", "listdoor"})
    {
        IdList(actor, name);
    }
    scripted->offers[kListWater] = {kListWatering, 1.0f};
    scripted->offers[40] = {414, 1.0f};
    // Threats are scripted by id, not by kind. Only 41 is named, which is why the goat and the
    // zebra stay out of listescape.
    scripted->threats.insert(41);

    GameObjectPtr lion = MakeActor(41, 400.0f, 100.0f);
    Set<VariableMap::String>(lion, "kind", "lion");
    GameObjectPtr goat = MakeActor(42, 400.0f, 200.0f);
    Set<VariableMap::String>(goat, "kind", "goat");
    GameObjectPtr zebra = MakeActor(43, 400.0f, 300.0f);
    Set<VariableMap::String>(zebra, "kind", "zebra");
    GameObjectPtr trough = Trough(50, 200.0f, 200.0f);
    GameObjectPtr building = Trough(51, 200.0f, 300.0f);
    building->AddBool("building", true);
    // Nothing on the part itself says building. It is kept out of listwater because its parentid
    // leads to 51, which carries the flag.
    GameObjectPtr part = Trough(52, 200.0f, 400.0f);
    part->AddULong("parentid", 51);
    GameObjectPtr rail = Trough(53, 300.0f, 300.0f);
    rail->AddBool("railvehicle", true);
    GameObjectPtr boat = Trough(54, 300.0f, 400.0f);
    boat->AddBool("boat", true);
    GameObjectPtr roof = Trough(55, 500.0f, 500.0f);
    roof->AddBool("roofing", true);
    // Carries both flags, unlike 55. The building flag wins, so 56 stays out of listroofing as
    // well as out of the generic list.
    GameObjectPtr roofedBuilding = Trough(56, 500.0f, 600.0f);
    roofedBuilding->AddBool("roofing", true);
    roofedBuilding->AddBool("building", true);
    GameObjectPtr fence = Trough(57, 600.0f, 600.0f);
    fence->AddBool("fence", true);
    fence->AddFloat("stability", 1.0f);
    *fence->Vec3At(DIMENSION) = Vec3f(100.0f, 5.0f, 10.0f);
    // Differs from fence 57 in width only, 10 against 100, so its absence from listfence can only
    // come from the width. It still enters listwater like any other usable object.
    GameObjectPtr lowFence = Trough(58, 600.0f, 700.0f);
    lowFence->AddBool("fence", true);
    lowFence->AddFloat("stability", 1.0f);
    *lowFence->Vec3At(DIMENSION) = Vec3f(10.0f, 5.0f, 10.0f);
    GameObjectPtr shop = Trough(59, 700.0f, 700.0f);
    shop->AddBool("door", true);
    shop->AddBool("vendor", true);

    // The ids run from high to low while the expected lists run from low to high, since entries
    // are taken from the back. The 0, the actor's own id 10 and 9999, which no object has, must
    // vanish without entering a list.
    Set<VariableMap::ULongList>(actor, "newinteractorlist",
                                {59, 58, 57, 56, 55, 54, 53, 52, 51, 50, 43, 42, 41, 0, 10, 9999});
    controller.DistributeNewInteractors(actor);

    // The whole list is used up, including the ids that fitted no list, so nothing is filed a
    // second time at the next update.
    EXPECT_TRUE(actor->ULongListAt(NEWINTERACTORLIST)->empty());
    // Buildings, their parts, rail vehicles and boats never enter a generic list; roofs and fences
    // still enter their own.
    EXPECT_EQ(Ids(actor, "listwater"), (std::vector<std::uint32_t>{50, 55, 57, 58, 59}));
    // Other actors are kept apart from things: they go into the list with the "actor" ending,
    // though the same need and the same offer apply to both.
    EXPECT_EQ(Ids(actor, "listwateractor"), (std::vector<std::uint32_t>{41, 42, 43}));
    EXPECT_EQ(Ids(actor, "listescape"), std::vector<std::uint32_t>{41});
    EXPECT_EQ(Ids(actor, "listherd"), std::vector<std::uint32_t>{42});
    EXPECT_EQ(Ids(actor, "listwatchactor"), (std::vector<std::uint32_t>{41, 42})) << "the watched kind stays out";
    EXPECT_EQ(Ids(actor, "listroofing"), std::vector<std::uint32_t>{55});
    EXPECT_EQ(Ids(actor, "listfence"), std::vector<std::uint32_t>{57}) << "only wider than the actor is deep";
    EXPECT_TRUE(Ids(actor, "listdoor").empty()) << "a vendor's door is no way through";
    // In the influence area and offered: each is rated next in turn (the cursor stays on the first).
    EXPECT_EQ(Cursor(actor, "listwater"), 0u);

    // Without an actor controller nothing is offered, and nothing threatens.
    GameObjectPtr plain = ListActor(11, 100.0f, 300.0f, {kListWater});
    plain->controllerName.clear();
    IdList(plain, "listwater");
    IdList(plain, "listescape");
    // Both ids found a list for actor 10 above, 41 as a threat and 50 as an offer, so they are the
    // ones that would show up here if the missing controller were ignored.
    Set<VariableMap::ULongList>(plain, "newinteractorlist", {41, 50});
    controller.DistributeNewInteractors(plain);
    EXPECT_TRUE(Ids(plain, "listwater").empty());
    EXPECT_TRUE(Ids(plain, "listescape").empty());
}

TEST_F(InteractorListControllerTest, AThirstyActorRatesItsTroughsByPathAndLeavesTheSearchSettingsAlone)
{
    GameObjectPtr actor = ListActor(10, 100.0f, 100.0f, {kListWater});
    *actor->FloatAt(INFLUENCERADIUS) = 500.0f;
    scripted->offers[kListWater] = {kListWatering, 1.0f};
    IdList(actor, "listwater");
    // It stands 400 units away along each axis, about 566 in a straight line, and is still
    // expected to count as inside the influence radius of 500.
    GameObjectPtr far = Trough(20, 500.0f, 500.0f);
    GameObjectPtr near = Trough(21, 200.0f, 100.0f);
    GameObjectPtr outside = Trough(22, 700.0f, 700.0f);
    *outside->PositionAt(POSITION) = At(750, 750);
    controller.SetMaxRange(2000.0f);
    // Filed from the back, the order starts as 20, 21, 22. The final 21, 20, 22 therefore comes
    // from the ratings: the nearer trough is sorted in front of the farther one.
    Set<VariableMap::ULongList>(actor, "newinteractorlist", {22, 21, 20});
    AITIME()->m_Count = 2;
    for (int update = 0; update < 4; ++update)
    {
        controller.UpdateObject(actor);
        // Path rating changes settings of the shared collision system while it searches. Checking
        // after each update ties a setting left behind to the update that left it.
        ExpectSearchSettingsRestored();
    }
    ASSERT_EQ(Ids(actor, "listwater"), (std::vector<std::uint32_t>{21, 20, 22}));
    const std::vector<float> ratings = Ratings(actor, "listwater");
    // For straight paths of 100 and 566 units the ratings would be about 0.97 and 0.81. The real
    // path length depends on the search, so only the order and loose bounds are checked.
    EXPECT_GT(ratings[0], ratings[1]);
    EXPECT_GT(ratings[1], 0.5f) << "a few hundred units of path cost little";
    EXPECT_LT(ratings[0], 1.0f);
    EXPECT_EQ(ratings[2], 0.0f) << "outside the influence area";
    EXPECT_EQ(Cursor(actor, "listwater"), 3u);

    // A trough the actor can no longer use loses its rating at the next step; it stays listed.
    scripted->refused.insert(21);
    *actor->ULongAt(Key("listwaterpos")) = 2;
    // The cursor stands on 22, yet the step also takes the rating from 21 at index 0. The entry is
    // set to 0 where it is and not sorted again, and the next step relies on that when it puts the
    // cursor on 0 to meet 21.
    Rate(actor, "listwater", kListWater);
    EXPECT_EQ(Ratings(actor, "listwater")[0], 0.0f);
    EXPECT_EQ(Ids(actor, "listwater").size(), 3u);
    // Refused at the cursor: the entry goes.
    *actor->ULongAt(Key("listwaterpos")) = 0;
    Rate(actor, "listwater", kListWater);
    EXPECT_EQ(Ids(actor, "listwater"), (std::vector<std::uint32_t>{20, 22}));
    // Budget 0 only moves on.
    const std::vector<float> before = Ratings(actor, "listwater");
    // The removal left the cursor on 0, now at entry 20. With no budget there is no search, so 20
    // keeps its old rating and the cursor goes on to 1; an actor without budget does not hang on
    // one entry.
    Rate(actor, "listwater", kListWater, 0);
    EXPECT_EQ(Ratings(actor, "listwater"), before);
    EXPECT_EQ(Cursor(actor, "listwater"), 1u);
    ExpectSearchSettingsRestored();
}

TEST_F(InteractorListControllerTest, TheSearchBudgetFollowsTheActorsKindAndTheNeedsPlace)
{
    struct Case
    {
        const char* name;
        const char* flag;
        std::vector<NeedCode> needs;
        int budget;
    };
    // In the last case the need 1 only fills the first three places: it has no offer and no list,
    // so water is rated as the fourth need. Its place lowers the visitor's budget from 2 to 1.
    const std::vector<Case> cases = {
        {"staff", "staff", {kListWater}, 10},
        {"visitor", "visitor", {kListWater}, 2},
        {"walking animal", "gravitymode", {kListWater}, 4},
        {"flying or swimming animal", nullptr, {kListWater}, 10},
        {"a visitor's fourth need", "visitor", {1, 1, 1, kListWater}, 1},
    };
    std::uint32_t id = 30;
    for (const Case& c : cases)
    {
        GameObjectPtr actor = ListActor(id, 100.0f, 100.0f, c.needs);
        *actor->FloatAt(INFLUENCERADIUS) = 500.0f;
        if (c.flag)
        {
            Set<VariableMap::Bool>(actor, c.flag, true);
        }
        scripted->offers[kListWater] = {kListWatering, 1.0f};
        IdList(actor, "listwater");
        Trough(id + 1, 200.0f, 100.0f);
        Set<VariableMap::ULongList>(actor, "newinteractorlist", {id + 1});
        AITIME()->m_Count = 2;
        scripted->budgetsSeen.clear();
        controller.UpdateObject(actor);
        // The fixture's own budget can turn up among those seen, and erasing it leaves what the
        // controller set for the search. A case whose expected budget equals budgetBefore would
        // fail here, because its value would be erased too.
        scripted->budgetsSeen.erase(budgetBefore);
        EXPECT_EQ(scripted->budgetsSeen, (std::set<int>{c.budget})) << c.name;
        // One update both files the new trough and rates it, so the cursor is already past it.
        EXPECT_EQ(Cursor(actor, "listwater"), 1u) << c.name;
        id += 2;
    }
}

// The count stays at the odd value from SetUp, and the lists are rated all the same: rating by
// distance does not wait for the even counts that rating by path needs.
TEST_F(InteractorListControllerTest, EscapeAndWatchListsAreRatedByDistance)
{
    struct Case
    {
        const char* name;
        bool hasEscapeDistance;
        float escapeDistance;
        float otherX;
        float rating;
    };
    // With a distance of 100, a threat 50 units away gives 1 - 2500 / 10000 = 0.75 and one 100
    // units away gives 0. Without the key even a threat 50 units away rates 0.
    const std::vector<Case> cases = {
        {"without ESCAPEDISTANCE", false, 0.0f, 150.0f, 0.0f},
        {"at the distance", true, 100.0f, 200.0f, 0.0f},
        {"halfway", true, 100.0f, 150.0f, 0.75f},
        {"in the own cell", true, 100.0f, 100.0f, 1.0f},
    };
    std::uint32_t id = 10;
    for (const Case& c : cases)
    {
        // Each case gets its own row, 150 units below the last, because the actors and markers of
        // earlier cases stay in the world.
        GameObjectPtr actor = ListActor(id, 100.0f, 100.0f + 150.0f * static_cast<float>(id - 10), {});
        // A marker where the threat stands: only its place counts here.
        Trough(id + 50, c.otherX, 100.0f + 150.0f * static_cast<float>(id - 10));
        if (c.hasEscapeDistance)
        {
            Set<VariableMap::Float>(actor, "escapedistance", c.escapeDistance);
        }
        IdList(actor, "listescape", {id + 50}, {0.0f}, 0);
        controller.UpdateObject(actor);
        EXPECT_NEAR(Ratings(actor, "listescape")[0], c.rating, 1e-4f) << c.name;
        // A rating of 0 is a result too, so the cursor moves on in every case.
        EXPECT_EQ(Cursor(actor, "listescape"), 1u) << c.name;
        ++id;
    }
}

TEST_F(InteractorListControllerTest, AnActorStuckInAnObstacleOnlyFilesAndRatesItsWatchList)
{
    GameObjectPtr actor = ListActor(10, 300.0f, 300.0f, {kListWater});
    controller.SetMaxRange(2000.0f);
    MakeObstacle(90, 300.0f, 300.0f, 60.0f, 60.0f);
    // The rest means something only if the actor really collides where it stands. Without the
    // stop, a change to the obstacle's size would turn this into a test of a free actor.
    ASSERT_TRUE(collision->TestAgentCollisionHere("visitor", actor, false));
    scripted->offers[kListWater] = {kListWatering, 1.0f};
    scripted->offers[40] = {414, 1.0f};
    IdList(actor, "listwater");
    IdList(actor, "listwatchactor");
    IdList(actor, "listescape");
    scripted->threats.insert(41);
    MakeActor(41, 500.0f, 300.0f);
    Trough(50, 500.0f, 500.0f);
    Set<VariableMap::ULongList>(actor, "newinteractorlist", {50, 41});
    Set<VariableMap::Float>(actor, "escapedistance", 1000.0f);
    // An even count, so the need rating would be due. That listwater is still filed but not rated
    // comes from the obstacle and not from the timing.
    AITIME()->m_Count = 0;
    controller.UpdateObject(actor);
    EXPECT_EQ(Ids(actor, "listwater"), std::vector<std::uint32_t>{50});
    EXPECT_EQ(Cursor(actor, "listwater"), 0u) << "not rated";
    EXPECT_EQ(Cursor(actor, "listescape"), 0u) << "not rated";
    EXPECT_EQ(Ids(actor, "listwatchactor"), std::vector<std::uint32_t>{41});
    EXPECT_EQ(Cursor(actor, "listwatchactor"), 1u) << "rated";
    ExpectSearchSettingsRestored();
}

TEST_F(InteractorListControllerTest, ATrainedJumperAlsoRatesItsPerformList)
{
    scripted->offers[kListJump] = {404, 1.0f};
    scripted->offers[kListPerform] = {405, 1.0f};
    std::uint32_t id = 10;
    // The two levels pin the limit: exactly 5 is enough and 4.99 is not. The actor's need list
    // holds the jump only, so the perform list can be reached through the training alone.
    for (const auto& [level, rated] : std::vector<std::pair<float, bool>>{{5.0f, true}, {4.99f, false}})
    {
        GameObjectPtr actor = ListActor(id, 100.0f, 100.0f + 200.0f * static_cast<float>(id - 10), {kListJump});
        Set<VariableMap::Float>(actor, "trainlevel", level);
        IdList(actor, NeedCodes::MakeKeyName("list", kListJump), {id + 10}, {0.0f}, 0);
        IdList(actor, NeedCodes::MakeKeyName("list", kListPerform), {id + 10}, {0.0f}, 0);
        Trough(id + 10, 200.0f, 100.0f + 200.0f * static_cast<float>(id - 10));
        // Otherwise the second case would still find the perform need that the first one asked
        // for.
        scripted->asked.clear();
        AITIME()->m_Count = 2;
        controller.UpdateObject(actor);
        EXPECT_EQ(Cursor(actor, NeedCodes::MakeKeyName("list", kListPerform)), rated ? 1u : 0u) << level;
        EXPECT_EQ(scripted->asked.contains(kListPerform), rated) << level;
        ++id;
    }
}

TEST_F(InteractorListControllerTest, DamagedListsAreReadOnlyAsFarAsBothVectorsGo)
{
    GameObjectPtr actor = ListActor(10, 100.0f, 100.0f, {kListWater});
    scripted->offers[kListWater] = {kListWatering, 1.0f};
    Trough(20, 200.0f, 100.0f);
    Trough(21, 300.0f, 100.0f);
    Trough(22, 400.0f, 100.0f);
    // Three ids, one rating, the cursor on the second id.
    IdList(actor, "listwater", {20, 21, 22}, {0.5f}, 1);
    IdList(actor, "listescape", {21, 22}, {}, 0);
    // The cursor is 1 but there is only one rating, so entry 21 has no place to store a result.
    // The step must leave ids, ratings and cursor as they are and must not write past the shorter
    // vector.
    Rate(actor, "listwater", kListWater);
    EXPECT_EQ(Ids(actor, "listwater"), (std::vector<std::uint32_t>{20, 21, 22}));
    EXPECT_EQ(Ratings(actor, "listwater").size(), 1u);
    EXPECT_EQ(Cursor(actor, "listwater"), 1u);
    // The same with no ratings at all: even the cursor at 0 is already past what both vectors
    // hold.
    RateInteractorByDistance(controller, actor, Key("listescape"), Key("listescapevalue"), Key("listescapepos"), 0,
                             100.0f);
    EXPECT_EQ(Ids(actor, "listescape").size(), 2u);
    // Gone objects are removed from both vectors where both have them.
    GAMEOBJECTMANAGER()->RemoveObject(20);
    GAMEOBJECTMANAGER()->RemoveObject(22);
    // Only the first entry exists in both vectors, so only 20 is looked at: its id and rating go
    // and the cursor drops from 1 to 0. Entry 22 stays listed although its object is gone too,
    // because it lies beyond the ratings.
    RefreshInteractorList(controller, actor, Key("listwater"), Key("listwatervalue"), Key("listwaterpos"));
    EXPECT_EQ(Ids(actor, "listwater"), (std::vector<std::uint32_t>{21, 22}));
    EXPECT_TRUE(Ratings(actor, "listwater").empty());
    EXPECT_EQ(Cursor(actor, "listwater"), 0u) << "the removal stood before it";
    // Three calls have met damaged lists by now, and the log still holds a single message. A list
    // rated at every update would otherwise flood it.
    EXPECT_EQ(CountError(L"entries and"), 1) << "said once";
}
