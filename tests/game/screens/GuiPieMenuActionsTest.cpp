// The pie menu's object and building actions against recording doubles of the build system,
// economy, AI, message log and achievements: which objects each action is offered for and
// enabled on, and what running it asks of the game.
#include "BundledDataFolder.h"
#include "FixtureTerrain.h"
#include "ModalScript.h"
#include "ScreenTest.h"

#include "base/Application/LanguageImpl.h"
#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/GameObject/ObjectInfluence.h"
#include "base/GameObject/ObjectLinks.h"
#include "base/data/DataImpl.h"
#include "base/graphic/cameras/CameraSystemImpl.h"
#include "base/graphic/system/DirectCameraControllerImpl.h"
#include "base/graphic/system/GraphicSystemImpl.h"
#include "base/gui/controls/Button.h"
#include "base/gui/controls/Text.h"
#include "base/gui/widgets/GuiMessageBox.h"
#include "base/terrain/CCellPartitionSystemImpl.h"
#include "base/terrain/TerrainImpl.h"
#include "base/utils/Singleton.h"
#include "game/screens/GuiPieMenuBuildingActions.h"
#include "game/screens/GuiPieMenuObjectActions.h"
#include "game/screens/ScreensHooks.h"

#include <algorithm>
#include <functional>
#include <iterator>
#include <limits>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace
{
// The game the actions talk to, and what they asked of it in order.
struct PieWorld
{
    std::vector<std::string> calls;
    std::uint32_t buildId = 0;
    std::uint32_t movedId = 0;
    std::uint32_t focusedId = 0;
    bool canRemove = true;
    bool disposal = true;
    bool pregnant = false;
    bool canBreed = true;
    std::set<std::string> blocked;
    std::uint32_t staffId = 500;
    bool unlocked = false;
    bool statReadable = true;
    std::int32_t stat = 0;
    std::int32_t parkLevel = 10;
    bool continues = true;
    std::map<std::uint32_t, std::uint32_t> railEnds;
    std::map<std::uint32_t, std::uint32_t> catwalkRails;
};

PieWorld* g_pie = nullptr;

void PieCall(const std::string& call)
{
    g_pie->calls.push_back(call);
}

std::string PieId(const GameObjectPtr& object)
{
    return std::to_string(object ? object->GetId() : 0);
}

void InstallPieWorld()
{
    ScreensHooks hooks;
    hooks.getFocusedObjectId = [] { return g_pie->focusedId; };
    hooks.getBuildObjectId = [] { return g_pie->buildId; };
    hooks.getMovedObjectId = [] { return g_pie->movedId; };
    hooks.dropPickedObject = [] { PieCall("drop picked"); };
    hooks.pickUpObject = [](std::uint32_t id) { PieCall("pick up " + std::to_string(id)); };
    hooks.canRemoveObject = [](const GameObjectPtr&) { return g_pie->canRemove; };
    hooks.deleteFocusedObjects = [] { PieCall("delete focused"); };
    hooks.deleteSelectedObjects = [] { PieCall("delete selected"); };
    hooks.selectBuildObject = [](const GameObjectPtr& object) { PieCall("select build " + PieId(object)); };
    hooks.addFenceFromObject = [](const GameObjectPtr& piece)
    {
        PieCall("fence from " + PieId(piece));
        return g_pie->continues;
    };
    hooks.addRailFromObject = [](const GameObjectPtr& end)
    {
        PieCall("rail from " + PieId(end));
        return g_pie->continues;
    };
    hooks.isAccountBlocked = [](const std::string& account) { return g_pie->blocked.contains(account); };
    hooks.setObjectOpen = [](const GameObjectPtr& object, bool open)
    { PieCall(std::string(open ? "open " : "close ") + PieId(object)); };
    hooks.destroyObjectSold = [](std::uint32_t id) { PieCall("destroy " + std::to_string(id)); };
    hooks.clearBlog = [](const GameObjectPtr& object) { PieCall("clear blog " + PieId(object)); };
    hooks.isAnimalPregnant = [](const GameObjectPtr&) { return g_pie->pregnant; };
    hooks.canAnimalBreed = [](const GameObjectPtr&) { return g_pie->canBreed; };
    hooks.findStaffForAction = [](const GameObjectPtr&, std::int32_t action)
    { return action == GuiPieMenuSterilize::kSterilizeAction ? g_pie->staffId : 0u; };
    hooks.lowerVisitorTargets = [](std::int32_t amount) { PieCall("lower visitors " + std::to_string(amount)); };
    hooks.addObjectMessage =
        [](const std::wstring& label, std::uint32_t id, bool jump, const std::vector<std::wstring>& parameters)
    {
        std::string text =
            "message " + std::string(label.begin(), label.end()) + " " + std::to_string(id) + (jump ? " jump" : "");
        for (const std::wstring& parameter : parameters)
        {
            text += " " + std::string(parameter.begin(), parameter.end());
        }
        PieCall(text);
    };
    hooks.isAchievementUnlocked = [](const std::string&) { return g_pie->unlocked; };
    hooks.getAchievementStatInt = [](const std::string& name, std::int32_t& value)
    {
        PieCall("get " + name);
        value = g_pie->stat;
        return g_pie->statReadable;
    };
    hooks.setAchievementStatInt = [](const std::string& name, std::int32_t value)
    {
        PieCall("set " + name + " " + std::to_string(value));
        g_pie->stat = value;
        return true;
    };
    hooks.indicateAchievementProgress = [](const std::string& name, std::uint32_t current, std::uint32_t maximum)
    { PieCall("progress " + name + " " + std::to_string(current) + "/" + std::to_string(maximum)); };
    hooks.findRailEnd = [](std::uint32_t piece, bool direction)
    {
        EXPECT_TRUE(direction);
        const auto found = g_pie->railEnds.find(piece);
        return found != g_pie->railEnds.end() ? found->second : piece;
    };
    hooks.getCatwalkRailId = [](const GameObjectPtr& catwalk)
    {
        const auto found = g_pie->catwalkRails.find(catwalk->GetId());
        return found != g_pie->catwalkRails.end() ? found->second : 0u;
    };
    hooks.updateRailObjects = [](const GameObjectPtr& piece) { PieCall("update rail " + PieId(piece)); };
    hooks.isDisposalEnabled = [] { return g_pie->disposal; };
    hooks.stopBuildTool = [] { PieCall("deselect"); };
    hooks.setBuildDisplayMode = [](const std::wstring& folder)
    { PieCall("display " + std::string(folder.begin(), folder.end())); };
    hooks.getParkLevel = [] { return g_pie->parkLevel; };
    ScreensHooks::Install(hooks);
}

class PieParent : public GuiCommandItemParent
{
public:
    void Refresh() override { PieCall("refresh"); }
    GameObjectPtr GetObject() override { return object; }

    GameObjectPtr object;
};

class DialogPieApplication : public TestApplication
{
public:
    bool IsEditorDialogOpen() override { return dialogOpen; }
    bool dialogOpen = false;
};

class GuiPieMenuActionsTest : public ScreenTest
{
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        auto* dialogs = new DialogPieApplication;
        application.reset(dialogs);
        app = dialogs;
        g_pie = &world;
        InstallPieWorld();
        owner = new gui::Container(nullptr, gui::GuiTypeContainer);
        Gui()->AddChild(owner, true, false);
        slot = new gui::Button(owner);
    }
    void TearDown() override
    {
        Gui()->processMessages.reset();
        ScreensHooks::Reset();
        DeleteSingleton<DirectCameraControllerImpl>();
        DeleteSingleton<CameraSystemImpl>();
        DeleteSingleton<GraphicSystemImpl>();
        DeleteSingleton<CCellPartitionSystemImpl>();
        testsupport::DropFixtureTerrain();
        DeleteSingleton<GameObjectManager>();
        g_pie = nullptr;
        ScreenTest::TearDown();
    }

    // An object of the folder with the bool flags set.
    GameObjectPtr Make(std::uint32_t id, std::initializer_list<const char*> flags, const wchar_t* name = L"thing",
                       const wchar_t* folder = L"test")
    {
        GameObjectPtr object;
        EXPECT_TRUE(GAMEOBJECTMANAGER()->CreateObject(object, name, folder, id));
        for (const char* flag : flags)
        {
            object->AddBool(flag, true);
        }
        return object;
    }
    template <class T> T* Item()
    {
        T* item = CreateGuiCommandItem<T>(new gui::Button(owner), slot, &parent, false);
        EXPECT_NE(item, nullptr);
        owner->AddChild(item, true, false);
        return item;
    }
    // Runs the item's click on the object.
    void Click(GuiCommandItem& item, const GameObjectPtr& object)
    {
        parent.object = object;
        item.OnClicked();
    }
    // The message boxes are answered: Enter takes the first button, Escape the last.
    void AnswerBoxes(bool yes)
    {
        pump = [this, yes]
        {
            for (gui::Component* front : Gui()->foregroundList)
            {
                if (auto* box = dynamic_cast<gui::GuiMessageBox*>(front))
                {
                    boxes.push_back(box->text ? box->text->GetText() : std::wstring());
                    const std::int32_t key = yes ? 13 : 27;
                    PressKey(key);
                    ReleaseKey(key);
                    return true;
                }
            }
            while (!Gui()->foregroundList.empty())
            {
                Gui()->foregroundList.front()->Hide();
            }
            return true;
        };
        Gui()->processMessages.reset(NewCallback<ScriptedLoop>(&pump));
    }
    void WriteFenceData()
    {
        temp.Write("init/datatypes.ini", "notbuildable = bool\nattractiveness = float\n");
        temp.Write("init/fences/wood.ini", "attractiveness = 5\n");
        temp.Write("init/fences/stone.ini", "notbuildable = 1\n");
        temp.Write("init/fences/gold.ini", "attractiveness = 50\n");
        temp.Write("init/fences/open.ini", "notbuildable = 0\n");
        DataImpl* store = DATA();
        store->SetProgramFolder(temp.ProgramPath());
        store->AddObjectFolder(L"init");
        store->AddTypeFolder(L"init");
        ASSERT_TRUE(store->Init());
    }

    PieWorld world;
    PieParent parent;
    DialogPieApplication* app = nullptr;
    gui::Container* owner = nullptr;
    gui::Button* slot = nullptr;
    std::function<bool()> pump;
    std::vector<std::wstring> boxes;
};

using Calls = std::vector<std::string>;
} // namespace

TEST_F(GuiPieMenuActionsTest, ObjectActionsAreOfferedForTheirKindsOfObject)
{
    struct Named
    {
        const char* name;
        GuiCommandItem* item;
    };
    const std::vector<Named> items = {
        {"observe", Item<GuiPieMenuObserve>()},
        {"open", Item<GuiPieMenuOpen>()},
        {"close", Item<GuiPieMenuClose>()},
        {"pickup", Item<GuiCommandPickup>()},
        {"equalize", Item<GuiPieMenuEqualizePrices>()},
        {"sterilize", Item<GuiPieMenuSterilize>()},
        {"sell", Item<GuiPieMenuSell>()},
        {"goods", Item<GuiPieMenuGoods>()},
        {"upgrade", Item<GuiPieMenuUpgrade>()},
        {"layoff", Item<GuiPieMenuStaffLayOff>()},
        {"dismiss", Item<GuiPieMenuDismissVisitor>()},
        {"customize", Item<GuiCommandCustomize>()},
        {"clean", Item<GuiCommandCleanShitIndirect>()},
        {"irrigate", Item<GuiPieMenuIrrigate>()},
        {"educade", Item<GuiPieMenuEducade>()},
        {"repair", Item<GuiPieMenuRepairIndirect>()},
    };
    const GameObjectPtr walker = Make(1, {"actor", "gravitymode"});
    const GameObjectPtr stuck = Make(2, {"actor"});
    const GameObjectPtr animal = Make(3, {"actor", "animal", "gravitymode"});
    animal->AddBool("sterile", false);
    const GameObjectPtr sterile = Make(4, {"actor", "animal", "gravitymode", "sterile"});
    const GameObjectPtr train = Make(5, {"railvehicle"});
    train->AddBool("open", false);
    train->AddLong("maxinteractorcount", 4);
    const GameObjectPtr shop = Make(6, {"service", "building"});
    shop->AddBool("open", false);
    shop->AddLong("fee", 5);
    shop->AddStringList("provideitemlist", {"burger"});
    shop->AddStringList("upgradelist", {"sign"});
    const GameObjectPtr ride = Make(7, {"ride", "building", "open"});
    ride->AddLong("fee", 5);
    ride->AddLong("maxfee", 9);
    ride->AddStringList("provideitemlist", {"ticket"});
    const GameObjectPtr dung = Make(8, {"shit", "waste"});
    dung->AddLong("fee", 0);
    const GameObjectPtr cart = Make(9, {"vehicle"});
    const GameObjectPtr carousel = Make(10, {"vehicle", "ride"});
    const GameObjectPtr keeper = Make(11, {"actor", "staff"});
    const GameObjectPtr guest = Make(12, {"actor", "visitor"});
    const GameObjectPtr bench = Make(13, {"decoration"});
    const struct
    {
        const char* what;
        GameObjectPtr object;
        std::uint32_t buildId;
        std::uint32_t movedId;
        bool disposal;
        bool canRemove;
        std::uint32_t staff;
        std::set<std::string> offered;
    } cases[] = {
        {"nothing", GameObjectPtr(), 0, 0, true, true, 500, {}},
        {"actor with gravity", walker, 0, 0, true, true, 500, {"observe", "pickup"}},
        {"actor without gravity", stuck, 0, 0, true, true, 500, {"observe"}},
        {"animal", animal, 0, 0, true, true, 500, {"observe", "pickup", "sterilize", "sell"}},
        {"animal without staff to sterilise", animal, 0, 0, true, true, 0, {"observe", "pickup", "sell"}},
        {"sterile animal", sterile, 0, 0, true, true, 500, {"observe", "pickup", "sell"}},
        {"animal being placed", animal, 3, 0, true, true, 500, {"sell"}},
        {"animal being moved", animal, 0, 3, true, true, 500, {"pickup", "sterilize", "sell"}},
        {"animal without disposal", animal, 0, 0, false, true, 500, {"observe", "pickup", "sterilize"}},
        {"animal the build system keeps", animal, 0, 0, true, false, 500, {"observe", "pickup", "sterilize"}},
        {"closed rail vehicle", train, 0, 0, true, true, 500, {"observe"}},
        {"closed shop", shop, 0, 0, true, true, 500, {"open", "equalize", "sell", "goods", "upgrade"}},
        {"shop being placed", shop, 6, 0, true, true, 500, {"sell", "goods", "upgrade"}},
        {"open ride with a fee limit", ride, 0, 0, true, true, 500, {"close", "equalize", "sell"}},
        {"waste", dung, 0, 0, true, true, 500, {"pickup", "sell"}},
        {"vehicle", cart, 0, 0, true, true, 500, {}},
        {"vehicle of a ride", carousel, 0, 0, true, true, 500, {"sell"}},
        {"staff", keeper, 0, 0, true, true, 500, {"observe", "layoff"}},
        {"staff without disposal", keeper, 0, 0, false, true, 500, {"observe"}},
        {"visitor", guest, 0, 0, true, true, 500, {"observe", "dismiss"}},
        {"decoration", bench, 0, 0, true, true, 500, {"pickup", "sell"}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        world.buildId = c.buildId;
        world.movedId = c.movedId;
        world.disposal = c.disposal;
        world.canRemove = c.canRemove;
        world.staffId = c.staff;
        std::set<std::string> offered;
        for (const Named& named : items)
        {
            if (named.item->UpdateState(c.object))
            {
                offered.insert(named.name);
            }
        }
        EXPECT_EQ(offered, c.offered);
    }
}

TEST_F(GuiPieMenuActionsTest, OpeningIsDisabledWhileTheObjectsAccountIsBlocked)
{
    auto* open = Item<GuiPieMenuOpen>();
    const GameObjectPtr free = Make(1, {});
    free->AddBool("open", false);
    const GameObjectPtr kiosk = Make(2, {});
    kiosk->AddBool("open", false);
    kiosk->AddString("accounttype", "shops");
    world.blocked = {"shops"};
    EXPECT_TRUE(open->UpdateState(free));
    EXPECT_TRUE(open->GetElement()->enabled) << "without an account type it can always be opened";
    EXPECT_TRUE(open->UpdateState(kiosk));
    EXPECT_FALSE(open->GetElement()->enabled);
    world.blocked.clear();
    EXPECT_TRUE(open->UpdateState(kiosk));
    EXPECT_TRUE(open->GetElement()->enabled);
    EXPECT_FALSE(open->IsEnabled(GameObjectPtr()));

    Click(*open, kiosk);
    Click(*Item<GuiPieMenuClose>(), kiosk);
    // Close re-tests and finds the kiosk closed: only the refresh.
    EXPECT_EQ(world.calls, (Calls{"open 2", "refresh", "refresh"}));
}

TEST_F(GuiPieMenuActionsTest, ObserveTogglesTheCameraChaseAndPickUpEndsIt)
{
    const GameObjectPtr camera = Make(40, {});
    camera->AddBool("chasemode", false);
    camera->AddULong("interactorid", 0);
    camera->AddString("interactornodename", std::string());
    camera->AddLong("interactordiff", -1);
    CAMERASYSTEM()->SetMaster(camera->GetId());
    DirectCameraControllerImpl* chase = DIRECTCAMERACONTROLLER();
    const GameObjectPtr rider = Make(41, {"actor", "gravitymode"}, L"rider", L"people");
    rider->AddStringList("mountnodenamelist", {"saddle", "back"});
    const GameObjectPtr walker = Make(42, {"actor"});
    auto* observe = Item<GuiPieMenuObserve>();

    Click(*observe, rider);
    EXPECT_TRUE(chase->GetChaseMode());
    EXPECT_EQ(chase->GetInteractorId(), 41u);
    EXPECT_EQ(chase->GetInteractorNode(), "saddle");
    // Observing anything while a chase runs ends the chase.
    Click(*observe, walker);
    EXPECT_FALSE(chase->GetChaseMode());
    EXPECT_EQ(chase->GetInteractorId(), 0u);
    Click(*observe, walker);
    EXPECT_TRUE(chase->GetChaseMode());
    EXPECT_EQ(chase->GetInteractorId(), 42u);
    EXPECT_EQ(chase->GetInteractorNode(), "");

    world.calls.clear();
    Click(*Item<GuiCommandPickup>(), rider);
    EXPECT_FALSE(chase->GetChaseMode());
    EXPECT_EQ(chase->GetInteractorId(), 0u);
    EXPECT_EQ(world.calls, (Calls{"pick up 41", "display people", "refresh"}));
}

TEST_F(GuiPieMenuActionsTest, EqualizingGivesTheKindOrTheDataObjectItsFeeAndClearsOnlyChangedGuestBooks)
{
    auto shop = [this](std::uint32_t id, const wchar_t* name, const char* kind, std::int32_t fee, bool hasFee = true,
                       const wchar_t* folder = L"shops")
    {
        const GameObjectPtr object = Make(id, {}, name, folder);
        if (kind)
        {
            object->AddString("kind", kind);
        }
        if (hasFee)
        {
            object->AddLong("fee", fee);
        }
        return object;
    };
    const GameObjectPtr target = shop(1, L"stall", "burger", 7);
    const GameObjectPtr cheap = shop(2, L"kiosk", "burger", 3);
    const GameObjectPtr same = shop(3, L"stall", "burger", 7);
    const GameObjectPtr fries = shop(4, L"stall", "fries", 3);
    const GameObjectPtr kindless = shop(5, L"stall", nullptr, 3);
    const GameObjectPtr feeless = shop(6, L"stall", "burger", 0, false);
    const GameObjectPtr elsewhere = shop(7, L"stall", "burger", 3, true, L"other");
    const GameObjectPtr plain = shop(8, L"plain", nullptr, 9);
    const GameObjectPtr plainCheap = shop(9, L"plain", nullptr, 2);
    const GameObjectPtr plainKind = shop(10, L"plain", "burger", 2);

    auto* equalize = Item<GuiPieMenuEqualizePrices>();
    Click(*equalize, target);
    // The kind decides, whatever the data object's name.
    EXPECT_EQ(std::set<std::string>(world.calls.begin(), world.calls.end()),
              (std::set<std::string>{"clear blog 2", "clear blog 10", "refresh"}));
    const std::map<std::uint32_t, std::int32_t> fees = {{1, 7}, {2, 7}, {3, 7}, {4, 3}, {5, 3},
                                                        {7, 3}, {8, 9}, {9, 2}, {10, 7}};
    for (const auto& [id, fee] : fees)
    {
        EXPECT_EQ(*GAMEOBJECTMANAGER()->ObjectOrNull(id)->LongAt(FEE), fee) << "object " << id;
    }
    EXPECT_FALSE(feeless->HasLong(FEE)) << "an object without a fee is given none";

    // Without a kind the data object name decides, whatever the other's kind.
    world.calls.clear();
    Click(*equalize, plain);
    EXPECT_EQ(std::set<std::string>(world.calls.begin(), world.calls.end()),
              (std::set<std::string>{"clear blog 9", "clear blog 10", "refresh"}));
    EXPECT_EQ(*plainCheap->LongAt(FEE), 9);
    EXPECT_EQ(*plainKind->LongAt(FEE), 9);
    EXPECT_EQ(*cheap->LongAt(FEE), 7);
}

TEST_F(GuiPieMenuActionsTest, SterilisingAsksFirstAndOnlyExplainsForAPregnantAnimal)
{
    temp.WriteUtf16("text/en.txt", L"label\tfolder\ttextual\ttextualplural\thint\taudio\n"
                                   L"textsterilize\tmessagebox\tSterilise it?\n"
                                   L"textsterilizeimpossible\tmessagebox\tPregnant\n");
    ASSERT_TRUE(LANGUAGE()->SetLanguage(L"en", {temp.ProgramPath() + L"\\text"}, false));
    auto* sterilize = Item<GuiPieMenuSterilize>();
    const struct
    {
        const char* what;
        bool pregnant;
        bool yes;
        std::wstring box;
        bool sterile;
    } cases[] = {
        {"pregnant", true, true, L"Pregnant", false},
        {"answered no", false, false, L"Sterilise it?", false},
        {"answered yes", false, true, L"Sterilise it?", true},
    };
    std::uint32_t id = 20;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        const GameObjectPtr animal = Make(++id, {"animal"});
        animal->AddBool("sterile", false);
        animal->AddWString("objectname", L"Ursa");
        world.pregnant = c.pregnant;
        world.calls.clear();
        boxes.clear();
        AnswerBoxes(c.yes);
        Click(*sterilize, animal);
        ASSERT_EQ(boxes.size(), 1u);
        // The test box wraps its text at every character: compared without the breaks.
        std::wstring shown;
        std::copy_if(boxes[0].begin(), boxes[0].end(), std::back_inserter(shown),
                     [](wchar_t ch) { return ch != L'\n' && ch != L' '; });
        std::wstring wanted;
        std::copy_if(c.box.begin(), c.box.end(), std::back_inserter(wanted), [](wchar_t ch) { return ch != L' '; });
        EXPECT_EQ(shown, wanted);
        EXPECT_EQ(animal->TestBool(STERILE), c.sterile);
        Calls expected;
        if (c.sterile)
        {
            expected.push_back("message sterilized " + std::to_string(id) + " jump Ursa");
        }
        expected.push_back("refresh");
        EXPECT_EQ(world.calls, expected);
    }
}

TEST_F(GuiPieMenuActionsTest, SellingSellsFocusAndSelectionAndCountsYoungHappyPolarBears)
{
    auto* sell = Item<GuiPieMenuSell>();
    const struct
    {
        const char* what;
        const char* kind;
        bool canBreed;
        float satisfaction;
        bool unlocked;
        bool statReadable;
        bool counted;
    } cases[] = {
        {"young happy bear", "polarbear", false, 1.0f, false, true, true},
        {"adult bear", "polarbear", true, 1.0f, false, true, false},
        {"unhappy bear", "polarbear", false, 0.9f, false, true, false},
        {"achievement unlocked", "polarbear", false, 1.0f, true, true, false},
        {"another kind", "brownbear", false, 1.0f, false, true, false},
        {"statistic unreadable", "polarbear", false, 1.0f, false, false, false},
    };
    std::uint32_t id = 30;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        const GameObjectPtr bear = Make(++id, {"animal"});
        bear->AddString("kind", c.kind);
        bear->AddFloat("satisfaction", c.satisfaction);
        world.canBreed = c.canBreed;
        world.unlocked = c.unlocked;
        world.statReadable = c.statReadable;
        world.stat = 4;
        world.calls.clear();
        Click(*sell, bear);
        Calls expected;
        if (c.counted)
        {
            expected = {"get selled_polarbear_babies", "set selled_polarbear_babies 5",
                        "progress polarbear_disseminator 5/10"};
        }
        else if (!c.statReadable)
        {
            expected = {"get selled_polarbear_babies"};
        }
        expected.insert(expected.end(), {"delete focused", "delete selected", "refresh"});
        EXPECT_EQ(world.calls, expected);
    }
}

TEST_F(GuiPieMenuActionsTest, LayingOffAndDismissingCloseTheWindowsAndDestroyTheObject)
{
    const GameObjectPtr keeper = Make(50, {"staff"});
    const GameObjectPtr guest = Make(51, {"visitor"});
    Click(*Item<GuiPieMenuStaffLayOff>(), keeper);
    EXPECT_EQ(world.calls, (Calls{"deselect", "destroy 50", "refresh"}));
    world.calls.clear();
    Click(*Item<GuiPieMenuDismissVisitor>(), guest);
    EXPECT_EQ(world.calls, (Calls{"lower visitors 1", "deselect", "destroy 51", "refresh"}));
    world.calls.clear();
    EXPECT_FALSE(DismissVisitor(0));
    EXPECT_TRUE(world.calls.empty());
}

TEST_F(GuiPieMenuActionsTest, AClickOnATargetThatChangedOrVanishedDoesNothingButRefresh)
{
    GameObjectPtr guest = Make(60, {"visitor"});
    auto* dismiss = Item<GuiPieMenuDismissVisitor>();
    auto* layOff = Item<GuiPieMenuStaffLayOff>();
    auto* sell = Item<GuiPieMenuSell>();
    auto* resize = Item<GuiPieMenuIncreaseAreaX>();
    auto* stamp = Item<GuiPieMenuStamp>();
    parent.object = guest;
    EXPECT_TRUE(dismiss->UpdateState(guest));
    // The visitor became something else between the update and the click.
    *guest->BoolAt(VISITOR) = false;
    for (GuiCommandItem* item : std::initializer_list<GuiCommandItem*>{dismiss, layOff, sell, resize, stamp})
    {
        item->OnClicked();
    }
    // No object at all: neither the menu's nor a focused one.
    parent.object = GameObjectPtr();
    guest = GameObjectPtr();
    DeleteSingleton<GameObjectManager>();
    world.focusedId = 60;
    dismiss->OnClicked();
    EXPECT_EQ(world.calls, (Calls(6, "refresh")));
}

TEST_F(GuiPieMenuActionsTest, WorkAreasGrowAndShrinkByTwoCellsOntoTheMiddleOfAStep)
{
    ASSERT_NE(testsupport::MakeFixtureTerrain(1, 11, 10.0f), nullptr);
    ASSERT_EQ(GuiPieMenuAreaResizer::AreaStep(), 20);
    auto* growX = Item<GuiPieMenuIncreaseAreaX>();
    auto* shrinkX = Item<GuiPieMenuDecreaseAreaX>();
    auto* growY = Item<GuiPieMenuIncreaseAreaY>();
    auto* shrinkY = Item<GuiPieMenuDecreaseAreaY>();
    const struct
    {
        const char* what;
        GuiCommandItem* item;
        float width;
        float height;
        float maxRadius;
        float newWidth;
        float newHeight;
        float radius;
    } cases[] = {
        {"45 grows to 70", growX, 45.0f, 30.0f, 500.0f, 70.0f, 30.0f, 70.0f},
        {"50 shrinks to 30", shrinkX, 50.0f, 90.0f, 500.0f, 30.0f, 90.0f, 90.0f},
        {"20 shrinks to one cell", shrinkX, 20.0f, 5.0f, 500.0f, 10.0f, 5.0f, 10.0f},
        {"the clamp to 100 comes before the snap", growX, 95.0f, 30.0f, 50.0f, 110.0f, 30.0f, 110.0f},
        {"the height grows", growY, 30.0f, 45.0f, 500.0f, 30.0f, 70.0f, 70.0f},
        {"the height shrinks", shrinkY, 80.0f, 50.0f, 500.0f, 80.0f, 30.0f, 80.0f},
    };
    std::uint32_t id = 70;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        const GameObjectPtr keeper = Make(++id, {"staff"});
        keeper->AddFloat("influencerectwidth", c.width);
        keeper->AddFloat("influencerectheight", c.height);
        keeper->AddFloat("influenceradius", 1.0f);
        keeper->AddFloat("maxinfluenceradius", c.maxRadius);
        ASSERT_TRUE(c.item->UpdateState(keeper));
        Click(*c.item, keeper);
        EXPECT_FLOAT_EQ(GetInfluenceRectWidth(keeper), c.newWidth);
        EXPECT_FLOAT_EQ(GetInfluenceRectHeight(keeper), c.newHeight);
        EXPECT_FLOAT_EQ(GetInfluenceRadius(keeper), c.radius);
    }
    // Neither a rectangle nor staff: not offered.
    EXPECT_FALSE(growX->UpdateState(Make(90, {"staff"})));
    const GameObjectPtr bench = Make(91, {});
    bench->AddFloat("influencerectwidth", 10.0f);
    bench->AddFloat("influencerectheight", 10.0f);
    EXPECT_FALSE(growX->UpdateState(bench));
}

TEST_F(GuiPieMenuActionsTest, AResizeOnATerrainWithoutWholeCellsChangesNothing)
{
    auto* growX = Item<GuiPieMenuIncreaseAreaX>();
    const GameObjectPtr keeper = Make(80, {"staff"});
    keeper->AddFloat("influencerectwidth", 45.0f);
    keeper->AddFloat("influencerectheight", 30.0f);
    keeper->AddFloat("maxinfluenceradius", 500.0f);
    // Without a terrain, then with cells smaller than one unit.
    Click(*growX, keeper);
    ASSERT_NE(testsupport::MakeFixtureTerrain(1, 5, 0.25f), nullptr);
    EXPECT_EQ(GuiPieMenuAreaResizer::AreaStep(), 0);
    Click(*growX, keeper);
    EXPECT_FLOAT_EQ(GetInfluenceRectWidth(keeper), 45.0f);
    // Whole cells again, but a side that is not a number.
    testsupport::DropFixtureTerrain();
    ASSERT_NE(testsupport::MakeFixtureTerrain(1, 11, 10.0f), nullptr);
    *keeper->FloatAt(INFLUENCERECTWIDTH) = std::numeric_limits<float>::quiet_NaN();
    keeper->AddFloat("influenceradius", 7.0f);
    Click(*growX, keeper);
    EXPECT_FLOAT_EQ(GetInfluenceRadius(keeper), 7.0f);
    EXPECT_EQ(world.calls, (Calls{"refresh", "refresh", "refresh"}));
}

TEST_F(GuiPieMenuActionsTest, PieceSuffixesAreCutAtTheirLastOccurrence)
{
    const struct
    {
        const wchar_t* name;
        const wchar_t* suffix;
        const wchar_t* base;
    } cases[] = {
        {L"wood_f", L"_f", L"wood"}, {L"wood_f_f", L"_f", L"wood_f"},
        {L"wood", L"_f", L"wood"},   {L"wood_j_f", L"_j", L"wood"},
        {L"_j", L"_j", L""},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(CutPieceSuffix(c.name, c.suffix), c.base) << std::wstring(c.name);
    }
}

TEST_F(GuiPieMenuActionsTest, StampAndAddFenceFollowTheBaseDataObjectAndTheParkLevel)
{
    WriteFenceData();
    auto* stamp = Item<GuiPieMenuStamp>();
    auto* fence = Item<GuiPieMenuAddFence>();
    const struct
    {
        const char* what;
        const wchar_t* name;
        std::initializer_list<const char*> flags;
        bool dialog;
        bool canBreed;
        bool stampOffered;
        bool stampEnabled;
        bool fenceOffered;
        bool fenceEnabled;
    } cases[] = {
        {"fence piece", L"wood_f", {"fence"}, false, true, true, true, true, true},
        {"jamb piece", L"wood_j", {"jamb"}, false, true, true, true, true, true},
        {"piece without its data object", L"iron_f", {"fence"}, false, true, false, false, false, false},
        {"not buildable", L"stone_f", {"fence"}, false, true, false, true, false, true},
        {"not buildable, editor dialog open", L"stone_f", {"fence"}, true, true, true, true, true, true},
        {"buildable set to false", L"open_f", {"fence"}, false, true, true, true, true, true},
        {"above the park level", L"gold_f", {"fence"}, false, true, true, false, true, false},
        {"above the park level, editor dialog open", L"gold_f", {"fence"}, true, true, true, true, true, true},
        {"catwalk fence", L"wood_f", {"fence", "catwalk"}, false, true, false, true, true, true},
        {"rail", L"wood_f", {"jamblessrail", "fence"}, false, true, false, true, true, true},
        {"young animal", L"lion", {"animal"}, false, false, true, false, false, false},
        {"grown animal", L"lion", {"animal"}, false, true, true, true, false, false},
        {"environment animal", L"fish", {"animal", "environmentanimal"}, false, true, false, true, false, false},
        {"gate of a building", L"door", {"gate", "building"}, false, true, false, true, false, false},
        {"plain object", L"rock", {}, false, true, false, true, false, false},
    };
    std::uint32_t id = 100;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        const GameObjectPtr object = Make(++id, c.flags, c.name, L"fences");
        app->dialogOpen = c.dialog;
        world.canBreed = c.canBreed;
        EXPECT_EQ(stamp->UpdateState(object), c.stampOffered);
        EXPECT_EQ(stamp->IsEnabled(object), c.stampEnabled);
        EXPECT_EQ(fence->UpdateState(object), c.fenceOffered);
        EXPECT_EQ(fence->IsEnabled(object), c.fenceEnabled);
    }
    // An attractive object beyond the park level is offered but cannot be stamped.
    app->dialogOpen = false;
    const GameObjectPtr statue = Make(200, {"decoration"}, L"statue", L"fences");
    statue->AddFloat("attractiveness", 11.0f);
    EXPECT_TRUE(stamp->UpdateState(statue));
    EXPECT_FALSE(stamp->GetElement()->enabled);
    *statue->FloatAt(ATTRACTIVENESS) = 10.0f;
    EXPECT_TRUE(stamp->UpdateState(statue));
    EXPECT_TRUE(stamp->GetElement()->enabled);
}

TEST_F(GuiPieMenuActionsTest, StampAndAddFenceHandTheObjectToTheBuildSystem)
{
    WriteFenceData();
    const GameObjectPtr piece = Make(120, {"fence"}, L"wood_f", L"fences");
    Click(*Item<GuiPieMenuStamp>(), piece);
    EXPECT_EQ(world.calls, (Calls{"deselect", "select build 120", "display fences", "refresh"}));
    auto* fence = Item<GuiPieMenuAddFence>();
    GRAPHICSYSTEM()->placementOverlayKind = 1;
    const struct
    {
        bool continues;
        std::int32_t mode;
    } cases[] = {{false, 1}, {true, 2}};
    for (const auto& c : cases)
    {
        world.calls.clear();
        world.continues = c.continues;
        Click(*fence, piece);
        EXPECT_EQ(world.calls, (Calls{"fence from 120", "refresh"}));
        EXPECT_EQ(GRAPHICSYSTEM()->placementOverlayKind, c.mode);
    }
}

TEST_F(GuiPieMenuActionsTest, AddRailContinuesFromTheRailEndInsideTheBuildArea)
{
    ASSERT_NE(testsupport::MakeFixtureTerrain(1, 11, 100.0f), nullptr);
    ASSERT_TRUE(CELLPARTITIONSYSTEM()->Initialize({HEATRADIATOR, COOLINGUNIT}));
    auto place = [this](std::uint32_t id, std::initializer_list<const char*> flags, float x)
    {
        const GameObjectPtr object = Make(id, flags);
        object->AddVec3("translation", Vec3f(x, 500.0f, 0.0f));
        object->AddVec3("dimension", Vec3f(10.0f, 10.0f, 10.0f));
        object->AddVec3("fronttranslation", Vec3f(x + 10.0f, 500.0f, 0.0f));
        object->AddULongList("linkedobjects", std::vector<std::uint32_t>());
        return object;
    };
    const GameObjectPtr rail = place(1, {"jamblessrail"}, 300.0f);
    const GameObjectPtr end = place(2, {"jamblessrail"}, 500.0f);
    const GameObjectPtr farRail = place(3, {"jamblessrail"}, 300.0f);
    const GameObjectPtr farEnd = place(4, {"jamblessrail"}, 5000.0f);
    world.railEnds = {{1, 2}, {3, 4}};
    // A station building with a rail; a catwalk through its building, its fence and its jamb.
    const GameObjectPtr station = place(10, {"building"}, 200.0f);
    station->AddStringList("emittertarget", {"train"});
    LinkObjectPtrs(station, rail);
    const GameObjectPtr catwalk = place(11, {"catwalk", "building"}, 200.0f);
    world.catwalkRails = {{11, 1}};
    const GameObjectPtr catwalkFence = place(12, {"catwalk", "fence"}, 200.0f);
    LinkObjectPtrs(catwalkFence, catwalk);
    const GameObjectPtr catwalkJamb = place(13, {"catwalk", "jamb"}, 200.0f);
    LinkObjectPtrs(catwalkJamb, rail);
    const GameObjectPtr lonelyJamb = place(14, {"catwalk", "jamb"}, 200.0f);
    const GameObjectPtr bench = place(15, {}, 200.0f);
    const struct
    {
        const char* what;
        GameObjectPtr object;
        std::uint32_t end;
        bool offered;
    } cases[] = {
        {"rail piece", rail, 2, true},
        {"rail whose end is outside the build area", farRail, 4, false},
        {"station with a rail", station, 2, true},
        {"catwalk building", catwalk, 2, true},
        {"catwalk fence through its building", catwalkFence, 2, true},
        {"catwalk jamb", catwalkJamb, 2, true},
        {"catwalk jamb without rail", lonelyJamb, 0, false},
        {"no rail", bench, 0, false},
        {"nothing", GameObjectPtr(), 0, false},
    };
    auto* addRail = Item<GuiPieMenuAddRail>();
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        const GameObjectPtr found = FindRailEndForObject(c.object);
        EXPECT_EQ(found ? found->GetId() : 0u, c.end);
        EXPECT_EQ(addRail->UpdateState(c.object), c.offered);
    }
    GRAPHICSYSTEM()->placementOverlayKind = 1;
    Click(*addRail, station);
    EXPECT_EQ(world.calls, (Calls{"rail from 2", "update rail 2", "refresh"}));
    EXPECT_EQ(GRAPHICSYSTEM()->placementOverlayKind, 3);
}

TEST_F(GuiPieMenuActionsTest, PlaceholdersAreNeverOfferedAndOnlyLogWhenClicked)
{
    const GameObjectPtr keeper = Make(1, {"staff", "actor"});
    keeper->AddFloat("influenceradius", 10.0f);
    const std::vector<GuiCommandItem*> placeholders = {
        Item<GuiPieMenuNextVehicle>(),  Item<GuiPieMenuPreviousVehicle>(), Item<GuiPieMenuNextRail>(),
        Item<GuiPieMenuPreviousRail>(), Item<GuiPieMenuStation>(),
    };
    for (GuiCommandItem* item : placeholders)
    {
        EXPECT_FALSE(item->UpdateState(keeper));
        Click(*item, keeper);
    }
    EXPECT_EQ(DebugLinesWith(L"Not implemented!"), placeholders.size());
    EXPECT_FALSE(Item<GuiPieMenuIncreaseArea>()->UpdateState(keeper));
    EXPECT_FALSE(Item<GuiPieMenuDecreaseArea>()->UpdateState(keeper));
    EXPECT_EQ(world.calls, Calls(placeholders.size(), "refresh"));
}

TEST_F(GuiPieMenuActionsTest, TheBundledTextsNameEveryActionAndQuestion)
{
    LoadBundledEnglish();
    LanguageImpl* language = LANGUAGE();
    const struct
    {
        const wchar_t* folder;
        std::vector<std::wstring> labels;
    } groups[] = {
        {L"command",
         {L"stamp",          L"observe",        L"open",          L"close",       L"addfence",        L"take",
          L"customize",      L"educate",        L"addrail",       L"nextvehicle", L"previousvehicle", L"nextrail",
          L"previousrail",   L"station",        L"increasefield", L"goods",       L"increasefieldx",  L"decreasefieldx",
          L"sterilized",     L"clean",          L"water",         L"upgrade",     L"decreasefield",   L"maintain",
          L"increasefieldy", L"decreasefieldy", L"sell",          L"layoff",      L"sendhome"}},
        {L"messagebox",
         {L"captionsterilize", L"textsterilize", L"captionsterilizeimpossible", L"textsterilizeimpossible"}},
        {L"message", {L"sterilized"}},
    };
    for (const auto& group : groups)
    {
        ASSERT_TRUE(language->SelectFolder(group.folder));
        for (const std::wstring& label : group.labels)
        {
            EXPECT_TRUE(language->HasText(label)) << std::wstring(group.folder) << L"/" << label;
        }
    }
}

// Stamp and add fence read the base data object's "notbuildable" and "attractiveness": untyped in
// the bundled "datatypes.ini", neither would ever become a variable and every fence piece could be
// stamped and continued at any park level.
TEST(GuiPieMenuBundledTypes, TheBaseDataObjectsParametersAreTyped)
{
    DataImpl* store = DATA();
    store->SetProgramFolder(BundledDataFolder());
    store->AddTypeFolder(L"init");
    ASSERT_TRUE(store->LoadDataTypes(L"init"));
    EXPECT_EQ(store->GetParameterType("notbuildable"), "bool");
    EXPECT_EQ(store->GetParameterType("attractiveness"), "float");
    DestroySingletons();
}
