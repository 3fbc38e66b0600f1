// Prices, sell values and salaries of objects.
#include "TempFolder.h"

#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectPtr.h"
#include "base/utils/ErrorImpl.h"
#include "base/utils/Singleton.h"
#include "game/economy/EcoSimImpl.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <vector>

namespace
{
// Each test builds its objects by hand with Make and puts them straight to ECOSIM(); none of them
// enters an object manager. The log goes into the test's own temporary folder, and the singletons
// are destroyed after each test, so no economy state carries over to the next one.
class PricesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ERROR();
        SetLogFolder(folder.ProgramPath() + L"\\log\\");
    }
    void TearDown() override { DestroySingletons(); }

    static GameObjectPtr Make(const std::function<void(GameObject&)>& fill)
    {
        // The smart pointer holds the object before fill runs, so the variables are added to an
        // object that already has its owner.
        GameObjectPtr object(new GameObject(L"thing", L"test"));
        fill(*object);
        return object;
    }

    testsupport::TempFolder folder;
};

// PriceScale gives length / 50 for linear pieces and 1 for other objects; PurchasePrice multiplies
// the price by it, rounds, and clamps to the 32-bit range. The length is the first component of
// the dimension.
TEST_F(PricesTest, PurchasePriceScalesLinearPiecesByLength)
{
    struct Case
    {
        const char* name;
        std::function<void(GameObject&)> fill;
        float scale;
        std::int32_t price;
    };
    const Case cases[] = {
        {"a fence part of length 250",
         [](GameObject& o)
         {
             // 250 / 50 = 5, and 5 x 10 = 50. The 3 and 4 have no part in it.
             o.AddBool("fence", true);
             o.AddVec3("dimension", Vec3f(250, 3, 4));
             o.AddLong("price", 10);
         },
         5.0f, 50},
        {"a gate of the same size",
         [](GameObject& o)
         {
             // The gate flag outweighs the fence flag: with both set the piece keeps scale 1
             // whatever its length.
             o.AddBool("fence", true);
             o.AddBool("gate", true);
             o.AddVec3("dimension", Vec3f(250, 3, 4));
             o.AddLong("price", 10);
         },
         1.0f, 10},
        {"a jamb",
         [](GameObject& o)
         {
             o.AddBool("jamb", true);
             o.AddVec3("dimension", Vec3f(250, 3, 4));
             o.AddLong("price", 10);
         },
         1.0f, 10},
        {"a short rail rounds",
         [](GameObject& o)
         {
             // 12.5 / 50 = 0.25 and 0.25 x 10 = 2.5, which must become 3; cutting off the fraction
             // would give 2.
             o.AddBool("rail", true);
             o.AddVec3("dimension", Vec3f(12.5f, 1, 1));
             o.AddLong("price", 10);
         },
         0.25f, 3},
        {"a building ignores its size",
         [](GameObject& o)
         {
             o.AddBool("building", true);
             o.AddVec3("dimension", Vec3f(250, 3, 4));
             o.AddLong("price", 10);
         },
         1.0f, 10},
        {"no price",
         [](GameObject& o)
         {
             // The scale does not depend on a price being there: it is still 5, while the missing
             // price counts as 0.
             o.AddBool("fence", true);
             o.AddVec3("dimension", Vec3f(250, 3, 4));
         },
         5.0f, 0},
        {"a price beyond the 32-bit range saturates",
         [](GameObject& o)
         {
             // 1,000,000 / 50 = 20,000, and 20,000 x 2^30 is far above what 32 bits hold, so the
             // result must stop at the maximum instead of wrapping.
             o.AddBool("fence", true);
             o.AddVec3("dimension", Vec3f(1.0e6f, 0, 0));
             o.AddLong("price", 1 << 30);
         },
         2.0e4f, std::numeric_limits<std::int32_t>::max()},
    };
    EcoSimImpl* economy = ECOSIM();
    for (const Case& entry : cases)
    {
        SCOPED_TRACE(entry.name);
        const GameObjectPtr object = Make(entry.fill);
        EXPECT_FLOAT_EQ(economy->PriceScale(object), entry.scale);
        EXPECT_EQ(economy->PurchasePrice(object), entry.price);
    }
    // A null object costs nothing and must not be dereferenced.
    EXPECT_EQ(economy->PurchasePrice(GameObjectPtr()), 0);
}

// The expected values follow one chain: the scaled price times a factor for the kind (0.2 for
// animals and plants, 0.5 for buildings, 0.8 otherwise), times satisfaction, times 1 - decay,
// rounded, and at least 1 for a price above 0. A sale offer replaces the whole chain.
TEST_F(PricesTest, SellValueLowersThePriceByKindSatisfactionAndDecay)
{
    struct Case
    {
        const char* name;
        std::function<void(GameObject&)> fill;
        std::int32_t value;
        bool hasPrice;
    };
    const Case cases[] = {
        {"an animal at half satisfaction",
         [](GameObject& o)
         {
             // 1000 x 0.2 = 200, halved by the satisfaction to 100.
             o.AddBool("animal", true);
             o.AddLong("price", 1000);
             o.AddFloat("satisfaction", 0.5f);
         },
         100, true},
        {"a half decayed bench",
         [](GameObject& o)
         {
             // 100 x 0.8 = 80, halved by the decay to 40.
             o.AddLong("price", 100);
             o.AddFloat("decay", 0.5f);
         },
         40, true},
        {"a waste container keeps its value",
         [](GameObject& o)
         {
             // Decay is left out for this kind: 100 x 0.8 = 80 although the decay is 0.9.
             o.AddBool("wastecontainer", true);
             o.AddLong("price", 100);
             o.AddFloat("decay", 0.9f);
         },
         80, true},
        {"satisfaction and decay together",
         [](GameObject& o)
         {
             o.AddBool("building", true);
             o.AddLong("price", 1000);
             o.AddFloat("satisfaction", 0.5f);
             o.AddFloat("decay", 0.25f);
         },
         188, true}, // 500, 250, 187.5 rounded up
        {"a fence part is scaled",
         [](GameObject& o)
         {
             // The length scale comes first: 10 x 5 = 50, then 50 x 0.8 = 40.
             o.AddBool("fence", true);
             o.AddVec3("dimension", Vec3f(250, 0, 0));
             o.AddLong("price", 10);
         },
         40, true},
        {"worth at least 1",
         [](GameObject& o)
         {
             // 1 x 0.2 x 0 is 0, which the lower limit lifts to 1. A price of 0, further down, is
             // not lifted.
             o.AddBool("plant", true);
             o.AddLong("price", 1);
             o.AddFloat("satisfaction", 0.0f);
         },
         1, true},
        {"a sale offer wins",
         [](GameObject& o)
         {
             // The offer of 7 is returned as it stands, with neither kind factor nor limit
             // applied.
             o.AddBool("animal", true);
             o.AddLong("price", 1000);
             o.AddLong("saleoffer", 7);
         },
         7, true},
        {"a sale offer without a price", [](GameObject& o) { o.AddLong("saleoffer", 0); }, 0, true},
        {"a price of 0", [](GameObject& o) { o.AddLong("price", 0); }, 0, true},
        {"no price", [](GameObject& o) { o.AddFloat("satisfaction", 1.0f); }, 0, false},
    };
    EcoSimImpl* economy = ECOSIM();
    for (const Case& entry : cases)
    {
        SCOPED_TRACE(entry.name);
        // Preset to the opposite of what is expected, so a call that leaves the flag unwritten
        // fails the case.
        bool hasPrice = !entry.hasPrice;
        EXPECT_EQ(economy->SellValue(Make(entry.fill), &hasPrice), entry.value);
        EXPECT_EQ(hasPrice, entry.hasPrice);
    }
    // Starts as true, so the null object has to clear it.
    bool hasPrice = true;
    EXPECT_EQ(economy->SellValue(GameObjectPtr(), &hasPrice), 0);
    EXPECT_FALSE(hasPrice);
}

// Salary is the base salary plus each skill amount whose flag at the same position is true. The
// sum is clamped to the 32-bit range.
TEST_F(PricesTest, SalaryAddsTheActiveSkills)
{
    struct Case
    {
        const char* name;
        std::function<void(GameObject&)> fill;
        std::int32_t salary;
    };
    const Case cases[] = {
        {"base only", [](GameObject& o) { o.AddLong("basesalary", 900); }, 900},
        {"active skills add",
         [](GameObject& o)
         {
             // 900 + 100 + 400 = 1400; the 200 in the middle is skipped because its flag is false.
             o.AddLong("basesalary", 900);
             o.AddLongList("skillsalarylist", {100, 200, 400});
             o.AddBoolList("skillactivelist", {true, false, true});
         },
         1400},
        {"lists out of step add nothing",
         [](GameObject& o)
         {
             // With two amounts and one flag the lists are ignored as a whole: even the first
             // pair, which does match, adds nothing.
             o.AddLong("basesalary", 900);
             o.AddLongList("skillsalarylist", {100, 200});
             o.AddBoolList("skillactivelist", {true});
         },
         900},
        {"skills without a base salary",
         [](GameObject& o)
         {
             // A missing base salary counts as 0 and does not keep the skills from being paid.
             o.AddLongList("skillsalarylist", {100});
             o.AddBoolList("skillactivelist", {true});
         },
         100},
        {"a sum beyond the 32-bit range saturates",
         [](GameObject& o)
         {
             // The base is already at the maximum, so adding 100 in 32 bits would overflow.
             o.AddLong("basesalary", std::numeric_limits<std::int32_t>::max());
             o.AddLongList("skillsalarylist", {100});
             o.AddBoolList("skillactivelist", {true});
         },
         std::numeric_limits<std::int32_t>::max()},
        {"nothing", [](GameObject&) {}, 0},
    };
    for (const Case& entry : cases)
    {
        SCOPED_TRACE(entry.name);
        EXPECT_EQ(ECOSIM()->Salary(Make(entry.fill)), entry.salary);
    }
    EXPECT_EQ(ECOSIM()->Salary(GameObjectPtr()), 0);
}
} // namespace
