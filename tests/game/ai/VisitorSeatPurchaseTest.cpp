// Buying where a visitor sits: a seat at a kiosk is taken for what is bought there although the
// kiosk offers nothing to watch or ride, and a waiting visitor with empty hands buys at its station
// and drinks what it bought.
#include "ShopFixture.h"
#include "VisitorFixture.h"

#include "base/GameObject/GameObjectManager.h"
#include "base/ai/AIWeatherSystemImpl.h"
#include "base/utils/MTRand.h"
#include "game/ai/AppAI.h"
#include "game/ai/AppAIHooks.h"
#include "game/ai/NavigationController.h"
#include "game/economy/EcoSimImpl.h"
#include "game/economy/EconomyHooks.h"

#include <cstdint>
#include <string>
#include <vector>

namespace visitor_seat_purchase_test
{
using Nav = NavigationController;

constexpr NeedCode kDrink = 37;
constexpr NeedCode kRide = 39;
constexpr AnimCode kSit = 129;
constexpr AnimCode kSeatDrink = 236;

class VisitorSeatPurchaseTest : public VisitorFixture
{
protected:
    void SetUp() override
    {
        VisitorFixture::SetUp();
        WriteData("datatypes.ini", "maxfee = long\nprice = long\nattractiveness = float\nofferdrink = float\n"
                                   "parentnodename = string\nparentslotlist = string_vector\n");
        WriteData("item/cola.ini",
                  "maxfee = 10\nprice = 1\nparentnodename = righthand\nparentslotlist = rightgrip\nattractiveness = 1\n"
                  "offerdrink = 1\n");
        StartStore();
        InstallShopEconomy(1420);
    }
    void TearDown() override
    {
        EconomyHooks::Reset();
        VisitorFixture::TearDown();
    }

    // A kiosk selling cola at 2, with places of the counts and names where guests sit down.
    GameObjectPtr Kiosk(std::uint32_t id, NeedCode offered, const std::vector<std::int32_t>& counts,
                        const std::vector<std::string>& names)
    {
        GameObjectPtr kiosk = Offering(id, offered, 1.0f);
        AddShopItems(kiosk, {"item\\cola"}, 2, {true});
        kiosk->AddLongList("mountnodecountlist", counts);
        kiosk->AddStringList("mountnodenamelist", names);
        kiosk->AddULong("animmounted", kSit);
        return kiosk;
    }
    // A thirsty visitor with 50 to spend and a right hand to hold what it buys, whose type sits.
    GameObjectPtr Thirsty(std::uint32_t id, std::int32_t state)
    {
        GameObjectPtr visitor = Visitor(id, state, {{kDrink, 0.1f}, {kRide, 0.5f}});
        visitor->AddLong("money", 50);
        visitor->AddFloat("satisfaction", 1.0f);
        visitor->AddStringList("slotlist", {"rightgrip"});
        visitor->AddVec3("movesit", Vec3f());
        if (!visitor->HasULongList(CHILDIDLIST))
        {
            visitor->AddULongList("childidlist", {});
        }
        return visitor;
    }
};

TEST_F(VisitorSeatPurchaseTest, AVisitorSitsDownAtAKioskForWhatItBuysThere)
{
    GameObjectPtr kiosk = Kiosk(500, kDrink, {1, 0}, {"a", "b"});
    GameObjectPtr visitor = Thirsty(1, 3);
    ASSERT_TRUE(controller.TryEnterRide(visitor, kiosk, true));
    EXPECT_EQ(*kiosk->LongListAt(MOUNTNODECOUNTLIST), (std::vector<std::int32_t>{1, 1}));
    EXPECT_EQ(*visitor->StringAt(INTERACTORNODENAME), "b");
    EXPECT_EQ(*visitor->LongAt(MONEY), 48);
    ASSERT_EQ(visitor->ULongListAt(INVENTORYLIST)->size(), 1u);

    // Nothing left to buy with empty pockets, and a drink is nothing to sit down for: no seat.
    GameObjectPtr broke = Thirsty(2, 3);
    *broke->LongAt(MONEY) = 0;
    *kiosk->LongListAt(MOUNTNODECOUNTLIST) = {0, 0};
    EXPECT_FALSE(controller.TryEnterRide(broke, kiosk, true));
    EXPECT_EQ(*kiosk->LongListAt(MOUNTNODECOUNTLIST), (std::vector<std::int32_t>{0, 0}));
}

TEST_F(VisitorSeatPurchaseTest, AWaitingVisitorWithEmptyHandsBuysAtItsStationAndDrinks)
{
    GameObjectPtr station = Kiosk(500, kRide, {1}, {"wait0"});
    station->AddBool("building", true);
    GameObjectPtr visitor = Thirsty(1, 3);
    Nav::PlayAnimationNow(visitor, station, -1, "wait0", kSit);
    bool keepWaiting = true;
    EXPECT_TRUE(controller.UpdateSeatedVisitor(keepWaiting, visitor, station));
    EXPECT_FALSE(keepWaiting);
    EXPECT_EQ(Nav::GetTargetAnim(visitor), kSeatDrink);
    EXPECT_EQ(*visitor->LongAt(MONEY), 48);
}
} // namespace visitor_seat_purchase_test
