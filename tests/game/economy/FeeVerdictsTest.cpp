// How visitors judge fees, item prices, the entrance fee and attractiveness, and the guest-book
// entries the verdicts leave.
#include "VerdictFixture.h"

#include "base/GameObject/KeyVocabulary.h"
#include "base/GameObject/NeedCodes.h"
#include "game/economy/EcoSimImpl.h"
#include "game/economy/Statistic.h"

namespace
{
using FeeVerdictsTest = VerdictFixture;

// A fee is too expensive above maximum x contentment, with the visitor's scale as a further
// factor: 10 x 0.5 = 5 refuses 6, and 10 x 2 x 0.5 = 10 accepts it. With a maximum of 0 even a fee
// of 2 is too much, but 1 is let through.
TEST_F(FeeVerdictsTest, FeeVerdictsWeighTheMaximumByContentment)
{
    struct Case
    {
        const char* name;
        std::int32_t fee;
        std::int32_t maxFee;
        float maxFeeScale; // 0: the visitor has none
        bool tooExpensive;
        const char* label;
    };
    // Contentment 0.5 throughout.
    const Case cases[] = {
        {"6 of 10 is too expensive", 6, 10, 0.0f, true, "overpriced"},
        {"5 of 10 is fair", 5, 10, 0.0f, false, "normalpriced"},
        {"2 of 10 is cheap", 2, 10, 0.0f, false, "underpriced"},
        {"a fee of 1 is never too expensive", 1, 0, 0.0f, false, "normalpriced"},
        {"a fee of 2 may be", 2, 0, 0.0f, true, "overpriced"},
        {"the visitor's scale doubles the maximum", 6, 10, 2.0f, false, "normalpriced"},
    };
    for (const Case& entry : cases)
    {
        SCOPED_TRACE(entry.name);
        GameObjectPtr visitor = MakeVisitor(L"Ann", 100, 0.5f);
        // The attribute is added only for rows that have a scale, so the others test a visitor
        // without it and not one whose scale is 0.
        if (entry.maxFeeScale > 0.0f)
        {
            visitor->AddFloat("maxfeescale", entry.maxFeeScale);
        }
        // A new facility for each row, because a label already in its book would not be written
        // again.
        GameObjectPtr facility = MakeFacility(entry.fee, entry.maxFee);
        // Judged twice: first without the guest book, which must leave no label, then with it. The
        // verdict has to be the same both times.
        EXPECT_EQ(ECOSIM()->RateFee(visitor, facility, false), entry.tooExpensive);
        EXPECT_TRUE(Labels(facility).empty()); // no guest book asked for
        EXPECT_EQ(ECOSIM()->RateFee(visitor, facility, true), entry.tooExpensive);
        EXPECT_EQ(Labels(facility), std::vector<std::string>{entry.label});
    }

    // Without a satisfaction of its own the visitor goes by the park's average.
    STATISTIC()->m_visitorSatisfaction = 0.5f;
    // Bea has a satisfaction of 0, while the other visitor has none at all. Only the missing one
    // is replaced by the park's 0.5, so a fee of 5 is fair to that visitor and too expensive for
    // Bea, whose limit is 0.
    GameObjectPtr visitor = MakeVisitor(L"Bea", 100, 0.0f);
    GameObjectPtr unhappy = MakeObject(L"visitor");
    EXPECT_TRUE(ECOSIM()->RateFee(unhappy, MakeFacility(6, 10), false));
    EXPECT_FALSE(ECOSIM()->RateFee(unhappy, MakeFacility(5, 10), false));
    EXPECT_TRUE(ECOSIM()->RateFee(visitor, MakeFacility(5, 10), false)); // its own 0 counts
    // No visitor, no complaint: a null pointer gets false even for a fee that contentment 0.5
    // would refuse.
    EXPECT_FALSE(ECOSIM()->RateFee(GameObjectPtr(), MakeFacility(6, 10), false));
}

TEST_F(FeeVerdictsTest, GuestBookLabelsAreWrittenOnce)
{
    // Two visitors find the fee too high: the book keeps one "overpriced", the first author's.
    GameObjectPtr facility = MakeFacility(6, 10);
    GameObjectPtr ann = MakeVisitor(L"Ann", 100, 0.5f);
    // The level is copied into the entry and also serves as the visitor's class when a better
    // facility is judged below.
    ann->AddULong("attractivenesslevel", 3);
    ECOSIM()->RateFee(ann, facility, true);
    // Bea reaches the same verdict, 6 above 5, but the label is already in the facility's book.
    ECOSIM()->RateFee(MakeVisitor(L"Bea", 100, 0.5f), facility, true);
    ASSERT_EQ(blog.size(), 1u);
    EXPECT_EQ(blog[0].label, "overpriced");
    EXPECT_EQ(blog[0].author, L"Ann");
    EXPECT_FLOAT_EQ(blog[0].satisfaction, 0.5f);
    EXPECT_EQ(blog[0].level, 3);

    // A facility better than the visitor's class may be dear without complaint; a fair fee is
    // still noted.
    stars = 4.0f;
    // Four stars against Ann's level 3: the fee of 6 is still above her limit of 5, yet it leaves
    // no entry.
    GameObjectPtr grand = MakeFacility(6, 10);
    ECOSIM()->RateFee(ann, grand, true);
    EXPECT_TRUE(Labels(grand).empty());
    *grand->LongAt(FEE) = 5;
    ECOSIM()->RateFee(ann, grand, true);
    EXPECT_EQ(Labels(grand), std::vector<std::string>{"normalpriced"});

    // Item prices: one entry per item name, only from visitors of the item's class.
    blog.clear();
    // The last value is the class of the item. The burger's 1 matches Cara's level, the cola's 2
    // does not.
    AddType("item\\burger", L"burger", 10, 4, 1.0f);
    AddType("item\\cola", L"cola", 10, 2, 2.0f);
    // The burger stands here twice under one name, so its second verdict must not add another
    // entry.
    GameObjectPtr shop = MakeShop({"item\\burger", "item\\cola", "item\\burger"}, {9, 9, 9});
    GameObjectPtr cara = MakeVisitor(L"Cara", 100, 0.5f); // level 1 when missing
    for (int i = 0; i < 3; ++i)
    {
        // All three prices are too expensive, 9 against 10 x 0.5 = 5, the cola's too. Class and
        // repetition only decide about the entry, not about the verdict.
        EXPECT_TRUE(ECOSIM()->RateItemPrices(cara, shop, i, true)) << i;
    }
    ASSERT_EQ(blog.size(), 1u);
    EXPECT_EQ(blog[0].label, "overpriceditem");
    EXPECT_EQ(blog[0].substitution, L"burger"); // no language tables: the label stands for its text
    EXPECT_EQ(blog[0].author, L"Cara");

    // Entrance: its own labels with satisfaction 0.
    blog.clear();
    // A new entrance with an empty book and a fee of 1, which is accepted at any draw.
    GameObjectPtr entrance = MakeFacility(1, 40);
    entrance->AddLong("maxvisitor", 100);
    std::int32_t accepted = 0;
    ECOSIM()->RateEntranceFee(ann, entrance, true, accepted);
    // The second call reaches the same verdict and must add nothing. The entry carries
    // satisfaction 0 although Ann has 0.5.
    ECOSIM()->RateEntranceFee(ann, entrance, true, accepted);
    ASSERT_EQ(blog.size(), 1u);
    EXPECT_EQ(blog[0].label, "normalpricedentrance");
    EXPECT_FLOAT_EQ(blog[0].satisfaction, 0.0f);
    EXPECT_EQ(blog[0].level, 3);
}

// A single item at or below the limit makes the shop fair, wherever it stands in the list: {6, 5}
// passes because 5 is not above 5.
TEST_F(FeeVerdictsTest, AShopIsTooExpensiveOnlyWhenEveryItemIs)
{
    AddType("item\\burger", L"burger", 10, 4);
    AddType("item\\cola", L"cola", 10, 2);
    struct Case
    {
        const char* name;
        std::vector<std::int32_t> prices;
        bool tooExpensive;
        bool usable;
    };
    // Contentment 0.5 and "maxfee" 10: above 5 is too expensive.
    const Case cases[] = {
        {"every item too expensive", {6, 8}, true, false},
        {"one fair item", {6, 5}, false, true},
        {"the fair item is the first", {5, 9}, false, true},
    };
    for (const Case& entry : cases)
    {
        SCOPED_TRACE(entry.name);
        // Prices belong to the items by index.
        GameObjectPtr shop = MakeShop({"item\\burger", "item\\cola"}, entry.prices);
        GameObjectPtr visitor = MakeVisitor(L"Ann", 100, 0.5f);
        EXPECT_EQ(ECOSIM()->RateFee(visitor, shop, false), entry.tooExpensive);
        // Ann has 100 to spend, more than any price here, so it is the verdict on the prices that
        // decides whether she can use the shop.
        EXPECT_EQ(ECOSIM()->CanVisitorUse(visitor, shop, false, 0), entry.usable);
    }
    // A shop with items of no registered type cannot be judged on price at all.
    GameObjectPtr unknown = MakeShop({"item\\nothing"}, {100});
    // Even a price of 100 is not called too expensive, because there is no maximum to hold it
    // against.
    EXPECT_FALSE(ECOSIM()->RateFee(MakeVisitor(L"Ann", 100, 0.5f), unknown, false));
}

// The accepted fee is the maximum times draw / capacity, held between 1 and the maximum: 40 x 13 /
// 26 = 20, while 13 / 1 counts as 1 and gives 40. The visitor's scale changes only the verdict and
// not the reported fee: 40 x 0.25 = 10 refuses 11, yet accepted stays 40.
TEST_F(FeeVerdictsTest, EntranceFeeFollowsTheParksDraw)
{
    struct Case
    {
        const char* name;
        std::uint32_t animals;
        std::uint32_t visitors;
        std::int32_t capacity;
        std::int32_t fee;
        float maxFeeScale; // 0: none
        std::int32_t accepted;
        bool tooExpensive;
    };
    // Animal satisfaction 0.5, visitor satisfaction 0.6, MAXFEE 40: 10 animals and 20 visitors
    // draw 1 + 12 = 13.
    const Case cases[] = {
        {"half full accepts half the maximum", 10, 20, 26, 20, 0.0f, 20, false},
        {"above the accepted fee", 10, 20, 26, 21, 0.0f, 20, true},
        {"a full park accepts the maximum", 10, 20, 13, 40, 0.0f, 40, false},
        {"the draw never goes beyond full", 10, 20, 1, 41, 0.0f, 40, true},
        {"the visitor's own tolerance", 10, 20, 13, 11, 0.25f, 40, true},
        {"an empty park still accepts 1", 0, 0, 26, 1, 0.0f, 1, false},
        {"an empty park refuses 2", 0, 0, 26, 2, 0.0f, 1, true},
        {"no capacity with a draw counts as full", 10, 20, 0, 40, 0.0f, 40, false},
        {"no capacity and no draw", 0, 0, 0, 2, 0.0f, 1, true},
    };
    Statistic* park = STATISTIC();
    park->m_animalSatisfaction = 0.5f;
    park->m_visitorSatisfaction = 0.6f;
    for (const Case& entry : cases)
    {
        SCOPED_TRACE(entry.name);
        // The park's counts are shared by all rows, so each row sets both, also where they are 0.
        park->m_animals = entry.animals;
        park->m_visitors = entry.visitors;
        GameObjectPtr entrance = MakeFacility(entry.fee, 40);
        entrance->AddLong("maxvisitor", entry.capacity);
        // A visitor without money but fully content, so that neither lack of money nor low
        // contentment is mixed into the park's draw.
        GameObjectPtr visitor = MakeVisitor(L"Ann", 0, 1.0f);
        if (entry.maxFeeScale > 0.0f)
        {
            visitor->AddFloat("maxfeescale", entry.maxFeeScale);
        }
        // No row expects -1, so a call that left the value unwritten would fail.
        std::int32_t accepted = -1;
        EXPECT_EQ(ECOSIM()->RateEntranceFee(visitor, entrance, false, accepted), entry.tooExpensive);
        EXPECT_EQ(accepted, entry.accepted);
        // The visitor's money does not matter at the entrance.
        EXPECT_EQ(ECOSIM()->CanPayEntrance(visitor, entrance, false, accepted), !entry.tooExpensive);
    }
}

TEST_F(FeeVerdictsTest, EntranceAdmissionAndBooking)
{
    // Only 3 in hand against a fee of 15: admission must not depend on the visitor's money.
    GameObjectPtr visitor = MakeVisitor(L"Ann", 3, 1.0f);
    GameObjectPtr entrance = MakeFacility(15, 40);
    // No capacity, but the one content visitor set below gives a draw, so the park counts as full
    // and accepts up to 40.
    entrance->AddLong("maxvisitor", 0);
    STATISTIC()->m_visitors = 1;
    STATISTIC()->m_visitorSatisfaction = 1.0f;
    std::int32_t accepted = 0;
    EXPECT_TRUE(ECOSIM()->CanPayEntrance(visitor, entrance, false, accepted));
    *entrance->BoolAt(OPEN) = false;
    // A closed entrance refuses although the fee is as acceptable as before.
    EXPECT_FALSE(ECOSIM()->CanPayEntrance(visitor, entrance, false, accepted));
    *entrance->BoolAt(OPEN) = true;
    // With the entrance open again, the blocked account alone must be enough to refuse. It is
    // released before the booking below.
    ECOSIM()->SetAccountBlocked("entrancefee", true);
    EXPECT_FALSE(ECOSIM()->CanPayEntrance(visitor, entrance, false, accepted));
    ECOSIM()->SetAccountBlocked("entrancefee", false);

    const std::int64_t deposit = ECOSIM()->GetDeposit();
    // The fee goes to the deposit and to the entrance's own income, but nothing is taken from the
    // visitor, who still has 3.
    ECOSIM()->BookEntranceFee(visitor, entrance);
    EXPECT_EQ(ECOSIM()->GetDeposit(), deposit + 15);
    EXPECT_EQ(*entrance->LongAt(INCOME), 15);
    EXPECT_EQ(*visitor->LongAt(MONEY), 3);
}

// The result says whether the visitor could judge at all, which takes the need and a level, except
// for garbage. A poor ride still gives true. An entry is left only below the level and where more
// is possible: 2.75 is under 3 and under 4, while 2 of at most 2 leaves none.
TEST_F(FeeVerdictsTest, AttractivenessVerdicts)
{
    const std::int32_t eat = 36;
    struct Case
    {
        const char* name;
        std::int32_t need;
        bool hasNeed;
        bool hasLevel;
        float now;
        float most;
        bool result;
        bool entry;
    };
    // Level 3 where present.
    const Case cases[] = {
        {"below the level, more possible", eat, true, true, 2.75f, 4.0f, true, true},
        {"below the level, nothing more possible", eat, true, true, 2.0f, 2.0f, true, false},
        {"at the level", eat, true, true, 3.0f, 5.0f, true, false},
        {"the visitor lacks the need", eat, false, true, 1.0f, 5.0f, false, false},
        {"garbage is always fine", 51, true, false, 0.0f, 5.0f, true, false},
        {"no level", eat, true, false, 1.0f, 5.0f, false, false},
    };
    for (const Case& entry : cases)
    {
        SCOPED_TRACE(entry.name);
        // The entries are shared by all rows, so they are cleared before the count below is
        // checked.
        blog.clear();
        needStars = entry.now;
        maxNeedStars = entry.most;
        GameObjectPtr visitor = MakeObject(L"visitor");
        visitor->AddWString("objectname", L"Ann");
        if (entry.hasNeed)
        {
            // The key name is built from the need's code, so a row can leave the need out without
            // spelling the key.
            visitor->AddFloat(NeedCodes::MakeKeyName("need", entry.need).c_str(), 0.5f);
        }
        if (entry.hasLevel)
        {
            visitor->AddULong("attractivenesslevel", 3);
        }
        GameObjectPtr ride = MakeObject(L"ride");
        ride->AddBool("service", true);
        ride->AddFloat("attractiveness", 1.0f);
        ride->AddBool("blog", true);
        // The ride gets an empty label list, so no earlier label can hold back an entry.
        ride->AddStringList("blogtextlabellist", {});
        EXPECT_EQ(ECOSIM()->RateAttractiveness(visitor, ride, true, entry.need), entry.result);
        // Stops the test on a wrong count, because the first entry is read right after.
        ASSERT_EQ(blog.size(), entry.entry ? 1u : 0u);
        if (entry.entry)
        {
            // Only the first row leaves an entry, and its need is eat, so the label can be built
            // from that code.
            EXPECT_EQ(blog[0].label, "attractiveness_" + NeedCodes::GetName(eat));
            EXPECT_FLOAT_EQ(blog[0].satisfaction, 1.0f); // none of its own
            EXPECT_EQ(blog[0].level, 3);
        }
    }
}
} // namespace
