// Running cost, attractiveness and trainable tricks of single objects.
#include "HubFixture.h"

#include "base/GameObject/GameObject.h"
#include "game/ai/AppAI.h"

#include <functional>
#include <string>
#include <vector>

namespace
{
// Checks the hub's answers about single objects: what they cost to run, how attractive they are
// overall and for one need, and which tricks can be trained. SetUp writes small item and upgrade
// files and loads them into the hub's tables. Stand then builds objects that refer to those
// entries by key, with a parallel list saying which are available. Most tests are tables of cases,
// each with a fresh object and the values expected from the compute methods. The expected numbers
// rest on the values in SetUp's files, so a change there has to be carried through the cases.
constexpr std::int32_t kEat = 36;
// These two numbers select the items whose files carry "offereat" and "offerdrink".
constexpr std::int32_t kDrink = 37;

class AppAIQueriesTest : public HubFixture
{
protected:
    void SetUp() override
    {
        HubFixture::SetUp();
        WriteData("item/burger.ini", "maintenance = 10\nattractiveness = 4\noffereat = 1\n");
        WriteData("item/fries.ini", "maintenance = 10\nattractiveness = 2.9\noffereat = 1\n");
        WriteData("item/cola.ini", "maintenance = 5\nattractiveness = 1\nofferdrink = 1\n");
        WriteData("item/huge.ini", "attractiveness = 9\noffereat = 1\n");
        WriteData("upgrade/neon.ini", "maintenance = 20\nattractiveness = 4.5\n");
        WriteData("upgrade/plain.ini", "maintenance = 1\nattractiveness = 1\n");
        StartStore();
        APPAI()->LoadFacilityTable(L"item", false);
        APPAI()->LoadFacilityTable(L"upgrade", false);
    }

public:
    // An object with the given attractiveness (none when negative) and lists.
    GameObjectPtr Stand(float attractiveness, const std::vector<std::string>& items = {},
                        const std::vector<bool>& open = {}, bool withLists = true)
    {
        GameObjectPtr object = MakeObject(++m_nextId);
        // A negative value leaves the variable off altogether, which is how a case asks for an
        // object with no attractiveness of its own.
        if (attractiveness >= 0.0f)
        {
            object->AddFloat("attractiveness", attractiveness);
        }
        // Without this flag the object has no item lists at all, which is not the same as having
        // empty ones.
        if (withLists)
        {
            object->AddStringList("provideitemlist", items);
            object->AddBoolList("provideitemopenlist", open);
        }
        return object;
    }

private:
    // Raised before use, so ids start at 101 and stay clear of the 5 and 9 that tests pick by
    // hand.
    std::uint32_t m_nextId = 100;
};

TEST_F(AppAIQueriesTest, MaintenanceOfOpenFacilitiesWithAvailableItemsAndBoughtUpgrades)
{
    AppAI* hub = APPAI();
    GameObjectPtr stand = Stand(2.0f, {"item\\burger", "item\\fries", "item\\unknown"}, {true, false, true});
    stand->AddLong("maintenance", 50);
    // The stand's own 50 plus 10 for the burger. The fries are not available, and the unknown item
    // is available but has no table entry, so neither adds anything.
    EXPECT_EQ(hub->ComputeMaintenance(stand), 60);

    stand->AddStringList("upgradelist", {"upgrade\\neon", "upgrade\\plain"});
    // One flag for two upgrades: neon is bought and adds 20, while plain has no flag and counts as
    // not bought, giving 80 and not 81.
    stand->AddBoolList("upgradeopenlist", {true});
    EXPECT_EQ(hub->ComputeMaintenance(stand), 80);

    // The stand had no "open" variable until now and was charged as open; an explicit false brings
    // the whole cost to 0, items and upgrades included.
    stand->AddBool("open", false);
    EXPECT_EQ(hub->ComputeMaintenance(stand), 0);
    EXPECT_EQ(hub->ComputeMaintenance(GameObjectPtr()), 0);
}

struct AttractivenessCase
{
    const char* name;
    // Builds the object through the fixture it is given. Stand has to be public for this, because
    // a lambda inside a test, which is a derived class, cannot reach a protected member through a
    // reference to the base class.
    std::function<GameObjectPtr(AppAIQueriesTest&)> make;
    float overall;
    float maximum;
    float forEat;
    float maxForEat;
};

TEST_F(AppAIQueriesTest, AttractivenessInStars)
{
    // The four numbers are the overall value, its maximum, the value for eating and its maximum.
    // The first case shows the rounding: 3.3 becomes 3.25 in quarter steps, while the maximum is
    // cut to the whole star, 3. Values above five are held at 5. With a burger but no offer
    // variable on the stand, the overall value stays the stand's own 3, the value for eating is
    // the burger's 4, and both maxima are 0.
    const AttractivenessCase cases[] = {
        {"own value only", [](AppAIQueriesTest& t) { return t.Stand(3.3f, {}, {}, false); }, 3.25f, 3.0f, 3.25f, 3.0f},
        {"above five shows five", [](AppAIQueriesTest& t) { return t.Stand(7.0f, {}, {}, false); }, 5.0f, 5.0f, 5.0f,
         5.0f},
        {"snack stand, item available",
         [](AppAIQueriesTest& t)
         {
             // The available burger with its 4 takes the place of the stand's own 2 in all four
             // results.
             GameObjectPtr o = t.Stand(2.0f, {"item\\burger"}, {true});
             o->AddFloat("offereat", 1.0f);
             return o;
         },
         4.0f, 4.0f, 4.0f, 4.0f},
        {"snack stand, item not available",
         [](AppAIQueriesTest& t)
         {
             // An item that is not available does not count now, so the stand falls back on its
             // own 2. The maxima look past the flag and still give 4.
             GameObjectPtr o = t.Stand(2.0f, {"item\\burger"}, {false});
             o->AddFloat("offereat", 1.0f);
             return o;
         },
         2.0f, 4.0f, 2.0f, 4.0f},
        {"the weakest offer rates the stand",
         [](AppAIQueriesTest& t)
         {
             // The stand offers two needs, with a best item of 4 for eating and 1 for drinking.
             // The overall value takes the lower one, 1, while the question about eating sees only
             // the 4.
             GameObjectPtr o = t.Stand(2.0f, {"item\\burger", "item\\cola"}, {true, true});
             o->AddFloat("offereat", 1.0f);
             o->AddFloat("offerdrink", 1.0f);
             return o;
         },
         1.0f, 1.0f, 4.0f, 4.0f},
        {"best item by integer part",
         [](AppAIQueriesTest& t)
         {
             // The fries count with the whole part of 2.9, so 2 and not 3. The other item has 9
             // but is not available; it shows up only in the maxima, held at 5.
             GameObjectPtr o = t.Stand(1.0f, {"item\\fries", "item\\huge"}, {true, false});
             o->AddFloat("offereat", 1.0f);
             return o;
         },
         2.0f, 5.0f, 2.0f, 5.0f},
        {"items but no offer variable", [](AppAIQueriesTest& t) { return t.Stand(3.0f, {"item\\burger"}, {true}); },
         3.0f, 0.0f, 4.0f, 0.0f},
        {"bought upgrade raises the stand",
         [](AppAIQueriesTest& t)
         {
             // Only neon is bought, so its 4.5 replaces the stand's own 2. The maximum is the
             // whole part of that, 4.
             GameObjectPtr o = t.Stand(2.0f, {}, {}, false);
             o->AddStringList("upgradelist", {"upgrade\\plain", "upgrade\\neon"});
             o->AddBoolList("upgradeopenlist", {false, true});
             return o;
         },
         4.5f, 4.0f, 4.5f, 4.0f},
        {"no upgrade bought",
         [](AppAIQueriesTest& t)
         {
             // The upgrade counts towards the maximum before it is bought, but not towards the
             // present value.
             GameObjectPtr o = t.Stand(2.0f, {}, {}, false);
             o->AddStringList("upgradelist", {"upgrade\\neon"});
             o->AddBoolList("upgradeopenlist", {false});
             return o;
         },
         2.0f, 4.0f, 2.0f, 4.0f},
        {"no attractiveness at all", [](AppAIQueriesTest& t) { return t.Stand(-1.0f, {}, {}, false); }, 0.0f, 0.0f,
         0.0f, 0.0f},
    };
    AppAI* hub = APPAI();
    for (const AttractivenessCase& entry : cases)
    {
        SCOPED_TRACE(entry.name);
        GameObjectPtr object = entry.make(*this);
        EXPECT_FLOAT_EQ(hub->ComputeAttractiveness(object), entry.overall);
        EXPECT_FLOAT_EQ(hub->ComputeMaxAttractiveness(object), entry.maximum);
        EXPECT_FLOAT_EQ(hub->ComputeNeedAttractiveness(object, kEat), entry.forEat);
        EXPECT_FLOAT_EQ(hub->ComputeMaxNeedAttractiveness(object, kEat), entry.maxForEat);
    }
    // A null object is answered with 0 by each of these queries.
    EXPECT_EQ(hub->ComputeAttractiveness(GameObjectPtr()), 0.0f);
    EXPECT_EQ(hub->ComputeMaxAttractiveness(GameObjectPtr()), 0.0f);
    EXPECT_EQ(hub->ComputeNeedAttractiveness(GameObjectPtr(), kEat), 0.0f);
    EXPECT_EQ(hub->ComputeMaxNeedAttractiveness(GameObjectPtr(), kEat), 0.0f);
    EXPECT_EQ(hub->GetOfferAttractiveness(GameObjectPtr(), kEat), 0.0f);
}

TEST_F(AppAIQueriesTest, OffersCountOnlyTheirNeed)
{
    AppAI* hub = APPAI();
    GameObjectPtr stand = Stand(1.0f, {"item\\burger", "item\\cola"}, {true, false});
    EXPECT_EQ(hub->GetOfferAttractiveness(stand, kEat), 4.0f);
    // The cola serves this need but is not available, so there is no offer now; the maximum in the
    // next check ignores that and gives its 1.
    EXPECT_EQ(hub->GetOfferAttractiveness(stand, kDrink), 0.0f);
    EXPECT_EQ(hub->GetMaxOfferAttractiveness(stand, kDrink), 1.0f);
    // Without the list of available items no item counts, not even for the best offer.
    GameObjectPtr bare = MakeObject(9);
    bare->AddStringList("provideitemlist", {"item\\burger"});
    EXPECT_EQ(hub->GetMaxOfferAttractiveness(bare, kEat), 0.0f);
}

TEST_F(AppAIQueriesTest, PlantsAndSatisfactionScaleTheNeedAttractiveness)
{
    struct Case
    {
        const char* name;
        float attractiveness;
        bool plant;
        float decay;        // negative: none
        float satisfaction; // negative: none
        float expected;
    };
    // The factors on the attractiveness are 1, 0.5, 0.5, 1 and 0.75. A plant goes by its decay:
    // 0.25 costs nothing and 0.75 halves it, while its satisfaction is ignored even if it has no
    // decay. Any other object is scaled by its satisfaction, but not below one half: 0.2 gives 3 *
    // 0.5 = 1.5, and 0.75 gives 4 * 0.75 = 3.
    const Case cases[] = {
        {"fresh plant", 4.0f, true, 0.25f, -1.0f, 4.0f},
        {"decayed plant", 4.0f, true, 0.75f, -1.0f, 2.0f},
        {"unhappy object", 3.0f, false, -1.0f, 0.2f, 1.5f},
        {"plant without decay keeps its value", 4.0f, true, -1.0f, 0.25f, 4.0f},
        {"satisfaction above half scales down", 4.0f, false, -1.0f, 0.75f, 3.0f},
    };
    for (const Case& entry : cases)
    {
        SCOPED_TRACE(entry.name);
        GameObjectPtr object = Stand(entry.attractiveness, {}, {}, false);
        object->AddBool("plant", entry.plant);
        if (entry.decay >= 0.0f)
        {
            object->AddFloat("decay", entry.decay);
        }
        if (entry.satisfaction >= 0.0f)
        {
            object->AddFloat("satisfaction", entry.satisfaction);
        }
        EXPECT_FLOAT_EQ(APPAI()->ComputeNeedAttractiveness(object, kEat), entry.expected);
    }
}

TEST_F(AppAIQueriesTest, StaffAttractivenessIsTheirCompletedSkills)
{
    GameObjectPtr keeper = MakeObject(5);
    keeper->AddBool("staff", true);
    keeper->AddFloat("attractiveness", 4.0f);
    keeper->AddFloatList("skillprogresslist", {1.0f, 0.5f, 1.0f});
    // Two of the three skills stand at 1.0, which makes 2; the half-finished one adds nothing, and
    // the object's own attractiveness of 4 is not used for staff.
    EXPECT_EQ(APPAI()->ComputeAttractiveness(keeper), 2.0f);
    *keeper->FloatListAtByName("skillprogresslist") = {1.0f};
    // A list holding a single skill gives 0, even though that skill is complete.
    EXPECT_EQ(APPAI()->ComputeAttractiveness(keeper), 0.0f);
}

TEST_F(AppAIQueriesTest, TrainableTricks)
{
    // Starts with an entry of its own to show that the needs are appended and what the caller had
    // is kept.
    std::vector<std::int32_t> needs{1};
    EXPECT_TRUE(APPAI()->GetTrainableNeeds(needs));
    const std::vector<std::int32_t> expected{1,   250, 251, 252, 253, 254, 255, 256, 257, 258,
                                             259, 260, 265, 266, 267, 271, 272, 273, 274};
    EXPECT_EQ(needs, expected);
    // This query takes the offset from 250 and not the need's number: 10 stands for 260, 15 for
    // 265 and 24 for 274. The offsets chosen are the ends of the three runs in the list above.
    for (const std::int32_t offset : {0, 10, 15, 17, 21, 24})
    {
        EXPECT_TRUE(APPAI()->IsTrainableNeed(offset)) << offset;
    }
    // The four pirouettes, sneaking, fighting, courtesy, and what lies outside the tricks.
    for (const std::int32_t offset : {11, 12, 13, 14, 18, 19, 20, -1, 25})
    {
        EXPECT_FALSE(APPAI()->IsTrainableNeed(offset)) << offset;
    }
}

} // namespace
