// The bundled things visitors use and leave: their design keys are typed while what the visitors
// change is not, the toilet block, the bush and the waste bin serve as the visitor controller
// judges them, and every carried item leaves litter of a type that exists.
#include "base/GameObject/AnimCodes.h"
#include "base/GameObject/FindValue.h"
#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/GameObject/NeedCodes.h"
#include "base/data/DataImpl.h"
#include "game/ai/VisitorAIController.h"
#include "game/ai/VisitorHandItem.h"
#include "game/economy/Inventory.h"

#include "tests/support/BundledSchemaFixture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cwchar>
#include <string>
#include <utility>
#include <vector>

namespace visitor_needs_bundled_test
{
constexpr NeedCode kBundledToilet = 35;
constexpr NeedCode kBundledGarbage = 51;

class VisitorNeedsBundledTest : public BundledSchemaFixture
{
protected:
    static GameObjectPtr Place(const wchar_t* name, const wchar_t* folder, float x)
    {
        GameObjectPtr object;
        GAMEOBJECTMANAGER()->CreateObject(object, name, folder, 0);
        *object->BoolAt(ACTIVE) = true;
        *object->Vec3At(TRANSLATION) = Vec3f(x, 0.0f, 0.0f);
        return object;
    }
    static float& Satisfaction(const GameObjectPtr& visitor, NeedCode need)
    {
        const KeyId key = NeedCodes::GetKey(NeedKey::Sat, need);
        if (!visitor->HasFloat(key))
        {
            visitor->AddFloat(NeedCodes::MakeKeyName("sat", need).c_str(), 1.0f);
        }
        return *visitor->FloatAt(key);
    }
};

TEST_F(VisitorNeedsBundledTest, DesignKeysAreTypedAndWhatVisitorsChangeIsNot)
{
    DataImpl* store = DATA();
    const std::vector<std::pair<std::string, std::string>> typed = {
        {"service", "bool"},       {"wastecontainer", "bool"},     {"waste", "bool"},
        {"offergarbage", "float"}, {"needgarbage", "float"},       {"offertoilet", "float"},
        {"decayspeed", "float"},   {"maxinteractorcount", "long"}, {"successorlist", "string_vector"},
        {"maintenance", "long"},   {"defaultage", "long"},         {"morphscale", "float"}};
    for (const auto& [key, type] : typed)
    {
        EXPECT_EQ(store->GetParameterType(key), type) << key;
    }
    for (const char* state : {"interactorcount", "open", "started", "satgarbage", "usedridelist", "watchedspecieslist"})
    {
        EXPECT_FALSE(store->HasParameterType(state)) << state;
    }
}

TEST_F(VisitorNeedsBundledTest, TheToiletTheBushAndTheBinServeAndEveryItemLeavesLitter)
{
    GameObjectPtr visitor = Place(L"visitor", L"visitor", 0.0f);
    if (!visitor->HasFloat(NeedCodes::GetKey(NeedKey::Need, kBundledGarbage)))
    {
        visitor->AddFloat(NeedCodes::MakeKeyName("need", kBundledGarbage).c_str(), 0.001f);
    }
    if (!visitor->HasULongList(INVENTORYLIST))
    {
        visitor->AddULongList("inventorylist", {});
    }
    VisitorAIController controller;

    // The toilet block: a building of four places that serves in full while it is empty.
    GameObjectPtr toilet = Place(L"toiletblock", L"building", 300.0f);
    EXPECT_TRUE(toilet->TestBool(BUILDING));
    EXPECT_TRUE(toilet->TestBool(SERVICE));
    EXPECT_EQ(*toilet->LongAt(MAXINTERACTORCOUNT), 4);
    EXPECT_EQ(*toilet->FloatAt(DECAY), 0.0f);
    Satisfaction(visitor, kBundledToilet) = 0.5f;
    float amount = 0.0f;
    EXPECT_EQ(controller.CanSatisfyNeed(visitor, toilet, kBundledToilet, amount), 406);
    EXPECT_FLOAT_EQ(amount, 1.0f);

    // The bush: only in need.
    GameObjectPtr bush = Place(L"bush", L"plant", 200.0f);
    EXPECT_TRUE(bush->TestBool(PLANT));
    EXPECT_FALSE(bush->TestBool(BUILDING));
    controller.CanSatisfyNeed(visitor, bush, kBundledToilet, amount);
    EXPECT_EQ(amount, 0.0f);
    Satisfaction(visitor, kBundledToilet) = 0.0f;
    controller.CanSatisfyNeed(visitor, bush, kBundledToilet, amount);
    EXPECT_FLOAT_EQ(amount, 1.0f);

    // The bin starts empty and takes a used cola from the hand.
    GameObjectPtr bin = Place(L"wastebin", L"decoration", 100.0f);
    EXPECT_EQ(*bin->FloatAt(DECAY), 1.0f);
    GameObjectPtr cola = Place(L"cola", L"item", 0.0f);
    *cola->FloatAt(DECAY) = 1.0f;
    cola->AddULong("parentid", visitor->GetId());
    cola->AddStringList("parentslotlist", {"rightgrip"});
    visitor->ULongListAt(INVENTORYLIST)->push_back(cola->GetId());
    EXPECT_EQ(controller.CanSatisfyNeed(visitor, bin, kBundledGarbage, amount), 407);
    EXPECT_FLOAT_EQ(amount, 1.0f);

    // The throw ends: no need ends it, so its length does (without one the visitor stood holding
    // its rubbish for ever).
    const float* throwing =
        FindValue<VariableMap::Float>(*visitor, AnimCodes::GetParameterKey(AnimParameterKey::Time, 407));
    ASSERT_NE(throwing, nullptr);
    EXPECT_GT(*throwing, 0.0f);

    // Every item a visitor buys is fresh and leaves litter that exists in its folder.
    for (const wchar_t* name : {L"cola", L"burger", L"icecream"})
    {
        const GameObjectPtr item(new GameObject(name, L"item"));
        ASSERT_TRUE(item->HasFloat(DECAY)) << name;
        EXPECT_EQ(*item->FloatAt(DECAY), 0.0f) << name;
        ASSERT_TRUE(item->HasStringList(SUCCESSORLIST)) << name;
        const std::string& successor = item->StringListAt(SUCCESSORLIST)->front();
        const GameObjectPtr litter(new GameObject(std::wstring(successor.begin(), successor.end()), L"item"));
        EXPECT_TRUE(litter->TestBool(WASTE)) << successor;
        EXPECT_TRUE(litter->HasFloat(NeedCodes::GetKey(NeedKey::Need, kBundledGarbage))) << successor;
    }
}

// A stand that has items to sell is a vendor (only a vendor's items are put on sale when it is
// built), and what a visitor buys there goes into its hand: a hand item is one attached at the
// hand's node, so an item without that node would sit in the inventory, never used and never
// thrown away.
TEST_F(VisitorNeedsBundledTest, StandsSellAndWhatIsBoughtIsHeldInTheHand)
{
    for (const auto& [name, folder] : {std::pair{L"kiosk", L"building"}, std::pair{L"snackkiosk", L"service\\food"},
                                       std::pair{L"snackbar", L"building"}, std::pair{L"giftshop", L"building"}})
    {
        const GameObjectPtr stand(new GameObject(name, folder));
        ASSERT_TRUE(stand->HasStringList(PROVIDEITEMLIST)) << std::string(name, name + std::wcslen(name));
        EXPECT_TRUE(stand->TestBool(VENDOR)) << std::string(name, name + std::wcslen(name));
    }
    GameObjectPtr visitor = Place(L"visitor", L"visitor", 0.0f);
    if (!visitor->HasULongList(INVENTORYLIST))
    {
        visitor->AddULongList("inventorylist", {});
    }
    for (const wchar_t* name : {L"cola", L"burger", L"icecream", L"candyfloss"})
    {
        const std::string named(name, name + std::wcslen(name));
        const GameObjectPtr item = Place(name, L"item", 0.0f);
        ASSERT_TRUE(Inventory::AddItem(visitor->GetId(), item->GetId())) << named;
        ASSERT_TRUE(Inventory::CanEquipOn(visitor->GetId(), item->GetId())) << named;
        Inventory::EquipItem(visitor->GetId(), item->GetId(), 0, true, true, true);
        EXPECT_EQ(visitor_hand::HeldItem(visitor), item) << named << " is held in the right hand";
    }
}
} // namespace visitor_needs_bundled_test
