// The bundled seats: the show hall's rows of mount nodes with their waiting list, the bench of two
// single seats and the ride station's waiting places, and the speeds at which seated guests get
// their fill; the keys boarding reads from the data are typed, what it counts at run time is not.
#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/GameObject/NeedCodes.h"
#include "base/data/DataImpl.h"
#include "game/economy/Inventory.h"

#include "tests/support/BundledSchemaFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace
{
class VisitorSeatsBundledTest : public BundledSchemaFixture
{
};

TEST_F(VisitorSeatsBundledTest, TheShowHallAndTheBenchCarryTheirSeats)
{
    DataImpl* store = DATA();
    const std::vector<std::pair<std::string, std::string>> typed = {
        {"mountnodenamelist", "string_vector"},
        {"animmounted", "ulong"},
        {"entertainment", "bool"},
        {"offerwatch", "float"},
        {"mountable", "bool"},
        {"maxinteractorcount", "long"},
        {"parentnodename", "string"},
        {"defaultattachmentlist", "string_vector"},
    };
    for (const auto& [key, type] : typed)
    {
        EXPECT_EQ(store->GetParameterType(key), type) << key;
    }
    for (const char* state : {"mountnodecountlist", "waitlist", "interactorcount", "interactornodename"})
    {
        EXPECT_FALSE(store->HasParameterType(state)) << state;
    }

    // Six seats in three rows, all free, and a waiting list in the order guests sit down.
    const GameObjectPtr hall(new GameObject(L"showhall", L"building"));
    EXPECT_TRUE(hall->TestBool(BUILDING));
    ASSERT_TRUE(hall->HasStringList(MOUNTNODENAMELIST));
    EXPECT_EQ(hall->StringListAt(MOUNTNODENAMELIST)->size(), 6u);
    ASSERT_TRUE(hall->HasLongList(MOUNTNODECOUNTLIST));
    EXPECT_EQ(*hall->LongListAt(MOUNTNODECOUNTLIST), std::vector<std::int32_t>(6, 0));
    ASSERT_TRUE(hall->HasULongList(WAITLIST));
    EXPECT_TRUE(hall->ULongListAt(WAITLIST)->empty());
    EXPECT_EQ(*hall->ULongAt(ANIMMOUNTED), 129u);
    EXPECT_GT(*hall->FloatAt(NeedCodes::GetKey(NeedKey::Offer, 40)), 0.0f);

    // The bench is made with two single seats, one guest each, at nodes of their own.
    const GameObjectPtr bench(new GameObject(L"seatbench", L"decoration"));
    ASSERT_TRUE(bench->HasStringList(DEFAULTATTACHMENTLIST));
    EXPECT_EQ(*bench->StringListAt(DEFAULTATTACHMENTLIST),
              (std::vector<std::string>{"decoration\\benchseat", "decoration\\benchseatright"}));
    std::vector<std::string> nodes;
    for (const wchar_t* name : {L"benchseat", L"benchseatright"})
    {
        const GameObjectPtr seat(new GameObject(name, L"decoration"));
        EXPECT_TRUE(seat->TestBool(MOUNTABLE));
        EXPECT_FALSE(seat->TestBool(VEHICLE));
        ASSERT_TRUE(seat->HasLong(INTERACTORCOUNT));
        EXPECT_EQ(*seat->LongAt(INTERACTORCOUNT), 0);
        EXPECT_EQ(*seat->LongAt(MAXINTERACTORCOUNT), 1);
        EXPECT_EQ(*seat->ULongAt(ANIMMOUNTED), 129u);
        EXPECT_GT(*seat->FloatAt(NeedCodes::GetKey(NeedKey::Offer, 38)), 0.0f);
        nodes.push_back(*seat->StringAt(PARENTNODENAME));
    }
    EXPECT_NE(nodes[0], nodes[1]);
}

TEST_F(VisitorSeatsBundledTest, TheRideStationQueuesOnWaitingPlacesAndSeatedVisitorsGetTheirFill)
{
    DataImpl* store = DATA();
    for (const auto& [key, type] : std::vector<std::pair<std::string, std::string>>{{"ride", "bool"},
                                                                                    {"offerride", "float"},
                                                                                    {"speedride", "float"},
                                                                                    {"speedwatch", "float"},
                                                                                    {"speedrelax", "float"}})
    {
        EXPECT_EQ(store->GetParameterType(key), type) << key;
    }
    // A ride's building: four waiting places in a line, all free, where guests sit and wait, and
    // the waiting list that orders them for the car.
    const GameObjectPtr station(new GameObject(L"ridestation", L"building"));
    EXPECT_TRUE(station->TestBool(BUILDING));
    EXPECT_TRUE(station->TestBool(RIDE));
    EXPECT_GT(*station->FloatAt(NeedCodes::GetKey(NeedKey::Offer, 39)), 0.0f);
    EXPECT_EQ(*station->LongListAt(MOUNTNODECOUNTLIST), std::vector<std::int32_t>(4, 0));
    EXPECT_EQ(station->StringListAt(MOUNTNODENAMELIST)->size(), 4u);
    ASSERT_TRUE(station->HasULongList(WAITLIST));
    EXPECT_TRUE(station->ULongListAt(WAITLIST)->empty());
    EXPECT_EQ(*station->ULongAt(ANIMMOUNTED), 129u);

    // Watching, riding and resting on a seat raise the guest's satisfaction: without a speed for
    // the need it would sit or ride on for good.
    std::uint32_t id = 1;
    for (const wchar_t* kind : {L"adult", L"child"})
    {
        GameObjectPtr visitor;
        ASSERT_TRUE(GAMEOBJECTMANAGER()->CreateObject(visitor, kind, L"visitor", id++)) << kind;
        for (NeedCode need : {NeedCode{38}, NeedCode{39}, NeedCode{40}})
        {
            ASSERT_TRUE(visitor->HasFloat(NeedCodes::GetKey(NeedKey::Sat, need))) << need;
            const KeyId speed = NeedCodes::GetKey(NeedKey::Speed, need);
            ASSERT_TRUE(visitor->HasFloat(speed)) << need;
            EXPECT_GT(*visitor->FloatAt(speed), 0.0f) << need;
        }
    }
}

TEST_F(VisitorSeatsBundledTest, EveryVisitorCanHoldWhatTheShopsSellToEatDrinkOrRead)
{
    // What a sitter consumes is the item in its right grip: each bundled visitor has that slot,
    // and each item sold at a food stand or shop that serves eat, drink, sweetie or info fills it.
    std::uint32_t id = 1;
    std::vector<GameObjectPtr> visitors;
    for (const wchar_t* kind : {L"adult", L"child", L"rioter"})
    {
        GameObjectPtr visitor;
        ASSERT_TRUE(GAMEOBJECTMANAGER()->CreateObject(visitor, kind, L"visitor", id++)) << kind;
        ASSERT_TRUE(Inventory::HasSlot(visitor->GetId(), "rightgrip")) << kind;
        visitors.push_back(visitor);
    }
    std::size_t consumables = 0;
    for (const wchar_t* name : {L"kiosk", L"snackbar", L"giftshop"})
    {
        const GameObjectPtr shop(new GameObject(name, L"building"));
        ASSERT_TRUE(shop->HasStringList(PROVIDEITEMLIST));
        for (const std::string& path : *shop->StringListAt(PROVIDEITEMLIST))
        {
            const std::string itemName = path.substr(path.find('\\') + 1);
            GameObjectPtr item;
            ASSERT_TRUE(
                GAMEOBJECTMANAGER()->CreateObject(item, std::wstring(itemName.begin(), itemName.end()), L"item", id++))
                << path;
            bool consumed = false;
            for (NeedCode need : {36, 37, 52, 68})
            {
                consumed = consumed || item->HasFloat(NeedCodes::GetKey(NeedKey::Offer, need));
            }
            if (!consumed)
            {
                continue;
            }
            ++consumables;
            const std::vector<std::string>* slots =
                item->HasStringList(PARENTSLOTLIST) ? item->StringListAt(PARENTSLOTLIST) : nullptr;
            EXPECT_TRUE(slots && *slots == std::vector<std::string>{"rightgrip"}) << path;
            for (const GameObjectPtr& visitor : visitors)
            {
                EXPECT_TRUE(Inventory::CanEquipOn(visitor->GetId(), item->GetId())) << path;
            }
        }
    }
    EXPECT_GT(consumables, 0u);
}
} // namespace
