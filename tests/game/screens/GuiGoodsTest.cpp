// The goods price list on the bundled layout: its rows from the facility's lists and the facility
// table, the price repeat (a click is one step, a hold accelerates, a release anywhere or the
// pointer leaving stops it), the switches and their availability, "ok" and "applyall".
#include "ScreenTest.h"

#include "base/Application/EventData.h"
#include "base/Application/EventSystem.h"
#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/gui/controls/Button.h"
#include "base/gui/controls/Picture.h"
#include "base/gui/controls/Text.h"
#include "base/gui/widgets/GuiMessageBox.h"
#include "base/gui/widgets/LifeBar.h"
#include "base/gui/widgets/ScrollableContainer.h"
#include "base/utils/Singleton.h"
#include "game/screens/DeselectGameObject.h"
#include "game/screens/GuiGoods.h"
#include "game/screens/GuiGoodsEntry.h"
#include "game/screens/GuiPieMenuObjectActions.h"
#include "game/screens/ScreensHooks.h"

#include <map>
#include <set>
#include <string>
#include <vector>

namespace
{
// The game the screen asks: the focused object, the facility table, the park level, the guest
// books emptied.
struct GoodsWorld
{
    std::uint32_t focusedId = 0;
    std::map<std::string, GuiGoodsItemType> table;
    std::int32_t parkLevel = 1;
    std::vector<std::uint32_t> clearedBlogs;
};

// The hook lambdas capture nothing and reach the running test's world through this pointer. It is
// set before the hooks are installed and cleared after they are reset.
GoodsWorld* g_goodsWorld = nullptr;

using Row = GuiGoods::GuiGoodsEntry;

// The menu a goods action runs in: it acts on one object and refreshes nothing.
class GoodsTestMenu : public GuiCommandItemParent
{
public:
    void Refresh() override {}
    GameObjectPtr GetObject() override { return object; }
    GameObjectPtr object;
};

// The tests work on the real screen with the bundled layout, while hooks answer for the game and a
// recorder replaces the message box. Most tests send events to the buttons and call UpdatePrice by
// hand in place of the timer.
class GuiGoodsTest : public ScreenTest
{
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        g_goodsWorld = &world;
        // Each entry holds the name, the running costs, the attractiveness and the highest price.
        // A highest price of -1 means no cap.
        world.table = {{"item\\burger", {L"burger", 10, 3.0f, 8}},
                       {"item\\cola", {L"cola", 5, 2.0f, 5}},
                       {"item\\free", {L"free", 1, 1.0f, -1}}};
        ScreensHooks hooks;
        hooks.getFocusedObjectId = [] { return g_goodsWorld->focusedId; };
        hooks.getParkLevel = [] { return g_goodsWorld->parkLevel; };
        hooks.findGoodsItemType = [](const std::string& type, GuiGoodsItemType& out)
        {
            // False tells the screen that the type is unknown, and an item of unknown type gets no
            // row.
            const auto found = g_goodsWorld->table.find(type);
            if (found == g_goodsWorld->table.end())
            {
                return false;
            }
            out = found->second;
            return true;
        };
        hooks.clearBlog = [](const GameObjectPtr& object) { g_goodsWorld->clearedBlogs.push_back(object->GetId()); };
        ScreensHooks::Install(hooks);
        LoadBundledEnglish();
        WriteBundledLayout("goods");
        goods = GUIGOODS();
        // Takes the place of the real box: the question is noted as "caption/text/kind,kind,kind"
        // and the reply comes from the answer member, which a test may change before it clicks.
        goods->showMessage = [this](const std::wstring& caption, const std::wstring& text, std::int32_t kind1,
                                    std::int32_t kind2, std::int32_t kind3)
        {
            asked.push_back(caption + L"/" + text + L"/" + std::to_wstring(kind1) + L"," + std::to_wstring(kind2) +
                            L"," + std::to_wstring(kind3));
            return answer;
        };
        ASSERT_TRUE(goods->Init(true));
    }
    void TearDown() override
    {
        // The screen goes first, while the hooks and the object manager it may ask are still
        // there. The world pointer is cleared only once no hook can read it.
        DeleteSingleton<GuiGoods>();
        ScreensHooks::Reset();
        DeleteSingleton<GameObjectManager>();
        g_goodsWorld = nullptr;
        ScreenTest::TearDown();
    }

    GameObjectPtr MakeFacility(std::uint32_t id, const std::wstring& name, const std::string& kind,
                               const std::vector<std::string>& items, const std::vector<std::int32_t>& fees,
                               const std::vector<bool>& open, const std::wstring& folder = L"building")
    {
        GameObjectPtr object;
        EXPECT_TRUE(GAMEOBJECTMANAGER()->CreateObject(object, name, folder, id));
        // The three lists run in parallel: index i gives one item's type, its price and whether it
        // is on. A test may pass unequal lengths on purpose.
        object->AddStringList("provideitemlist", items);
        object->AddLongList("provideitemfeelist", fees);
        object->AddBoolList("provideitemopenlist", open);
        // Every facility made here has attractiveness 2, which is the figure the availability test
        // counts on.
        object->AddFloat("attractiveness", 2.0f);
        // An empty kind leaves the attribute out altogether, which makes "applyall" compare names
        // instead.
        if (!kind.empty())
        {
            object->AddString("kind", kind);
        }
        return object;
    }

    // A kiosk selling a burger (price 6, on) and a cola (price 4, off), focused and shown.
    GameObjectPtr ShowKiosk()
    {
        GameObjectPtr kiosk =
            MakeFacility(10, L"kiosk", "kiosk", {"item\\burger", "item\\cola"}, {6, 4}, {true, false});
        world.focusedId = kiosk->GetId();
        goods->Show();
        return kiosk;
    }

    // Null for an index past the last row. The pointer holds only until the rows are made again by
    // Show or Refresh.
    Row* RowAt(std::size_t i) const { return i < goods->GetRows().size() ? goods->GetRows()[i] : nullptr; }

    std::size_t PriceListeners() const
    {
        std::size_t count = 0;
        for (const EventListener* listener : EVENTSYSTEM()->GetListeners(evtTimer))
        {
            // Removed listeners stay in the list until the next update, so they are skipped here.
            // That lets a test count right after Hide without running the event system.
            count += listener->name == GuiGoods::kUpdatePriceListener && !listener->removed ? 1 : 0;
        }
        return count;
    }

    static std::vector<std::int32_t> Fees(const GameObjectPtr& object)
    {
        return *object->LongListAt(PROVIDEITEMFEELIST);
    }
    static std::vector<bool> Open(const GameObjectPtr& object) { return *object->BoolListAt(PROVIDEITEMOPENLIST); }

    GoodsWorld world;
    GuiGoods* goods = nullptr;
    std::vector<std::wstring> asked;
    int answer = gui::kMessageBoxOk;
};
} // namespace

TEST_F(GuiGoodsTest, TheRowsShowTheFacilitysItemsFromTheFacilityTable)
{
    // The unknown type stands in the middle so that row and item numbers part: the cola is row 1
    // but item 2. Writing back by row number would hit the wrong entry.
    GameObjectPtr stand = MakeFacility(10, L"kiosk", "kiosk", {"item\\burger", "item\\unknown", "item\\cola"},
                                       {12, 1, 3}, {true, true, false});
    world.focusedId = stand->GetId();
    goods->Show();
    ASSERT_TRUE(goods->loaded);
    EXPECT_TRUE(goods->IsShowing() || goods->IsShown());
    EXPECT_EQ(goods->GetFacilityId(), 10u);
    // The unknown type gets no row; the others keep their places in the lists.
    ASSERT_EQ(goods->GetRows().size(), 2u);
    // One price listener per row, so the skipped item must not have left one behind.
    EXPECT_EQ(PriceListeners(), 2u);
    EXPECT_NE(EVENTSYSTEM()->GetListenerReport(evtTimer).find("interval = 12 ticks"), std::string::npos);

    struct Expected
    {
        std::size_t item;
        std::wstring name;
        std::wstring costs;
        std::int32_t price;
        bool on;
        float bar;
    };
    // The burger's stored 12 lies above its cap of 8 and shows the cap.
    const Expected expected[] = {{0, L"Burger", L"+10", 8, true, 0.6f}, {2, L"Cola", L"+5", 3, false, 0.4f}};
    for (std::size_t i = 0; i < 2; ++i)
    {
        SCOPED_TRACE(i);
        const Row* row = RowAt(i);
        EXPECT_EQ(row->GetItemIndex(), expected[i].item);
        EXPECT_EQ(row->nameText->text, expected[i].name);
        EXPECT_EQ(row->costsText->text, expected[i].costs);
        EXPECT_EQ(row->GetPrice(), expected[i].price);
        EXPECT_EQ(row->priceText->text, std::to_wstring(expected[i].price));
        EXPECT_EQ(row->IsOn(), expected[i].on);
        // The visible button shows the present state: "enable" while the item is on, "disable"
        // while it is off. A click on the visible one switches to the other state.
        EXPECT_EQ(row->enable->IsVisible(), expected[i].on);
        EXPECT_EQ(row->disable->IsVisible(), !expected[i].on);
        // The bar shows attractiveness out of 5: the burger's 3 gives 0.6 and the cola's 2 gives
        // 0.4.
        EXPECT_FLOAT_EQ(row->attractivenessBar->fillFraction, expected[i].bar);
        EXPECT_EQ(row->pricePicture->toolTip, L"Price");
        EXPECT_EQ(row->costsPicture->toolTip, L"Running costs");
        EXPECT_EQ(row->parent, goods->GetRowList());
    }
    // Rows are one background high, one under the other; the templates stay hidden.
    EXPECT_GT(RowAt(1)->pixelY, RowAt(0)->pixelY);
    // One pixel of tolerance, because the positions are whole pixels worked out from the layout's
    // fractions.
    EXPECT_NEAR(RowAt(1)->pixelY - RowAt(0)->pixelY, RowAt(0)->pixelHeight, 1);

    goods->Hide();
    EXPECT_FALSE(goods->FindChild(L"increase", gui::GuiTypeButton, false, false)->IsVisible()) << "the template";
    EXPECT_TRUE(goods->GetRows().empty());
    // 0 stands for no facility once the screen is hidden.
    EXPECT_EQ(goods->GetFacilityId(), 0u);
    EXPECT_EQ(PriceListeners(), 0u);
}

TEST_F(GuiGoodsTest, AClickIsOneStepAndAHoldStepsByOneTenTimesThenByFive)
{
    ShowKiosk();
    Row* burger = RowAt(0);
    Row* cola = RowAt(1);
    ASSERT_TRUE(burger && cola);
    // An empty event is enough for UpdatePrice. Each direct call stands for one timer call, so the
    // steps can be counted without waiting on the clock.
    EventData tick;

    // A click: press and release with no timer call between.
    burger->increase->FireEvent(gui::GuiEventMousePressL);
    // The press alone only marks a step as pending. The first timer call takes it, or the release
    // does if no timer call came first, so a short click is not lost and a hold is not counted
    // twice.
    EXPECT_EQ(burger->GetRepeatFlags(), Row::kIncrease | Row::kPending);
    // No timer call came, so the release takes the pending step: 6 + 1 = 7.
    burger->increase->FireEvent(gui::GuiEventMouseReleaseL);
    EXPECT_EQ(burger->GetPrice(), 7);
    EXPECT_EQ(burger->GetRepeatFlags(), 0);
    burger->UpdatePrice(tick);
    EXPECT_EQ(burger->GetPrice(), 7) << "nothing held";

    // Eleven timer calls of a hold: ten steps of 1, then 5; the release adds nothing more.
    cola->SetPrice(0);
    cola->increase->FireEvent(gui::GuiEventMousePressL);
    std::vector<std::int32_t> prices;
    for (int call = 0; call < 11; ++call)
    {
        cola->UpdatePrice(tick);
        prices.push_back(cola->GetPrice());
    }
    cola->increase->FireEvent(gui::GuiEventMouseReleaseL);
    // The cola's cap of 5 holds the price.
    EXPECT_EQ(prices, (std::vector<std::int32_t>{1, 2, 3, 4, 5, 5, 5, 5, 5, 5, 5}));
    // With a cap of 5 the change of step size cannot be seen, so the cap is lifted and the hold is
    // repeated.
    world.table["item\\cola"].maxFee = -1;
    // The cap reaches the rows only when they are made again. Refresh does that, so the old cola
    // pointer is no longer good and is fetched anew.
    goods->Refresh();
    cola = RowAt(1);
    cola->SetPrice(0);
    cola->increase->FireEvent(gui::GuiEventMousePressL);
    prices.clear();
    for (int call = 0; call < 11; ++call)
    {
        // Calls one to ten add 1 each and reach 10; the eleventh adds 5 and gives 15. The release
        // that follows must leave it there.
        cola->UpdatePrice(tick);
        prices.push_back(cola->GetPrice());
    }
    cola->increase->FireEvent(gui::GuiEventMouseReleaseL);
    EXPECT_EQ(prices, (std::vector<std::int32_t>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 15})) << "no cap without a max fee";
    EXPECT_EQ(cola->GetPrice(), 15);

    // Decreasing stops at 0.
    cola->SetPrice(2);
    cola->decrease->FireEvent(gui::GuiEventMousePressL);
    for (int call = 0; call < 4; ++call)
    {
        // From 2 the four calls give 1, 0, 0, 0.
        cola->UpdatePrice(tick);
    }
    cola->decrease->FireEvent(gui::GuiEventMouseReleaseL);
    EXPECT_EQ(cola->GetPrice(), 0);
    // Here the step would come from the release and not from the timer, and that path must stop at
    // 0 as well.
    cola->decrease->FireEvent(gui::GuiEventMousePressL);
    cola->decrease->FireEvent(gui::GuiEventMouseReleaseL);
    EXPECT_EQ(cola->GetPrice(), 0) << "a click at 0";
}

TEST_F(GuiGoodsTest, AReleaseAnywhereOrThePointerLeavingEndsTheRepeat)
{
    ShowKiosk();
    EventData tick;
    // Each way a hold can end: the button's own events, then the real pointer pressed on the
    // button and released far from it.
    for (const gui::GuiEventId stop : {gui::GuiEventMouseReleaseL, gui::GuiEventMouseLeave})
    {
        SCOPED_TRACE(stop);
        Row* burger = RowAt(0);
        // Setting the price anew lets both ways of stopping expect the same result: 1 plus one
        // timer step is 2.
        burger->SetPrice(1);
        burger->increase->FireEvent(gui::GuiEventMousePressL);
        burger->UpdatePrice(tick);
        // The timer call has already used up the pending step, so this event only ends the repeat
        // and adds nothing.
        burger->increase->FireEvent(stop);
        for (int call = 0; call < 5; ++call)
        {
            burger->UpdatePrice(tick);
        }
        EXPECT_EQ(burger->GetPrice(), 2) << "one step from the timer, none after the stop";
    }

    Row* burger = RowAt(0);
    burger->SetPrice(4);
    const gui::Button* button = burger->decrease;
    // The pointer starts away from the button, so that the move to its centre really enters it.
    PlaceMouse(0, 0);
    MoveMouse(button->pixelX + button->pixelWidth / 2, button->pixelY + button->pixelHeight / 2);
    PressKey(kKeyMouseLeft);
    EXPECT_EQ(burger->GetRepeatFlags(), Row::kDecrease | Row::kPending);
    burger->UpdatePrice(tick);
    // The pointer leaves with the key still down, and the release then happens where the button
    // does not lie. The price stays at 4 - 1 = 3.
    MoveMouse(5, 5);
    ReleaseKey(kKeyMouseLeft);
    for (int call = 0; call < 5; ++call)
    {
        burger->UpdatePrice(tick);
    }
    EXPECT_EQ(burger->GetPrice(), 3) << "the price does not run down to 0";
    EXPECT_EQ(burger->GetRepeatFlags(), 0);

    // A real click on the button: exactly one step.
    MoveMouse(button->pixelX + button->pixelWidth / 2, button->pixelY + button->pixelHeight / 2);
    PressKey(kKeyMouseLeft);
    ReleaseKey(kKeyMouseLeft);
    EXPECT_EQ(burger->GetPrice(), 2);
}

TEST_F(GuiGoodsTest, TheSwitchKeepsThePriceAndACheaperItemOnMakesTheNextLevelSwitchable)
{
    // Attractiveness 1, 2 and 3; the facility's own is 2 and the park's level 1, so the level-3
    // burger starts locked.
    world.table["item\\cola"].attractiveness = 2.0f;
    // The items are listed by rising level, so row 0 is level 1, row 1 level 2 and row 2 level 3.
    // They all start switched off.
    GameObjectPtr stand = MakeFacility(10, L"snackbar", "snackbar", {"item\\free", "item\\cola", "item\\burger"},
                                       {1, 2, 3}, {false, false, false});
    world.focusedId = stand->GetId();
    world.parkLevel = 1;
    goods->Show();
    ASSERT_EQ(goods->GetRows().size(), 3u);
    EXPECT_TRUE(RowAt(0)->enable->enabled);
    EXPECT_TRUE(RowAt(1)->enable->enabled) << "within the facility's attractiveness";
    EXPECT_FALSE(RowAt(2)->enable->enabled);

    // The cola on opens level 3 only with a level of at least 3, and only while the cola itself
    // is reached through an item that is on: with the level-1 item off it counts as off.
    RowAt(1)->disable->FireEvent(gui::GuiEventClicked);
    EXPECT_TRUE(RowAt(1)->IsOn());
    EXPECT_FALSE(RowAt(2)->enable->enabled);
    world.parkLevel = 3;
    // Changing the park level in the test world tells the screen nothing, so the pass is run by
    // hand. The level now suffices, but the level-1 item is still off and breaks the chain.
    goods->UpdateAvailability();
    EXPECT_FALSE(RowAt(2)->enable->enabled);
    // Now levels 1 and 2 are both on and the park level is 3, so the burger opens. No call to
    // UpdateAvailability is needed, as the switch itself brings the rows up to date.
    RowAt(0)->disable->FireEvent(gui::GuiEventClicked);
    EXPECT_TRUE(RowAt(2)->enable->enabled);
    EXPECT_TRUE(RowAt(2)->disable->enabled);

    // Off and on again: the price the player set stays.
    RowAt(1)->SetPrice(4);
    // "enable" is the button shown while the item is on, so this click switches it off.
    RowAt(1)->enable->FireEvent(gui::GuiEventClicked);
    EXPECT_FALSE(RowAt(1)->IsOn());
    EXPECT_TRUE(RowAt(1)->disable->IsVisible());
    RowAt(1)->disable->FireEvent(gui::GuiEventClicked);
    EXPECT_TRUE(RowAt(1)->IsOn());
    EXPECT_EQ(RowAt(1)->GetPrice(), 4);
    EXPECT_TRUE(RowAt(2)->enable->enabled) << "the pass never disables";
}

TEST_F(GuiGoodsTest, OkWritesTheListsEmptiesTheGuestBookAndHides)
{
    GameObjectPtr kiosk = ShowKiosk();
    RowAt(0)->SetPrice(7);
    RowAt(1)->disable->FireEvent(gui::GuiEventClicked);
    goods->GetOkButton()->FireEvent(gui::GuiEventClicked);
    // Both lists are written in full: the cola's untouched price of 4 is kept beside the burger's
    // new 7.
    EXPECT_EQ(Fees(kiosk), (std::vector<std::int32_t>{7, 4}));
    EXPECT_EQ(Open(kiosk), (std::vector<bool>{true, true}));
    // The guest book is emptied once for the facility, not once for each row.
    EXPECT_EQ(world.clearedBlogs, (std::vector<std::uint32_t>{10}));
    EXPECT_FALSE(goods->IsShowing() || goods->IsShown());
    EXPECT_TRUE(goods->GetRows().empty());
}

TEST_F(GuiGoodsTest, WhatOkCannotApplyLeavesTheFacilityAlone)
{
    struct Case
    {
        const char* what;
        std::vector<std::string> items;
        std::vector<std::int32_t> fees;
        std::vector<bool> open;
        bool vanish;
        std::size_t rows;
        bool hides;
    };
    const Case cases[] = {
        // An item without a row: nothing written, but the screen closes.
        {"an unknown item type", {"item\\burger", "item\\unknown"}, {6, 1}, {true, true}, false, 1, true},
        // Lists of unequal length: no rows, so the screen stays.
        {"lists of unequal length", {"item\\burger", "item\\cola"}, {6}, {true, true}, false, 0, false},
        // Gone between show and "ok": nothing written, the screen stays.
        {"a facility that vanished", {"item\\burger", "item\\cola"}, {6, 4}, {true, false}, true, 2, false},
    };
    // Facilities of earlier cases stay in the manager, so each case takes a fresh id, beginning
    // with 21.
    std::uint32_t id = 20;
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.what);
        world.clearedBlogs.clear();
        GameObjectPtr stand = MakeFacility(++id, L"kiosk", "kiosk", test.items, test.fees, test.open);
        world.focusedId = id;
        goods->Show();
        ASSERT_EQ(goods->GetRows().size(), test.rows);
        for (Row* row : goods->GetRows())
        {
            // 2 differs from each stored fee in the table, so a price written by mistake would
            // show up in the comparison.
            row->SetPrice(2);
        }
        if (test.vanish)
        {
            // The manager no longer finds the id, but the test's own pointer still reaches the
            // object, so its lists can be checked afterwards.
            GAMEOBJECTMANAGER()->RemoveObject(id);
        }
        goods->Apply();
        EXPECT_EQ(Fees(stand), test.fees);
        EXPECT_EQ(Open(stand), test.open);
        EXPECT_TRUE(world.clearedBlogs.empty());
        EXPECT_EQ(goods->IsShowing() || goods->IsShown(), !test.hides);
        // Some cases leave the screen open; hiding it here gives the next case a fresh start.
        goods->Hide();
    }
}

TEST_F(GuiGoodsTest, ApplyToAllAsksFirstThenWritesEveryFacilityOfTheKindOrTheName)
{
    struct Case
    {
        const char* what;
        std::string kind;
        int answer;
        std::set<std::uint32_t> changed;
    };
    // 10 is shown; 11 shares its kind and name, 12 only the kind, 13 only the name, 14 neither,
    // 15 has both but lies in another folder.
    const Case cases[] = {
        {"cancelled", "kiosk", gui::kMessageBoxCancel, {}},
        {"by kind", "kiosk", gui::kMessageBoxOk, {10, 11, 12}},
        {"by name", "", gui::kMessageBoxOk, {10, 11, 13}},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.what);
        const std::vector<std::string> items = {"item\\burger", "item\\cola"};
        // In the "by name" case 10, 11 and 15 carry no kind. 13 is then changed because its name
        // matches although it has a kind of its own, and 12 is left out although its kind is
        // "kiosk".
        const std::map<std::uint32_t, GameObjectPtr> stands = {
            {10, MakeFacility(10, L"kiosk", test.kind, items, {6, 4}, {true, false})},
            {11, MakeFacility(11, L"kiosk", test.kind, items, {1, 1}, {false, false})},
            {12, MakeFacility(12, L"snackbar", "kiosk", items, {1, 1}, {false, false})},
            {13, MakeFacility(13, L"kiosk", "other", items, {1, 1}, {false, false})},
            {14, MakeFacility(14, L"snackbar", "other", items, {1, 1}, {false, false})},
            {15, MakeFacility(15, L"kiosk", test.kind, items, {1, 1}, {false, false}, L"service")}};
        world.focusedId = 10;
        answer = test.answer;
        asked.clear();
        goods->Show();
        // 7 is neither the 6 of facility 10 nor the 1 of the others, so a changed first fee can
        // only come from this row.
        RowAt(0)->SetPrice(7);
        goods->GetApplyAllButton()->FireEvent(gui::GuiEventClicked);
        ASSERT_EQ(asked.size(), 1u);
        EXPECT_EQ(asked[0], L"captiongoodsapplyall/textgoodsapplyall/0,11,2");
        for (const auto& [id, stand] : stands)
        {
            SCOPED_TRACE(id);
            const bool changed = test.changed.contains(id);
            // Untouched facilities keep what they were made with, 6 for the shown one and 1 for
            // the rest. On cancel that holds for 10 too, even though its row shows 7.
            EXPECT_EQ(Fees(stand)[0], changed ? 7 : (id == 10 ? 6 : 1));
            // Facility 10 had the burger on from the start and reads true in each case. For the
            // others true means that the lists were written.
            EXPECT_EQ(Open(stand)[0], changed || id == 10);
        }
        EXPECT_TRUE(goods->IsShowing() || goods->IsShown()) << "the screen stays";
        goods->Hide();
        // The next case makes facilities with the same ids 10 to 15, so these have to leave the
        // manager first.
        for (const auto& [id, stand] : stands)
        {
            GAMEOBJECTMANAGER()->RemoveObject(id);
        }
    }
}

TEST_F(GuiGoodsTest, ALayoutWithoutAPartLeavesTheScreenUnusable)
{
    // SetUp has already initialised a screen from the complete layout. It has to be deleted, and
    // the shortened table written, before a new one is made.
    DeleteSingleton<GuiGoods>();
    std::string table = BundledMenuTable("goods");
    const std::size_t row = table.find("Button|applyall|");
    ASSERT_NE(row, std::string::npos);
    // The length runs from the start of the row up to and including its line break, so no blank
    // line is left in the table.
    table.erase(row, table.find('\n', row) + 1 - row);
    WriteTable("menu/goods.txt", table);
    goods = GUIGOODS();
    goods->showMessage = nullptr;
    // Init succeeds even with the short layout; the missing part shows only in the loaded flag
    // after Show.
    ASSERT_TRUE(goods->Init(true));
    ShowKiosk();
    EXPECT_FALSE(goods->loaded);
    EXPECT_FALSE(goods->IsShowing() || goods->IsShown());
    EXPECT_GE(ConsoleLinesWith(L"could not get [applyall]"), 1u);
    // Nothing to act on, and no question asked (there is no box to ask with).
    goods->Apply();
    goods->ApplyToAll();
    goods->Hide();
}

TEST_F(GuiGoodsTest, ThePieMenusGoodsShowsTheScreenARefreshFollowsTheFocusAndADeselectionClosesIt)
{
    GameObjectPtr kiosk = MakeFacility(10, L"kiosk", "kiosk", {"item\\burger", "item\\cola"}, {6, 4}, {true, false});
    GoodsTestMenu menu;
    menu.object = kiosk;
    auto* owner = new gui::Container(Gui(), gui::GuiTypeContainer);
    auto* slot = new gui::Button(owner);
    GuiPieMenuGoods* item = CreateGuiCommandItem<GuiPieMenuGoods>(new gui::Button(owner), slot, &menu, false);
    ASSERT_NE(item, nullptr);
    owner->AddChild(item, true, false);
    // The menu's object and the focus are both the kiosk here, but the screen finds its facility
    // through the focus, as the refresh below shows.
    world.focusedId = kiosk->GetId();
    item->OnClicked();
    EXPECT_TRUE(goods->IsShowing() || goods->IsShown());
    EXPECT_EQ(goods->GetRows().size(), 2u);

    // An open screen made again for another facility.
    GameObjectPtr other = MakeFacility(11, L"snackbar", "snackbar", {"item\\cola"}, {3}, {true});
    world.focusedId = other->GetId();
    goods->Refresh();
    EXPECT_EQ(goods->GetFacilityId(), 11u);
    ASSERT_EQ(goods->GetRows().size(), 1u);
    // The kiosk's two rows must have taken their listeners with them: only the one for the new row
    // remains, not three.
    EXPECT_EQ(PriceListeners(), 1u);

    DeselectGameObject(false);
    EXPECT_FALSE(goods->IsShowing() || goods->IsShown());
    EXPECT_TRUE(goods->GetRows().empty());
}
