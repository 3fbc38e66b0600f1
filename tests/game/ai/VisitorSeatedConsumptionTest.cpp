// The item in a visitor's hand runs out as the visitor consumes it, whether it stands or sits on a
// bench or in a show hall: the seat is not what is drunk, and a used-up cup then goes to a waste
// container or is dropped outdoors, and into the hall's own bin indoors.
#include "VisitorFixture.h"

#include "base/GameObject/GameObjectManager.h"
#include "game/ai/NavigationController.h"

#include <cstdint>
#include <string>
#include <vector>

namespace visitor_seated_consumption_test
{
using Nav = NavigationController;

constexpr NeedCode kDrink = 37;
constexpr NeedCode kGarbage = 51;
constexpr NeedCode kEntertainment = 405;
constexpr NeedCode kInfo = 52;
constexpr AnimCode kSit = 129;
constexpr AnimCode kDrinkAnim = 203;
constexpr AnimCode kSeatDrink = 236;
constexpr AnimCode kSeatRead = 234;
constexpr std::uint32_t kCola = 40;
constexpr std::uint32_t kLeaflet = 41;
constexpr std::uint32_t kBin = 60;

enum class Place
{
    Standing,
    Bench,
    ShowHall
};

class VisitorSeatedConsumptionTest : public VisitorFixture
{
protected:
    // A thirsty visitor whose garbage patience has run out, holding a fresh cola, with a waste
    // container in reach.
    GameObjectPtr Drinker(std::int32_t state, float thirst)
    {
        GameObjectPtr visitor = Visitor(1, state, {{kDrink, thirst}, {kGarbage, 0.0f}});
        visitor->AddVec3("movesit", Vec3f());
        HeldItem(visitor, kCola, kDrink, 0.0f);
        GameObjectPtr bin = Offering(kBin, kGarbage, 1.0f, 300.0f, 400.0f);
        bin->AddBool("wastecontainer", true);
        bin->AddFloat("decay", 1.0f);
        visitor->AddULongList(NeedKeyName("list", kGarbage).c_str(), {kBin});
        visitor->AddFloatList(NeedKeyName("list", kGarbage).append("value").c_str(), {1.0f});
        visitor->AddULong(NeedKeyName("list", kGarbage).append("pos").c_str(), 0);
        return visitor;
    }
    // A place to sit with one taken seat, itself worn and offering drink, so that wearing the
    // place instead of the cup shows.
    GameObjectPtr SeatPlace(std::uint32_t id, bool hall)
    {
        GameObjectPtr place = Offering(id, kDrink, 1.0f);
        place->AddFloat("decay", 0.3f);
        place->AddULong("animmounted", kSit);
        place->AddLongList("mountnodecountlist", {1});
        place->AddStringList("mountnodenamelist", {"seat0"});
        place->AddLong("interactorcount", 1);
        if (hall)
        {
            place->AddBool("building", true);
            place->AddFloat(NeedKeyName("offer", kEntertainment).c_str(), 1.0f);
        }
        return place;
    }
};

TEST_F(VisitorSeatedConsumptionTest, ASeatedVisitorUsesUpItsColaAsAStandingOneDoes)
{
    struct Case
    {
        const char* name;
        Place place;
        // Outdoors the used cup stays in hand until thrown away; indoors the hall takes it.
        bool cupKept;
    };
    const Case cases[] = {
        {"standing", Place::Standing, true},
        {"on a bench", Place::Bench, true},
        {"in a show hall", Place::ShowHall, false},
    };
    for (const Case& c : cases)
    {
        const bool hall = c.place == Place::ShowHall;
        GameObjectPtr visitor = Drinker(hall ? 3 : 2, 0.2f);
        GameObjectPtr place;
        if (c.place == Place::Standing)
        {
            ASSERT_TRUE(controller.UseCarriedItem(visitor)) << c.name;
            EXPECT_EQ(Nav::GetTargetAnim(visitor), kDrinkAnim) << c.name;
        }
        else
        {
            place = SeatPlace(30, hall);
            *visitor->BoolAt(INDOOR) = hall;
            Nav::PlayAnimationNow(visitor, place, -1, "seat0", kSit);
            bool keepOn = true;
            if (hall)
            {
                ASSERT_TRUE(controller.UpdateSeatedVisitor(keepOn, visitor, place)) << c.name;
            }
            else
            {
                ASSERT_TRUE(controller.UpdateMountedVisitor(visitor, place, keepOn)) << c.name;
            }
            EXPECT_EQ(Nav::GetTargetAnim(visitor), kSeatDrink) << c.name;
        }

        // Four sips of a quarter of the cup's offer each.
        for (int sip = 0; sip < 4; ++sip)
        {
            controller.UpdateSkillProgress(visitor, kDrink, 0.25f);
        }
        GameObjectPtr cola = GAMEOBJECTMANAGER()->ObjectOrNull(kCola);
        ASSERT_TRUE(cola) << c.name;
        EXPECT_FLOAT_EQ(*cola->FloatAt(DECAY), 1.0f) << c.name;
        if (place)
        {
            EXPECT_FLOAT_EQ(*place->FloatAt(DECAY), 0.3f) << c.name;
        }

        // The next decision on the seat: nothing left to drink.
        bool keepOn = true;
        if (c.place == Place::Bench)
        {
            EXPECT_FALSE(controller.UpdateMountedVisitor(visitor, place, keepOn)) << c.name;
            EXPECT_EQ(*place->LongAt(INTERACTORCOUNT), 0) << c.name;
        }
        else if (hall)
        {
            EXPECT_TRUE(controller.UpdateSeatedVisitor(keepOn, visitor, place)) << c.name;
            EXPECT_TRUE(keepOn) << c.name;
        }
        EXPECT_EQ(GAMEOBJECTMANAGER()->ObjectOrNull(kCola) != nullptr, c.cupKept) << c.name;
        EXPECT_EQ(visitor->ULongListAt(INVENTORYLIST)->size(), c.cupKept ? 1u : 0u) << c.name;

        // Out in the park on its feet (the navigation has played the stand-up), a used cup still in
        // hand goes to the waste container, or is dropped once patience is out.
        *visitor->BoolAt(INDOOR) = false;
        *visitor->AnimCodeAt(ANIMATION) = kAnimStand;
        EXPECT_EQ(controller.SeekWasteContainer(visitor), c.cupKept) << c.name;
        if (c.cupKept)
        {
            EXPECT_EQ(*visitor->ULongAt(INTERACTORID), kBin) << c.name;
        }
        EXPECT_EQ(controller.DropUsedGarbage(visitor), c.cupKept) << c.name;
        GAMEOBJECTMANAGER()->Clear();
    }
}

TEST_F(VisitorSeatedConsumptionTest, AVisitorThatIsNoLongerThirstyDoesNotSipOnForever)
{
    for (const bool hall : {false, true})
    {
        GameObjectPtr visitor = Drinker(hall ? 3 : 2, 1.0f);
        GameObjectPtr place = SeatPlace(30, hall);
        *visitor->BoolAt(INDOOR) = hall;
        Nav::PlayAnimationNow(visitor, place, -1, "seat0", kSit);
        bool keepOn = true;
        if (hall)
        {
            // The hall's visitor waits on for the show with the cup used up.
            EXPECT_TRUE(controller.UpdateSeatedVisitor(keepOn, visitor, place));
            EXPECT_TRUE(keepOn);
        }
        else
        {
            // The bench's visitor gets up.
            EXPECT_FALSE(controller.UpdateMountedVisitor(visitor, place, keepOn));
        }
        EXPECT_NE(Nav::GetTargetAnim(visitor), kSeatDrink) << hall;
        EXPECT_FLOAT_EQ(*GAMEOBJECTMANAGER()->ObjectOrNull(kCola)->FloatAt(DECAY), 1.0f) << hall;
        GAMEOBJECTMANAGER()->Clear();
    }
}

TEST_F(VisitorSeatedConsumptionTest, AHandItemThatDoesNotServeTheNeedIsNeitherUsedUpNorWorn)
{
    for (const bool hall : {false, true})
    {
        // Its thirst is quenched, but the leaflet it holds serves reading, not drinking.
        GameObjectPtr visitor = Visitor(1, hall ? 3 : 2, {{kDrink, 1.0f}, {kInfo, 0.2f}});
        visitor->AddVec3("movesit", Vec3f());
        GameObjectPtr leaflet = HeldItem(visitor, kLeaflet, kInfo, 0.0f);
        GameObjectPtr place = SeatPlace(30, hall);
        *visitor->BoolAt(INDOOR) = hall;
        Nav::PlayAnimationNow(visitor, place, -1, "seat0", kSit);
        bool keepOn = true;
        if (hall)
        {
            ASSERT_TRUE(controller.UpdateSeatedVisitor(keepOn, visitor, place)) << hall;
        }
        else
        {
            ASSERT_TRUE(controller.UpdateMountedVisitor(visitor, place, keepOn)) << hall;
        }
        EXPECT_EQ(Nav::GetTargetAnim(visitor), kSeatRead) << hall;
        EXPECT_FLOAT_EQ(*leaflet->FloatAt(DECAY), 0.0f) << hall;

        // A drink served while seated is the place's, not the leaflet's.
        controller.UpdateSkillProgress(visitor, kDrink, 0.25f);
        EXPECT_GT(*place->FloatAt(DECAY), 0.3f) << hall;
        EXPECT_FLOAT_EQ(*leaflet->FloatAt(DECAY), 0.0f) << hall;
        GAMEOBJECTMANAGER()->Clear();
    }
}
} // namespace visitor_seated_consumption_test
