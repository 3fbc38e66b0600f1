// Adding, removing, equipping and taking off items, with their checks, base attachments,
// replacements, quest events and what the network peers receive.
#include "LogLines.h"
#include "MinimalApplication.h"
#include "TempFolder.h"

#include "base/Application/BaseApplication.h"
#include "base/GameObject/FindValue.h"
#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectHooks.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/GameObjectPtr.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/GameObject/ObjectSubordinator.h"
#include "base/Network/ClientLocationManager.h"
#include "base/Network/GameObjectDataType.h"
#include "base/Network/LocationServiceLocationManager.h"
#include "base/Network/NetConnection.h"
#include "base/Network/NetMessageFactory.h"
#include "base/Network/NetMessages/ClientObjectMessages.h"
#include "base/Network/NetMessages/LocationServiceObjectMessages.h"
#include "base/data/DataImpl.h"
#include "base/data/DataStart.h"
#include "base/quest/ItemEquippedEvent.h"
#include "base/quest/ItemUnEquippedEvent.h"
#include "base/quest/ItemsInInventoryEvent.h"
#include "base/quest/Quest.h"
#include "base/quest/QuestHandle.h"
#include "base/quest/QuestSystem.h"
#include "base/utils/Callback.h"
#include "base/utils/ErrorImpl.h"
#include "base/utils/Singleton.h"
#include "base/utils/XMLDocument.h"
#include "game/economy/EconomyHooks.h"
#include "game/economy/Inventory.h"

#include "tests/support/BundledDataFolder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Every item event the quests were handed, as "code name amount".
std::vector<std::wstring> g_itemEvents;

// Stands in the quest as an objective for one event code and writes down each event it is handed.
// It always returns false, and the tests count on the same recorder being handed event after
// event.
class ItemEventRecorder : public Objective
{
public:
    explicit ItemEventRecorder(std::int32_t code) : Objective(code) {}
    bool OnEvent(Objective* event) override
    {
        auto* item = dynamic_cast<ObjectEvent*>(event);
        auto* counted = dynamic_cast<ItemsInInventoryEvent*>(event);
        // The amount is added only for inventory events. Putting a hat on reads "301 avatar_hat",
        // taking it off "302 avatar_hat", and removing it from the inventory "303 avatar_hat -1".
        // An event that names no object shows a question mark.
        g_itemEvents.push_back(std::to_wstring(event->GetTypeCode()) + L" " + (item ? item->GetObjectName() : L"?") +
                               (counted ? L" " + std::to_wstring(counted->GetAmount()) : L""));
        return false;
    }
    bool HasValue() override { return false; }
    void DeclareParameters() override {}
};

// The object updates the peers received: object id and entries.
struct InventoryMessageCatcher
{
    // Serves as handler for both connections, so it tries the message as either type. Id and
    // changes are copied out, which leaves the catcher independent of the message, and the updates
    // stay in the order they arrived.
    void Take(NetMessage* message)
    {
        if (auto* client = dynamic_cast<ClientUpdateLocationObject*>(message))
        {
            sent.push_back({client->objectId, client->changes});
        }
        if (auto* service = dynamic_cast<LocationServiceUpdateObject*>(message))
        {
            sent.push_back({service->objectId, service->changes});
        }
    }
    struct Update
    {
        std::uint32_t object;
        GameObjectDataChanges changes;
    };
    std::vector<Update> sent;
};

// The variables each test type carries on its objects (the typed parameters of the real data).
struct ItemShape
{
    // The first slot also becomes the object's sourcenodename, so a shape needs at least one.
    // Entries in replaces are written as folder, backslash, name.
    const wchar_t* name;
    std::vector<std::string> slots;
    std::vector<std::string> replaces;
};
// SetUp writes a data file for every row, and MakeInventoryObject looks up slots here by name
// alone. Types without a row, such as the crown and the badge, get no slots. Ping names pong with
// an .ini ending and pong names ping in other letter case; the cycle test needs both spellings to
// be resolved.
const ItemShape kItemShapes[] = {
    {L"avatar_hat", {"head"}, {}},
    {L"avatar_shirt", {"body"}, {}},
    {L"avatar_jacket", {"body"}, {}},
    {L"avatar_overall", {"head", "body"}, {}},
    {L"avatar_suit", {"head", "body"}, {}},
    {L"avatar_coat", {"body"}, {"user\\avatar_hood", "user\\nothing"}},
    {L"avatar_hood", {"head"}, {}},
    {L"avatar_cap", {"head"}, {}},
    {L"avatar_knot", {"head"}, {"user\\avatar_knot"}},
    {L"avatar_ping", {"head"}, {"user\\avatar_pong.ini"}},
    {L"avatar_pong", {"body"}, {"USER\\Avatar_Ping"}},
    {L"avatar_wings", {"wings"}, {}},
};

// Objects made from data may carry the variable already.
void SetInventoryFlag(const GameObjectPtr& object, KeyId key, const char* name, bool value)
{
    // An existing value is overwritten in place and only a missing one is added. The key and the
    // name have to stand for the same variable, or the lookup and the adding would work on
    // different ones.
    if (bool* flag = FindValue<VariableMap::Bool>(*object, key))
    {
        *flag = value;
    }
    else
    {
        object->AddBool(name, value);
    }
}

// Builds an object the inventory can attach: parent id 0, empty child lists, an ACTIVE flag set to
// false, and the slots and replacements of its row, if it has one. As the rows are matched by name
// only, the folder makes no difference to the slots.
GameObjectPtr MakeInventoryObject(const std::wstring& name, const std::wstring& folderName)
{
    GameObjectPtr object;
    GAMEOBJECTMANAGER()->CreateObject(object, name, folderName, 0);
    object->AddULong("parentid", 0);
    for (const char* list : {"limbidlist", "childidlist", "layeridlist"})
    {
        object->AddULongList(list, {});
    }
    // The activation hooks write through BoolAt(ACTIVE) without a check, so each object has to
    // carry the variable from the start.
    SetInventoryFlag(object, ACTIVE, "active", false);
    for (const ItemShape& shape : kItemShapes)
    {
        if (name == shape.name)
        {
            object->AddString("sourcenodename", shape.slots.front());
            object->AddStringList("parentslotlist", shape.slots);
            // Types without replacements get no variable at all, not an empty list.
            if (!shape.replaces.empty())
            {
                object->AddStringList("replaceslotlist", shape.replaces);
            }
        }
    }
    return object;
}

class InventoryTest : public ::testing::Test
{
protected:
    // Builds a small data folder, hooks that leave visible traces, a quest that records item
    // events, and an avatar with an empty inventory. The data files must be written before Init()
    // reads them, and the event list is global, so it is emptied for each test.
    void SetUp() override
    {
        // The equipping test counts debug lines, so they have to be switched on.
        ERROR()->debugEnabled = true;
        SetLogFolder(folder.ProgramPath() + L"\\log\\");
        g_itemEvents.clear();
        GameObjectHooks objectHooks;
        AddDataStoreHooks(objectHooks);
        GameObjectHooks::Install(objectHooks);
        // Declares the types of the variables the inventory checks read from the data, so that a
        // value such as minlevel = 3 is loaded as a number.
        folder.Write("init/datatypes.ini", "unique = bool\nclothes = bool\nminlevel = ulong\n");
        for (const ItemShape& shape : kItemShapes)
        {
            const std::wstring name = shape.name;
            folder.Write("init/user/" + std::string(name.begin(), name.end()) + ".ini", "clothes = 1\n");
        }
        // The loop above has written a file for the cap already, so this one has to come after it.
        // The cap ends up unique and without the clothes flag.
        folder.Write("init/user/avatar_cap.ini", "unique = 1\n");
        folder.Write("init/user/avatar_crown.ini", "minlevel = 3\n");
        folder.Write("init/user/avatar_badge.ini", "price = 1\n");
        // Lies outside the user folder, which makes it clothes that do not belong to the avatar.
        folder.Write("init/fashion/avatar_dress.ini", "clothes = 1\n");
        folder.Write("init/user/avatar.ini", "avatar = 1\n");
        DataImpl* store = DATA();
        store->SetProgramFolder(folder.ProgramPath());
        store->AddObjectFolder(L"init");
        store->AddTypeFolder(L"init");
        ASSERT_TRUE(store->Init());

        EconomyHooks hooks;
        // Switching on and off is reduced to the ACTIVE flag, which the tests read back through
        // Active().
        hooks.activateObject = [](const GameObjectPtr& object) { *object->BoolAt(ACTIVE) = true; };
        hooks.deactivateObject = [](const GameObjectPtr& object) { *object->BoolAt(ACTIVE) = false; };
        hooks.createItem = [](GameObjectPtr& out, const std::wstring& name, const std::wstring& folderName)
        {
            // An item made by the inventory itself starts active, while one made by hand starts
            // inactive.
            out = MakeInventoryObject(name, folderName);
            *out->BoolAt(ACTIVE) = true;
        };
        EconomyHooks::Install(hooks);

        auto* quest = new Quest(L"items", 7);
        // One recorder for each kind of item event, so that g_itemEvents holds equipping, taking
        // off and inventory changes in one common order.
        for (std::int32_t code : {kItemEquippedTypeCode, kItemUnEquippedTypeCode, kItemsInInventoryTypeCode})
        {
            quest->AddObjective(new ItemEventRecorder(code));
        }
        folder.Write("items.xml", "<quest></quest>");
        XMLDocument empty;
        ASSERT_TRUE(empty.Open(folder.ProgramPath() + L"\\items.xml", XMLDocument::kRead));
        empty.Enter("quest", true);
        ASSERT_EQ(QUESTSYSTEM()->AddQuest(L"test", QuestHandle(quest), false, &empty), 7);

        avatar = MakeInventoryObject(L"avatar", L"user");
        // The avatar's data file names this variable too, so it may be there already and cannot
        // simply be added.
        SetInventoryFlag(avatar, AVATAR, "avatar", true);
        if (std::uint32_t* user = FindValue<VariableMap::ULong>(*avatar, USERID))
        {
            *user = 42;
        }
        else
        {
            avatar->AddULong("userid", 42);
        }
        avatar->AddULongList("inventorylist", {});
        // Only these two slots are offered. That is why the wings are refused in the equipping
        // test and find no default item.
        avatar->AddStringList("slotlist", {"head", "body"});
        // Lets the avatar wear the test clothes. The cow in the equipping test has the same slots
        // but no such list, and the hat is refused there.
        avatar->AddStringList("attachmentcastreference", {"avatar"});
    }
    void TearDown() override
    {
        EconomyHooks::Reset();
        DestroySingletons();
        GameObjectHooks::Reset();
    }

    // An item of the type, made by hand.
    std::uint32_t Item(const std::wstring& name, const std::wstring& folderName = L"user") const
    {
        return MakeInventoryObject(name, folderName)->GetId();
    }
    // An item of the type, in the avatar's inventory.
    std::uint32_t Held(const std::wstring& name)
    {
        const std::uint32_t id = Item(name);
        // An expectation and not an assertion, because a fatal assertion cannot be used in a
        // function that returns a value. The id comes back even if adding failed.
        EXPECT_TRUE(Inventory::AddItem(avatar->GetId(), id)) << std::string(name.begin(), name.end());
        return id;
    }
    // The result can be null for an id without an object. Active() and the tests use it unchecked,
    // so they must pass ids of living objects.
    static GameObjectPtr Object(std::uint32_t id) { return GAMEOBJECTMANAGER()->ObjectOrNull(id); }
    // Being attached and being active are separate states: an item can be taken out of the
    // inventory and still be on.
    bool On(std::uint32_t item) const { return OBJECTSUBORDINATOR()->IsChildOf(avatar->GetId(), item); }
    static bool Active(std::uint32_t item) { return Object(item)->TestBool(ACTIVE); }
    // Gives 0 for an empty slot.
    std::uint32_t InSlot(const std::string& slot) const
    {
        return OBJECTSUBORDINATOR()->FindChildInSlot(avatar->GetId(), slot);
    }

    testsupport::TempFolder folder;
    GameObjectPtr avatar;
};

// Runs each refusal against an avatar that holds a hat, a cap and a badge. Every case must return
// false, write just its own line or none, and leave the list as it was.
TEST_F(InventoryTest, AddingRefusesWhatCannotBeHeldWithItsOwnLine)
{
    LogLines log(folder.ProgramPath() + L"\\log\\");
    const std::uint32_t hat = Held(L"avatar_hat");
    const std::uint32_t cap = Held(L"avatar_cap");
    const std::uint32_t badge = Held(L"avatar_badge");
    GameObjectPtr listless = MakeInventoryObject(L"avatar", L"user");
    GameObjectPtr secondBadge = MakeInventoryObject(L"avatar_badge", L"user");
    SetInventoryFlag(secondBadge, UNIQUE, "unique", true); // on the object only: the data has none
    // The items are made while the table is filled, before the first log.Clear(), so lines written
    // by their making cannot disturb a count.
    const struct
    {
        const char* label;
        std::uint32_t owner;
        std::uint32_t item;
        const wchar_t* line; // the console line written, or null for none
    } cases[] = {
        {"twice", avatar->GetId(), hat, nullptr},
        {"unique in the data", avatar->GetId(), Item(L"avatar_cap"), L"item can't be added to the inventory!"},
        {"UNIQUE on the object", avatar->GetId(), secondBadge->GetId(),
         L"Unique item [avatar_badge,user] can't be added more than 1 times to the inventory!"},
        {"owner without a list", listless->GetId(), Item(L"avatar_shirt"), nullptr},
        {"type without data", avatar->GetId(), Item(L"avatar_ghost"), L"item can't be added to the inventory!"},
        {"no owner", 0, Item(L"avatar_shirt"), nullptr},
        {"no item", avatar->GetId(), 0, nullptr},
    };
    for (const auto& c : cases)
    {
        log.Clear();
        EXPECT_FALSE(Inventory::AddItem(c.owner, c.item)) << c.label;
        if (c.line)
        {
            EXPECT_EQ(log.Console(c.line), 1) << c.label;
        }
        else
        {
            // Both refusal lines contain this word, so a count of 0 shows that neither was
            // written.
            EXPECT_EQ(log.Console(L"inventory"), 0) << c.label;
        }
    }
    EXPECT_EQ(Inventory::GetItems(avatar->GetId()), (std::vector<std::uint32_t>{hat, cap, badge}));
    EXPECT_FALSE(listless->HasULongList(INVENTORYLIST)) << "no list is made";
}

// Goes through the same steps in two network modes and checks who is marked, which events are
// raised and which updates leave. At the end it adds an item offline.
TEST_F(InventoryTest, AvatarsMarkTheirItemsAndEveryOwnerIsSynchronised)
{
    InventoryMessageCatcher caught;
    NetConnection client;
    ASSERT_TRUE(client.SetHandler(MID_CLIENT_UPDATELOCATIONOBJECT,
                                  NewCallback<MethodCallback1Param<InventoryMessageCatcher, void, NetMessage*>>(
                                      &caught, &InventoryMessageCatcher::Take)));
    NetConnection service;
    ASSERT_TRUE(service.SetHandler(MID_LOCATIONSERVICE_UPDATEOBJECT,
                                   NewCallback<MethodCallback1Param<InventoryMessageCatcher, void, NetMessage*>>(
                                       &caught, &InventoryMessageCatcher::Take)));
    // Both peers stay connected during both modes, yet one update per changed object is expected,
    // so each mode may use only one of the two ways.
    LOCATIONSERVICELOCATIONMANAGER()->AddClient(&client);
    CLIENTLOCATIONMANAGER()->SetLocationService(&service);
    MinimalApplication application;
    SetBaseApplication(&application);

    GameObjectPtr keeper = MakeInventoryObject(L"keeper", L"user");
    keeper->AddULongList("inventorylist", {});
    // An update names just the variables that changed: the owner's list in one case, the item's
    // USERID in the other.
    const GameObjectDataChanges list = {{kDataULongList, INVENTORYLIST}};
    const GameObjectDataChanges user = {{kDataULong, USERID}};
    for (const std::uint32_t mode : {kAppModeLocationService, kAppModeClient})
    {
        application.SetAppModeFlags(mode);
        // Traces of the previous mode would spoil the exact counts below.
        caught.sent.clear();
        g_itemEvents.clear();

        // A staff member: no USERID and no event; its item has nothing changed and is not sent.
        const std::uint32_t tool = Item(L"avatar_hat");
        ASSERT_TRUE(Inventory::AddItem(keeper->GetId(), tool));
        EXPECT_FALSE(Object(tool)->HasULong(USERID)) << mode;
        EXPECT_TRUE(g_itemEvents.empty()) << mode;
        ASSERT_EQ(caught.sent.size(), 1u) << mode;
        EXPECT_EQ(caught.sent[0].object, keeper->GetId());
        EXPECT_EQ(caught.sent[0].changes, list);
        // Taking it out is counted for every owner, and still makes no USERID.
        caught.sent.clear();
        ASSERT_TRUE(Inventory::RemoveItem(keeper->GetId(), tool));
        EXPECT_EQ(g_itemEvents, std::vector<std::wstring>{L"303 avatar_hat -1"}) << mode;
        EXPECT_FALSE(Object(tool)->HasULong(USERID)) << mode;
        ASSERT_EQ(caught.sent.size(), 1u) << mode;
        EXPECT_EQ(caught.sent[0].object, keeper->GetId());
        g_itemEvents.clear();

        // The avatar: the item takes its user, the quests hear of it, both are sent.
        caught.sent.clear();
        const std::uint32_t hat = Item(L"avatar_hat");
        ASSERT_TRUE(Inventory::AddItem(avatar->GetId(), hat));
        EXPECT_EQ(*Object(hat)->ULongAt(USERID), 42u) << mode;
        EXPECT_EQ(g_itemEvents, std::vector<std::wstring>{L"303 avatar_hat 1"}) << mode;
        ASSERT_EQ(caught.sent.size(), 2u) << mode;
        // The order matters too: the owner's list goes out first, then the item that now belongs
        // to the user.
        EXPECT_EQ(caught.sent[0].object, avatar->GetId());
        EXPECT_EQ(caught.sent[0].changes, list);
        EXPECT_EQ(caught.sent[1].object, hat);
        EXPECT_EQ(caught.sent[1].changes, user);
        EXPECT_FALSE(Object(hat)->IsULongChanged(USERID)) << "the flags are cleared once sent";
        EXPECT_FALSE(avatar->IsULongListChanged(INVENTORYLIST));

        // Nothing changed: nothing is sent.
        caught.sent.clear();
        Inventory::SyncInventory(avatar);
        Inventory::SyncInventory(Object(hat));
        // An empty pointer is accepted and ignored.
        Inventory::SyncInventory(GameObjectPtr());
        EXPECT_TRUE(caught.sent.empty()) << mode;

        // Removing an equipped item leaves it on; it is nobody's and counted out.
        ASSERT_TRUE(Inventory::EquipItem(avatar->GetId(), hat, 0, false, false, false));
        g_itemEvents.clear();
        ASSERT_TRUE(Inventory::RemoveItem(avatar->GetId(), hat));
        EXPECT_TRUE(On(hat)) << mode;
        EXPECT_EQ(*Object(hat)->ULongAt(USERID), 0u) << mode;
        EXPECT_EQ(g_itemEvents, std::vector<std::wstring>{L"303 avatar_hat -1"}) << mode;
        ASSERT_EQ(caught.sent.size(), 2u) << mode;
        EXPECT_EQ(caught.sent[1].changes, user);
        EXPECT_FALSE(Inventory::RemoveItem(avatar->GetId(), hat)) << "not held any more";
        // RemoveItem has left the hat attached. Without this the next mode would start with the
        // head still occupied by an item nobody holds.
        OBJECTSUBORDINATOR()->Detach(hat);
    }
    // Offline the flags are cleared as well, and nothing goes anywhere.
    application.SetAppModeFlags(kAppModeLocal);
    caught.sent.clear();
    ASSERT_TRUE(Inventory::AddItem(avatar->GetId(), Item(L"avatar_shirt")));
    EXPECT_TRUE(caught.sent.empty());
    EXPECT_FALSE(avatar->IsULongListChanged(INVENTORYLIST));

    // The application and both connections are locals, so the global objects must let go of them
    // before the test returns.
    SetBaseApplication(nullptr);
    LOCATIONSERVICELOCATIONMANAGER()->RemoveClient(&client);
    CLIENTLOCATIONMANAGER()->SetLocationService(nullptr);
}

// Asks CanUseItem twice per case, once short and once full. Only the full check looks at whose
// clothes an item is and at the level, and only for owners these rules apply to.
TEST_F(InventoryTest, TheFullCheckAlsoWeighsClothesAndLevel)
{
    GameObjectPtr keeper = MakeInventoryObject(L"keeper", L"staff");
    keeper->AddULongList("inventorylist", {});
    // The keeper gets no such variable, which is why the crown's minlevel of 3 does not hold him
    // back.
    avatar->AddULong("questlevel", 2);
    const struct
    {
        const char* label;
        std::uint32_t owner;
        const wchar_t* name;
        const wchar_t* folder;
        bool shortCheck;
        bool fullCheck;
    } cases[] = {
        {"clothes of the avatar's folder", avatar->GetId(), L"avatar_hat", L"user", true, true},
        {"clothes for another figure", avatar->GetId(), L"avatar_dress", L"fashion", true, false},
        {"clothes for a staff member", keeper->GetId(), L"avatar_dress", L"fashion", true, true},
        {"level below minlevel", avatar->GetId(), L"avatar_crown", L"user", true, false},
        {"owner without a level", keeper->GetId(), L"avatar_crown", L"user", true, true},
        {"no data object", avatar->GetId(), L"avatar_ghost", L"user", false, false},
        {"no owner", 0, L"avatar_hat", L"user", false, false},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(Inventory::CanUseItem(c.owner, c.name, c.folder, false), c.shortCheck) << c.label;
        EXPECT_EQ(Inventory::CanUseItem(c.owner, c.name, c.folder, true), c.fullCheck) << c.label;
    }
    *avatar->ULongAt(QUESTLEVEL) = 3;
    // Level 2 was refused and 3 is accepted, so reaching minlevel is enough.
    EXPECT_TRUE(Inventory::CanUseItem(avatar->GetId(), L"avatar_crown", L"user", true)) << "level reached";
    // Adding takes the short check: the other figure's dress goes into the inventory.
    EXPECT_TRUE(Inventory::AddItem(avatar->GetId(), Item(L"avatar_dress", L"fashion")));
    Held(L"avatar_cap");
    EXPECT_FALSE(Inventory::CanUseItem(avatar->GetId(), L"avatar_cap", L"user", false)) << "unique, held";
}

// Covers the two tests an item has to pass, cast and slots, first through CanEquipOn and then
// through EquipItem.
TEST_F(InventoryTest, EquippingNeedsAFittingCastAndEverySlot)
{
    LogLines log(folder.ProgramPath() + L"\\log\\");
    GameObjectPtr cow = MakeInventoryObject(L"cow", L"zoo");
    cow->AddStringList("slotlist", {"head", "body"});
    // Hangs on a named node and asks for no slot, so it goes on the cow although the cow has no
    // cast list.
    GameObjectPtr bell = MakeInventoryObject(L"bell", L"zoo"); // a node child: no cast to match
    bell->AddString("parentnodename", "neck");
    GameObjectPtr ribbon = MakeInventoryObject(L"ribbon", L"zoo");
    ribbon->AddString("parentnodename", "neck");
    // Being a node child spares the ribbon the cast test but not the slot test, and the cow offers
    // no neck.
    ribbon->AddStringList("parentslotlist", {"neck"});
    const struct
    {
        const char* label;
        std::uint32_t target;
        std::uint32_t item;
        bool result;
        const wchar_t* console;
        const wchar_t* debug;
    } cases[] = {
        {"fits", avatar->GetId(), Item(L"avatar_hat"), true, nullptr, nullptr},
        {"cast of another", cow->GetId(), Item(L"avatar_hat"), false, L"Item (avatar_hat) doesn't match Target (cow)",
         nullptr},
        {"slot missing", avatar->GetId(), Item(L"avatar_wings"), false,
         L"Target Object avatar doesn't have slot: wings", nullptr},
        {"no cast test without limb or layer", cow->GetId(), bell->GetId(), true, nullptr, nullptr},
        {"slot missing on a node child", cow->GetId(), ribbon->GetId(), false,
         L"Target Object cow doesn't have slot: neck", nullptr},
        {"no target", 0, Item(L"avatar_hat"), false, nullptr, L"Can't equip item: invalid item or invalid target"},
        {"no item", avatar->GetId(), 999999u, false, nullptr, L"Can't equip item: invalid item or invalid target"},
    };
    for (const auto& c : cases)
    {
        log.Clear();
        EXPECT_EQ(Inventory::CanEquipOn(c.target, c.item), c.result) << c.label;
        // Cases without a console line search for "Target" instead. Each of the console refusals
        // contains that word, so 0 means that none was written.
        EXPECT_EQ(log.Console(c.console ? c.console : L"Target"), c.console ? 1 : 0) << c.label;
        if (c.debug)
        {
            EXPECT_EQ(log.Debug(c.debug), 1) << c.label;
        }
    }
    // A held item that does not fit is not put on.
    const std::uint32_t wings = Held(L"avatar_wings");
    EXPECT_FALSE(Inventory::EquipItem(avatar->GetId(), wings, 0, true, true, true));
    EXPECT_FALSE(On(wings));
    // The hat fits the avatar, as the first case shows, so here it is only the missing inventory
    // entry that stops it.
    EXPECT_FALSE(Inventory::EquipItem(avatar->GetId(), Item(L"avatar_hat"), 0, true, true, true)) << "not held";
}

// Follows one wardrobe through a chain of changes, so each step depends on what the previous one
// left on. The default list names a shirt and a hat, which come back when their slot is freed and
// nothing else takes it.
TEST_F(InventoryTest, AnOccupiedSlotIsFreedAndBaseAttachmentsComeBack)
{
    avatar->AddWStringList("defaultbaseattachmentlist", {L"user\\avatar_shirt", L"user\\avatar_hat"});
    const std::uint32_t hat = Held(L"avatar_hat");
    const std::uint32_t shirt = Held(L"avatar_shirt");
    const std::uint32_t overall = Held(L"avatar_overall");
    const std::uint32_t jacket = Held(L"avatar_jacket");
    // A target of 0 means the owner itself; the next line passes the avatar's own id and is
    // answered in the same way.
    EXPECT_EQ(Inventory::FindDefaultItemForSlot(avatar->GetId(), "head", 0), hat);
    EXPECT_EQ(Inventory::FindDefaultItemForSlot(avatar->GetId(), "body", avatar->GetId()), shirt);
    EXPECT_EQ(Inventory::FindDefaultItemForSlot(avatar->GetId(), "wings", 0), 0u);
    EXPECT_TRUE(Inventory::IsDefaultItem(hat, avatar->GetId()));
    EXPECT_FALSE(Inventory::IsDefaultItem(jacket, avatar->GetId()));
    EXPECT_TRUE(Inventory::HasSlot(avatar->GetId(), "body"));
    EXPECT_FALSE(Inventory::HasSlot(avatar->GetId(), "wings"));

    ASSERT_TRUE(Inventory::EquipItem(avatar->GetId(), hat, 0, true, false, true));
    ASSERT_TRUE(Inventory::EquipItem(avatar->GetId(), shirt, 0, true, false, true));
    g_itemEvents.clear();
    // The overall takes both slots: hat and shirt go, and nothing comes back (it holds both).
    ASSERT_TRUE(Inventory::EquipItem(avatar->GetId(), overall, 0, true, false, true));
    EXPECT_EQ(InSlot("head"), overall);
    EXPECT_EQ(InSlot("body"), overall);
    EXPECT_FALSE(Active(hat));
    // Both displaced items report before the newcomer does.
    EXPECT_EQ(g_itemEvents, (std::vector<std::wstring>{L"302 avatar_hat", L"302 avatar_shirt", L"301 avatar_overall"}));
    // The jacket takes the body: the overall goes and the hat returns to the head it freed.
    g_itemEvents.clear();
    ASSERT_TRUE(Inventory::EquipItem(avatar->GetId(), jacket, 0, true, false, true));
    EXPECT_EQ(InSlot("body"), jacket);
    EXPECT_EQ(InSlot("head"), hat);
    EXPECT_TRUE(Active(hat));
    EXPECT_FALSE(On(overall));
    EXPECT_FALSE(Active(overall));
    // The hat is put back while the overall is still being taken off, so its event comes before
    // the overall's own, and the jacket reports last.
    EXPECT_EQ(g_itemEvents,
              (std::vector<std::wstring>{L"301 avatar_hat", L"302 avatar_overall", L"301 avatar_jacket"}));
    // Starts with a stray id to show that the call replaces the contents and does not append to
    // them.
    std::vector<std::uint32_t> worn = {999u};
    EXPECT_TRUE(Inventory::GetEquippedItems(avatar->GetId(), worn, 0));
    EXPECT_EQ(worn, (std::vector<std::uint32_t>{hat, jacket}));
    EXPECT_EQ(Inventory::GetEquippedItems(avatar->GetId(), avatar->GetId()), worn);
    // For an unknown owner the call fails and empties the list as well, so no old result is left
    // behind.
    EXPECT_FALSE(Inventory::GetEquippedItems(123456u, worn, 0));
    EXPECT_TRUE(worn.empty());

    // Taken off with restore: the shirt comes back; without: the body stays bare.
    ASSERT_TRUE(Inventory::UnequipItem(avatar->GetId(), jacket, 0, true, 0, false));
    EXPECT_EQ(InSlot("body"), shirt);
    ASSERT_TRUE(Inventory::EquipItem(avatar->GetId(), jacket, 0, true, false, true));
    ASSERT_TRUE(Inventory::UnequipItem(avatar->GetId(), jacket, 0, false, 0, false));
    EXPECT_EQ(InSlot("body"), 0u);
    EXPECT_FALSE(Inventory::UnequipItem(avatar->GetId(), jacket, 0, true, 0, false)) << "not on any more";

    // Without slots: detached and deactivated, but no event and no defaults.
    GameObjectPtr badge = MakeInventoryObject(L"avatar_badge", L"user");
    // With a node but no slots, the badge can be put on without freeing anything.
    badge->AddString("parentnodename", "chest");
    ASSERT_TRUE(Inventory::AddItem(avatar->GetId(), badge->GetId()));
    ASSERT_TRUE(Inventory::EquipItem(avatar->GetId(), badge->GetId(), 0, true, false, true));
    EXPECT_TRUE(Active(badge->GetId()));
    g_itemEvents.clear();
    ASSERT_TRUE(Inventory::UnequipItem(avatar->GetId(), badge->GetId(), 0, true, 0, false));
    EXPECT_FALSE(On(badge->GetId()));
    EXPECT_FALSE(Active(badge->GetId()));
    EXPECT_TRUE(g_itemEvents.empty());
    // The body was left bare above, so a shirt here would mean that taking off the badge had
    // restored defaults.
    EXPECT_EQ(InSlot("body"), 0u);
}

// The holder and the wearer can differ: the avatar holds the hat while the mount wears it. Putting
// it on the avatar must clear the mount's slot, as one item sits on one target at a time.
TEST_F(InventoryTest, AnItemWornByAnotherTargetOfTheOwnerMovesOver)
{
    GameObjectPtr mount = MakeInventoryObject(L"avatar", L"user");
    mount->AddStringList("slotlist", {"head", "body"});
    mount->AddStringList("attachmentcastreference", {"avatar"});
    const std::uint32_t hat = Held(L"avatar_hat");
    ASSERT_TRUE(Inventory::EquipItem(avatar->GetId(), hat, mount->GetId(), true, false, true));
    EXPECT_TRUE(Inventory::IsItemEquipped(avatar->GetId(), hat, mount->GetId()));
    ASSERT_TRUE(Inventory::EquipItem(avatar->GetId(), hat, 0, true, false, true));
    EXPECT_EQ(InSlot("head"), hat);
    EXPECT_FALSE(Inventory::IsItemEquipped(avatar->GetId(), hat, mount->GetId()));
    EXPECT_EQ(OBJECTSUBORDINATOR()->FindChildInSlot(mount->GetId(), "head"), 0u);
}

// First checks a one-way replacement, where the coat brings a hood, then two kinds of loop. The
// hat is the default for the head, so it shows when that slot has been freed.
TEST_F(InventoryTest, ReplacementsComeAndGoWithTheirItemAndCyclesStop)
{
    LogLines log(folder.ProgramPath() + L"\\log\\");
    avatar->AddWStringList("defaultbaseattachmentlist", {L"user\\avatar_hat"});
    const std::uint32_t hat = Held(L"avatar_hat");
    ASSERT_TRUE(Inventory::EquipItem(avatar->GetId(), hat, 0, true, false, true));

    // The coat brings its hood (made, since none is held; the missing type is skipped).
    const std::uint32_t coat = Held(L"avatar_coat");
    ASSERT_TRUE(Inventory::EquipItem(avatar->GetId(), coat, 0, true, false, true));
    const std::uint32_t hood = Inventory::FindItem(avatar->GetId(), L"avatar_hood", L"user");
    ASSERT_NE(hood, 0u);
    EXPECT_EQ(InSlot("head"), hood);
    EXPECT_EQ(InSlot("body"), coat);
    // An item made on the way is added to the inventory like any other and takes over the avatar's
    // user.
    EXPECT_EQ(*Object(hood)->ULongAt(USERID), 42u);
    // Without replacements the hood stays where it is; taking the coat off takes it off too,
    // and the hat comes back onto the freed head.
    ASSERT_TRUE(Inventory::UnequipItem(avatar->GetId(), coat, 0, true, 0, false));
    EXPECT_FALSE(On(hood));
    EXPECT_EQ(InSlot("head"), hat);
    ASSERT_TRUE(Inventory::EquipItem(avatar->GetId(), coat, 0, false, false, true));
    EXPECT_EQ(InSlot("head"), hat);
    Inventory::EquipReplacements(avatar->GetId(), coat, 0);
    EXPECT_EQ(InSlot("head"), hood) << "the held hood is put on, no second one made";
    EXPECT_EQ(Inventory::CountItems(avatar->GetId(), L"avatar_hood", L"user"), 1u);
    // Takes off only what the coat brought. The coat stays on, and the freed head gets its default
    // hat again.
    Inventory::UnequipReplacements(avatar->GetId(), coat, 0);
    EXPECT_EQ(InSlot("head"), hat);
    EXPECT_EQ(log.Console(L"cycle"), 0);
    // An owner without a list could not hold a hood: none is made.
    const GameObjectPtr listless = MakeInventoryObject(L"avatar", L"user");
    Inventory::EquipReplacements(listless->GetId(), coat, 0);
    std::vector<std::uint32_t> hoods;
    GAMEOBJECTMANAGER()->CollectObjectIds(hoods, L"avatar_hood", L"user");
    // Collecting over all objects finds only the first hood, so none was made and then dropped for
    // the owner without a list.
    EXPECT_EQ(hoods, std::vector<std::uint32_t>{hood});

    // A type that replaces itself, and two that replace each other: both end, logged.
    const std::uint32_t knot = Held(L"avatar_knot");
    // The knot asks for itself while it is being put on. The second round is stopped and logged,
    // and the call still succeeds.
    EXPECT_TRUE(Inventory::EquipItem(avatar->GetId(), knot, 0, true, false, true));
    EXPECT_EQ(InSlot("head"), knot);
    EXPECT_EQ(log.Console(L"item [avatar_knot,user] comes back through its replacements, cycle stopped"), 1);
    const std::uint32_t ping = Held(L"avatar_ping");
    EXPECT_TRUE(Inventory::EquipItem(avatar->GetId(), ping, 0, true, false, true));
    // Trace: ping brings pong, pong asks for ping, and ping is already under way, so the chain
    // ends there. Pong was made on the way and both are worn, ping on the head and pong on the
    // body.
    const std::uint32_t pong = Inventory::FindItem(avatar->GetId(), L"avatar_pong", L"user");
    EXPECT_EQ(InSlot("head"), ping);
    EXPECT_EQ(InSlot("body"), pong);
    EXPECT_EQ(log.Console(L"item [avatar_ping,user] comes back"), 1);
    EXPECT_TRUE(Inventory::UnequipItem(avatar->GetId(), ping, 0, true, 0, false));
    EXPECT_FALSE(On(pong)) << "its partner comes off with it";
}

// Sets the cycle guard against a harmless repeat: one default item that fills two slots is asked
// for once per slot.
TEST_F(InventoryTest, ABaseAttachmentNamedByTwoFreedSlotsIsNoCycle)
{
    LogLines log(folder.ProgramPath() + L"\\log\\");
    avatar->AddWStringList("defaultbaseattachmentlist", {L"user\\avatar_overall"});
    const std::uint32_t overall = Held(L"avatar_overall");
    const std::uint32_t suit = Held(L"avatar_suit");
    ASSERT_TRUE(Inventory::EquipItem(avatar->GetId(), suit, 0, true, false, true));
    // Both freed slots name the overall: it is put on for the head and found on already for the
    // body. Coming round twice in one call is not a replacement cycle.
    g_itemEvents.clear();
    ASSERT_TRUE(Inventory::UnequipItem(avatar->GetId(), suit, 0, true, 0, false));
    EXPECT_EQ(InSlot("head"), overall);
    EXPECT_EQ(InSlot("body"), overall);
    EXPECT_TRUE(Active(overall));
    EXPECT_EQ(log.Console(L"cycle"), 0);
    // The overall reports twice, once for the head and once for the body where it is already on.
    // The suit's own event comes last, after the defaults have been restored.
    EXPECT_EQ(g_itemEvents,
              (std::vector<std::wstring>{L"301 avatar_overall", L"301 avatar_overall", L"302 avatar_suit"}));
}

// Purging drops ids without a living object from the owner's list and must not leave the list
// marked as changed.
TEST_F(InventoryTest, VanishedItemsArePurgedQuietly)
{
    const std::uint32_t hat = Held(L"avatar_hat");
    const std::uint32_t gone = Held(L"avatar_shirt");
    // Takes any earlier change mark first, so the check after the purge speaks of the purge alone.
    avatar->FetchULongListChanged(INVENTORYLIST);
    GAMEOBJECTMANAGER()->RemoveObject(gone);
    // Written straight into the list, past AddItem, which would refuse it. The list is now hat, a
    // removed id and 0, and only the hat may remain.
    avatar->ULongListAt(INVENTORYLIST)->push_back(0);
    EXPECT_TRUE(Inventory::RemoveInvalidItems(avatar->GetId()));
    EXPECT_EQ(Inventory::GetItems(avatar->GetId()), std::vector<std::uint32_t>{hat});
    EXPECT_FALSE(avatar->IsULongListChanged(INVENTORYLIST));
    EXPECT_FALSE(Inventory::RemoveInvalidItems(avatar->GetId())) << "nothing left to purge";
    EXPECT_FALSE(Inventory::RemoveInvalidItems(0));
}

// The bundled figures' clothes as the inventory takes them: the raincoat brings its hood, the crown
// asks for quest level 3 and is held once, and a figure offers the slots its clothes take.
class InventoryBundledItemsTest : public ::testing::Test
{
protected:
    // Reads the bundled data and not the small files InventoryTest writes, while the log still
    // goes to the temporary folder. No quest is set up, as no events are compared here.
    void SetUp() override
    {
        SetLogFolder(folder.ProgramPath() + L"\\log\\");
        GameObjectHooks objectHooks;
        AddDataStoreHooks(objectHooks);
        GameObjectHooks::Install(objectHooks);
        DataImpl* store = DATA();
        store->SetProgramFolder(BundledDataFolder());
        store->AddObjectFolder(L"init");
        store->AddTypeFolder(L"init");
        ASSERT_TRUE(store->Init());
        EconomyHooks hooks;
        // Unlike the hook in InventoryTest this one does not switch the new item on, and no
        // activation hooks are set, so nothing here should rely on ACTIVE.
        hooks.createItem = [](GameObjectPtr& out, const std::wstring& name, const std::wstring& folderName)
        { out = MakeInventoryObject(name, folderName); };
        EconomyHooks::Install(hooks);
    }
    void TearDown() override
    {
        EconomyHooks::Reset();
        DestroySingletons();
        GameObjectHooks::Reset();
    }

    testsupport::TempFolder folder;
};

// None of the bundled clothes used here has a row in kItemShapes, so their slots and replacements
// come from the data alone.
TEST_F(InventoryBundledItemsTest, TheFiguresClothesFollowTheirData)
{
    LogLines log(folder.ProgramPath() + L"\\log\\");
    for (const wchar_t* figureName : {L"zookeeper", L"explorer"})
    {
        const GameObjectPtr figure = MakeInventoryObject(figureName, L"user");
        ASSERT_TRUE(figure->TestBool(AVATAR));
        figure->AddULongList("inventorylist", {});
        figure->AddULong("questlevel", 2);
        const std::uint32_t owner = figure->GetId();
        // The three slots must come from the figure's own data, since nothing in this test adds a
        // slot list.
        for (const char* slot : {"head", "body", "chest"})
        {
            EXPECT_TRUE(Inventory::HasSlot(owner, slot)) << slot;
        }

        // The raincoat brings its hood: made, held and worn on the head.
        const std::uint32_t coat = MakeInventoryObject(L"avatar_raincoat", L"user")->GetId();
        ASSERT_TRUE(Inventory::AddItem(owner, coat));
        // Replacements are asked for, so the coat takes the body and the hood it names is made,
        // held and put on the head in the same call.
        ASSERT_TRUE(Inventory::EquipItem(owner, coat, 0, true, false, true));
        const std::uint32_t hood = Inventory::FindItem(owner, L"avatar_rainhood", L"user");
        ASSERT_NE(hood, 0u);
        EXPECT_EQ(OBJECTSUBORDINATOR()->FindChildInSlot(owner, "head"), hood);
        EXPECT_EQ(OBJECTSUBORDINATOR()->FindChildInSlot(owner, "body"), coat);
        ASSERT_TRUE(Inventory::UnequipItem(owner, coat, 0, true, 0, false));
        EXPECT_FALSE(OBJECTSUBORDINATOR()->IsChildOf(owner, hood)) << "the hood goes with the coat";

        // The crown: from quest level 3 on, and held once.
        EXPECT_FALSE(Inventory::CanUseItem(owner, L"avatar_crown", L"user", true));
        *FindValue<VariableMap::ULong>(*figure, QUESTLEVEL) = 3;
        EXPECT_TRUE(Inventory::CanUseItem(owner, L"avatar_crown", L"user", true));
        ASSERT_TRUE(Inventory::AddItem(owner, MakeInventoryObject(L"avatar_crown", L"user")->GetId()));
        // A fresh object of the same type, refused because the figure already holds a crown.
        EXPECT_FALSE(Inventory::AddItem(owner, MakeInventoryObject(L"avatar_crown", L"user")->GetId()));
    }
    // Checked after both figures: no replacement chain ran in a circle, and no item was turned
    // down for its cast or a missing slot.
    EXPECT_EQ(log.Console(L"cycle"), 0);
    EXPECT_EQ(log.Console(L"doesn't"), 0);
}
} // namespace
