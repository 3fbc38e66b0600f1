// The item objectives: fulfilled at start by what the avatar wears, by the inventory's, the
// shop's and the user manager's events, counting items and owned actors up and down, and the
// fee a marked object asks for an item; every class saves what its load reads.
#include "ItemQuestFixture.h"

#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/quest/ItemPurchasedEvent.h"
#include "base/quest/Quest.h"
#include "base/quest/QuestHandle.h"
#include "base/quest/QuestSystem.h"
#include "game/economy/Inventory.h"
#include "game/economy/UserManager.h"
#include "game/quests/ItemObjectives.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <typeinfo>

namespace
{
// Adds nothing of its own; it names the suite and takes the avatar, the console and the quest
// helpers from ItemQuestFixture.
class ItemObjectivesTest : public ItemQuestFixture
{
};

// Builds the element of an item objective. The folder key is written even when the folder is
// empty, so the load finds it with an empty value. Further keys such as the object number go into
// extra as finished XML.
std::string ItemObjective(const std::string& type, const std::string& name, const std::string& folder,
                          const std::string& extra = "")
{
    return "<type.st>" + type + "</type.st><objectname.st>" + name + "</objectname.st><objectfolder.st>" + folder +
           "</objectfolder.st>" + extra;
}

TEST_F(ItemObjectivesTest, KeywordsCreateTheirClassesAndSavesLoadBack)
{
    // The fee objective appears twice because it can point at its object in two ways, by marker or
    // by name. The second row also has the value 0, which must be kept as a given value.
    const struct
    {
        const char* element;
        // Type information cannot be copied, so the rows hold references; what typeid refers to
        // lives until the program ends.
        const std::type_info& type;
    } cases[] = {
        {"<type.st>itemequipped</type.st><objectname.st>rake</objectname.st><objectfolder.st>tool</objectfolder.st>",
         typeid(ItemEquipped)},
        {"<type.st>itemunequipped</type.st><objectname.st>rake</objectname.st><objectfolder.st>tool</objectfolder.st>",
         typeid(ItemUnEquipped)},
        {"<type.st>itempurchased</type.st><objectname.st>rake</objectname.st><objectfolder.st>tool</objectfolder.st>",
         typeid(ItemPurchased)},
        {"<type.st>itemsininventory</type.st><objectname.st>pony</objectname.st><objectfolder.st>animal</"
         "objectfolder.st><objectnumber.l>3</objectnumber.l>",
         typeid(ItemsInInventory)},
        {"<type.st>itemfee</type.st><value.ul>5</value.ul><name.st>icecream</name.st><objectmarker.st>kiosk</"
         "objectmarker.st><objectfolder.st>shop</objectfolder.st>",
         typeid(ItemFee)},
        {"<type.st>itemfee</type.st><value.ul>0</value.ul><name.st>icecream</name.st><objectname.st>stand</"
         "objectname.st><objectfolder.st>shop</objectfolder.st>",
         typeid(ItemFee)},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.element);
        const std::unique_ptr<Objective> loaded = Load(c.element);
        ASSERT_TRUE(loaded);
        EXPECT_EQ(typeid(*loaded), c.type);
        // Both forms are saved from the same loaded objective, so saving the first must not alter
        // it for the second.
        for (const bool definition : {true, false})
        {
            const std::unique_ptr<Objective> again = RoundTrip(*loaded, definition);
            ASSERT_TRUE(again) << definition;
            EXPECT_EQ(typeid(*again), c.type);
            // The fee objective names its item and its object separately and is compared on its
            // own fields. The other classes are compared through their common base in the else
            // branch.
            if (auto* fee = dynamic_cast<ItemFee*>(again.get()))
            {
                const auto* first = static_cast<ItemFee*>(loaded.get());
                EXPECT_EQ(fee->m_value, first->m_value);
                EXPECT_EQ(fee->m_itemName, first->m_itemName);
                EXPECT_EQ(fee->m_objectMarker, first->m_objectMarker);
                EXPECT_EQ(fee->m_objectName, first->m_objectName);
                EXPECT_EQ(fee->m_objectFolder, first->m_objectFolder);
            }
            else
            {
                auto* item = dynamic_cast<AppObjectObjective*>(again.get());
                ASSERT_NE(item, nullptr);
                EXPECT_EQ(item->m_objectName, static_cast<AppObjectObjective*>(loaded.get())->m_objectName);
                EXPECT_EQ(item->m_objectFolder, static_cast<AppObjectObjective*>(loaded.get())->m_objectFolder);
            }
            if (auto* count = dynamic_cast<ItemsInInventory*>(again.get()))
            {
                // The 3 is taken from the only itemsininventory row. A second row with another
                // number would need its own expected value here.
                EXPECT_EQ(count->m_objectNumber, 3);
                // No key of the element carries this flag, so it has to be worked out anew for the
                // reloaded objective.
                EXPECT_TRUE(count->m_actor) << "the pony's data says actor";
            }
        }
    }
}

TEST_F(ItemObjectivesTest, ItemFeeFailsToLoadWithoutARequiredKey)
{
    // Each row lacks something the load insists on. The third has neither a marker nor an object
    // name; one of the two is enough, as the rows of the test above load with either.
    const struct
    {
        const char* element;
        const wchar_t* line;
    } cases[] = {
        {"<name.st>icecream</name.st><objectmarker.st>k</objectmarker.st><objectfolder.st>s</objectfolder.st>",
         L"Could not load value parameter"},
        {"<value.ul>1</value.ul><objectmarker.st>k</objectmarker.st><objectfolder.st>s</objectfolder.st>",
         L"Could not load c_sName parameter"},
        {"<value.ul>1</value.ul><name.st>icecream</name.st><objectfolder.st>s</objectfolder.st>",
         L"Could not load m_sObjectName param"},
        {"<value.ul>1</value.ul><name.st>icecream</name.st><objectname.st>k</objectname.st>",
         L"Could not load object folder"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.element);
        // Emptied for each row so that only this row's failure is counted.
        console.clear();
        EXPECT_EQ(Load(std::string("<type.st>itemfee</type.st>") + c.element), nullptr);
        EXPECT_EQ(CountConsole(c.line), 1);
    }
}

TEST_F(ItemObjectivesTest, WornItemsFulfilAtStart)
{
    const GameObjectPtr rake = Create(L"rake", L"tool");
    ASSERT_TRUE(Inventory::AddItem(avatar->GetId(), rake->GetId()));
    // Every call loads a fresh objective, so the answer comes from the state of the avatar at that
    // moment and not from a flag kept from an earlier call.
    const auto started = [&](const char* type) { return Load(ItemObjective(type, "rake", "tool"))->IsFullfilled(); };
    // Held but not worn.
    EXPECT_FALSE(started("itemequipped"));
    // An item that is carried but not worn already satisfies the unequipped objective.
    EXPECT_TRUE(started("itemunequipped"));
    // From here on the rake is worn, and the two answers must change places.
    ASSERT_TRUE(Inventory::EquipItem(avatar->GetId(), rake->GetId(), 0, true, false, true));
    ASSERT_TRUE(Inventory::IsItemEquipped(avatar->GetId(), rake->GetId(), 0));
    EXPECT_TRUE(started("itemequipped"));
    EXPECT_FALSE(started("itemunequipped"));
    // Holding and wearing a rake does not count as having bought one.
    EXPECT_FALSE(started("itempurchased"));
    // Without an avatar nobody wears nothing: neither is fulfilled.
    USERMANAGER()->SetAvatarId(0);
    EXPECT_FALSE(started("itemequipped"));
    EXPECT_FALSE(started("itemunequipped"));
}

TEST_F(ItemObjectivesTest, TheSendersReachTheObjectivesOfTheirItemOnly)
{
    // The position in this list is the index used with done() below: 0 and 1 are the rake worn and
    // not worn, 2 the purchase, 3 two buckets, 4 one pony, 5 the bucket worn. The list size of 6
    // has to match the entries.
    WriteQuest(
        "items",
        QuestXml(ListXml("objectivelist", 6,
                         "<obj0>" + ItemObjective("itemequipped", "rake", "tool") + "</obj0>" + "<obj1>" +
                             ItemObjective("itemunequipped", "rake", "tool") + "</obj1>" + "<obj2>" +
                             ItemObjective("itempurchased", "rake", "") + "</obj2>" + "<obj3>" +
                             ItemObjective("itemsininventory", "bucket", "tool", "<objectnumber.l>2</objectnumber.l>") +
                             "</obj3>" + "<obj4>" +
                             ItemObjective("itemsininventory", "pony", "animal", "<objectnumber.l>1</objectnumber.l>") +
                             "</obj4>" + "<obj5>" + ItemObjective("itemequipped", "bucket", "tool") + "</obj5>")));
    // The quest file is written first, then the system is started, then the quest is loaded by
    // name.
    StartQuestSystem();
    const std::int32_t id = QUESTSYSTEM()->LoadQuestFile(L"items", L"player", true, L"");
    // An id of 0 means the quest did not load.
    ASSERT_NE(id, 0);
    // The handle is kept for the whole test, since the list of objectives below is only a
    // reference into the quest.
    const QuestHandle quest = Active(id);
    const auto& objectives = quest->GetObjectives();
    ASSERT_EQ(objectives.size(), 6u);
    const auto done = [&](std::size_t index) { return objectives[index]->IsFullfilled(); };
    // Fulfilled straight after loading, without any event.
    EXPECT_TRUE(done(1)) << "nothing worn at the start";

    const GameObjectPtr rake = Create(L"rake", L"tool");
    ASSERT_TRUE(Inventory::AddItem(avatar->GetId(), rake->GetId()));
    // No event is sent by hand for the worn item; putting the rake on is enough to fulfil
    // objective 0.
    ASSERT_TRUE(Inventory::EquipItem(avatar->GetId(), rake->GetId(), 0, true, false, true));
    EXPECT_TRUE(done(0));
    EXPECT_FALSE(done(5)) << "another item's objective";

    // A purchase with an empty folder names another type than the tool folder's rake.
    ItemPurchasedEvent toolRake(L"rake", L"tool");
    // The purchase events are sent directly, without a shop. The name matches but the folder
    // "tool" differs from the empty folder of objective 2, and both have to match.
    QUESTSYSTEM()->DispatchObjectiveEvent(&toolRake);
    EXPECT_FALSE(done(2));
    ItemPurchasedEvent bareRake(L"rake", L"");
    QUESTSYSTEM()->DispatchObjectiveEvent(&bareRake);
    EXPECT_TRUE(done(2));

    // Counting up to two buckets and down again.
    const GameObjectPtr first = Create(L"bucket", L"tool");
    const GameObjectPtr second = Create(L"bucket", L"tool");
    // One bucket of the two asked for.
    ASSERT_TRUE(Inventory::AddItem(avatar->GetId(), first->GetId()));
    EXPECT_FALSE(done(3));
    ASSERT_TRUE(Inventory::AddItem(avatar->GetId(), second->GetId()));
    EXPECT_TRUE(done(3));
    // Back to one bucket. The objective follows the count, so reaching the number once does not
    // settle it for good.
    ASSERT_TRUE(Inventory::RemoveItem(avatar->GetId(), second->GetId()));
    EXPECT_FALSE(done(3));

    // Owned actors count for an actor type.
    const GameObjectPtr pony = Create(L"pony", L"animal");
    // The pony exists in the park but is not yet owned by the avatar.
    EXPECT_FALSE(done(4));
    ASSERT_TRUE(USERMANAGER()->AddActor(avatar->GetId(), pony->GetId(), true));
    EXPECT_TRUE(done(4));
    // Giving the pony up takes the fulfilment back, just as removing a bucket does.
    USERMANAGER()->RemoveActor(avatar->GetId(), pony->GetId());
    EXPECT_FALSE(done(4));
}

// The inventory's unequip reaches a waiting "itemunequipped" of its item.
TEST_F(ItemObjectivesTest, TakingAnItemOffReachesItsUnequippedObjective)
{
    // The rake has to be worn before the quest is loaded. Otherwise the objective would be
    // fulfilled from the start and the unequipping would prove nothing.
    const GameObjectPtr rake = Create(L"rake", L"tool");
    ASSERT_TRUE(Inventory::AddItem(avatar->GetId(), rake->GetId()));
    ASSERT_TRUE(Inventory::EquipItem(avatar->GetId(), rake->GetId(), 0, true, false, true));
    WriteQuest("takeoff", QuestXml(ListXml("objectivelist", 1,
                                           "<obj0>" + ItemObjective("itemunequipped", "rake", "tool") + "</obj0>")));
    StartQuestSystem();
    const std::int32_t id = QUESTSYSTEM()->LoadQuestFile(L"takeoff", L"player", true, L"");
    ASSERT_NE(id, 0);
    // A borrowed pointer; the objective belongs to the quest and is valid only as long as the
    // quest is.
    Objective* objective = Active(id)->GetObjectives().front();
    EXPECT_FALSE(objective->IsFullfilled()) << "worn at the start";
    // Only the inventory is called here; the quest objective has to learn of it without an event
    // sent by the test.
    ASSERT_TRUE(Inventory::UnequipItem(avatar->GetId(), rake->GetId(), 0, true, 0, true));
    EXPECT_TRUE(objective->IsFullfilled());
}

TEST_F(ItemObjectivesTest, EventsAreToldApartByTypeAndKeepTheFlag)
{
    const std::unique_ptr<Objective> equipped = Load(ItemObjective("itemequipped", "rake", "tool"));
    // The avatar owns no rake in this test, so a target of 1 is out of reach.
    const std::string one = "<objectnumber.l>1</objectnumber.l>";
    const std::unique_ptr<Objective> count = Load(ItemObjective("itemsininventory", "rake", "tool", one));
    const std::unique_ptr<Objective> sameClass = Load(ItemObjective("itemequipped", "rake", "tool"));
    const std::unique_ptr<Objective> otherClass = Load(ItemObjective("itempurchased", "rake", "tool"));
    // Objectives are handed over as events here. Both name the same rake, so it is the class that
    // makes the difference, and the refused event leaves the flag unset.
    EXPECT_FALSE(equipped->OnEvent(otherClass.get())) << "another code";
    EXPECT_FALSE(equipped->IsFullfilled());
    EXPECT_TRUE(equipped->OnEvent(sameClass.get())) << "an objective of the class sent as the event";
    EXPECT_TRUE(equipped->IsFullfilled());
    // The count answers the event without deciding; the check decides.
    const std::unique_ptr<Objective> countEvent = Load(ItemObjective("itemsininventory", "rake", "tool", one));
    // True here means only that the event was meant for this objective. The check still finds 0 of
    // 1 rakes.
    EXPECT_TRUE(count->OnEvent(countEvent.get()));
    EXPECT_FALSE(count->IsFullfilled());
}

TEST_F(ItemObjectivesTest, CountsOfNothing)
{
    // Loads a new objective for each question and checks it at once, with no quest and no event
    // involved.
    const auto fulfilled = [&](const char* name, const char* folder, int number)
    {
        return Load(ItemObjective("itemsininventory", name, folder,
                                  "<objectnumber.l>" + std::to_string(number) + "</objectnumber.l>"))
            ->IsFullfilled();
    };
    // An actor kind without a matching actor counts -1, short even of 0.
    EXPECT_FALSE(fulfilled("pony", "animal", 0));
    // An item kind: 0 is always reached.
    EXPECT_TRUE(fulfilled("bucket", "tool", 0));
    // No bucket is held, and 0 is short of 1.
    EXPECT_FALSE(fulfilled("bucket", "tool", 1));
    // A negative number is damaged input: taken as 0 (compared unsigned it could never be reached).
    EXPECT_TRUE(fulfilled("bucket", "tool", -3));
    EXPECT_EQ(CountConsole(L"itemsininventory: objectnumber -3 of bucket (tool) taken as 0"), 1);
    // The -3 is taken as 0 here too, but an actor type without an owned actor counts -1, which is
    // still below 0.
    EXPECT_FALSE(fulfilled("pony", "animal", -3)) << "still no pony";
}

TEST_F(ItemObjectivesTest, ItemFeeAsksTheMarkedObjectsOffers)
{
    // Makes an object that offers items. The two lists belong together by position: the fee at a
    // place is the fee of the item at the same place.
    const auto stand = [&](const std::wstring& marker, std::vector<std::string> items, std::vector<std::int32_t> fees)
    {
        GameObjectPtr object = Bare(L"stand", L"test");
        SetMarker(object, marker);
        object->AddStringList("provideitemlist", items);
        object->AddLongList("provideitemfeelist", fees);
    };
    // Asks for the fee of "icecream" at an object found by its marker in the folder "test". The
    // stands list the item with the prefix "item\", while the objective names it without.
    const auto fee = [&](std::uint32_t value, const char* marker)
    {
        return Load("<type.st>itemfee</type.st><value.ul>" + std::to_string(value) +
                    "</value.ul><name.st>icecream</name.st><objectmarker.st>" + marker +
                    "</objectmarker.st><objectfolder.st>test</objectfolder.st>")
            ->IsFullfilled();
    };
    // The ice cream is at position 1 and costs 4; the 9 belongs to the soda.
    stand(L"four", {"item\\soda", "item\\icecream"}, {9, 4});
    stand(L"five", {"item\\icecream"}, {5});
    stand(L"none", {"item\\soda"}, {3});
    // The ice cream is again at position 1, but the fee list ends after position 0, so there is no
    // fee to read for it.
    stand(L"short", {"item\\soda", "item\\icecream"}, {3});
    // An equal fee is enough, 5 against 5 and 4 against 4, while 4 against 5 is not. The value 0
    // still needs an object with the marker: "none" exists and passes without the item, "nobody"
    // does not exist and fails.
    const struct
    {
        std::uint32_t value;
        const char* marker;
        bool fulfilled;
    } cases[] = {
        {5, "five", true},    {5, "four", false},
        {4, "four", true},    {0, "none", true},   // any object with both lists, even without the item
        {1, "none", false},   {1, "short", false}, // a fee list too short for the item's place
        {0, "nobody", false},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(fee(c.value, c.marker), c.fulfilled) << c.value << " " << c.marker;
    }
}
} // namespace
