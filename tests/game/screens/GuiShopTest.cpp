// The shop over its bundled layout and test hooks: the parts it needs, the catalogue filtered by
// the usage rules, the count and the 64-bit price rule, unique items, buying, opening, parking and
// leaving with the greeting notice, and the pooled buttons.
#include "ScreenTest.h"

#include "base/Application/LanguageImpl.h"
#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/data/Config.h"
#include "base/data/DataImpl.h"
#include "base/data/DataObjectRef.h"
#include "base/gui/controls/Button.h"
#include "base/gui/controls/Text.h"
#include "base/gui/widgets/ScrollableContainer.h"
#include "base/utils/Singleton.h"
#include "game/screens/GuiNotice.h"
#include "game/screens/GuiShop.h"
#include "game/screens/GuiShopOpen.h"
#include "game/screens/ScreensHooks.h"

#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace
{
// What the catalogue, the inventory and the bank answer in these tests.
struct ShopWorld
{
    // The id of the player's avatar. Any value but 0 will do; 0 stands for no avatar.
    std::uint32_t avatar = 7;
    // Kept in 64 bits because the tests compare it with totals of 2^32.
    std::int64_t deposit = 1000;
    std::vector<GuiShopGroup> catalogue;
    // Holds keys in the form that Key builds, folder first. Buying a unique item adds its key
    // here.
    std::set<std::wstring> refused;
    // Items with a higher "minlevel" are refused, as the usage rules refuse them.
    std::uint32_t questLevel = 0;
    // Counts by the same keys. The inventory hook reads them and a purchase raises them.
    std::map<std::wstring, std::uint32_t> owned;
    std::vector<std::pair<std::wstring, std::uint32_t>> purchases;
    // Counts the calls of the price hook, so a test can prove that an item remembers its price.
    int priceLookups = 0;
    // The shop id passed with the latest catalogue request.
    std::uint32_t catalogueShop = 0;
};
// The hooks below capture nothing, so they reach the running test's world through this pointer. It
// is valid from SetUp to TearDown.
ShopWorld* g_shop = nullptr;

// Takes the name first but puts the folder in front: "brush" and "item\tool" give
// "item\tool\brush".
std::wstring Key(const std::wstring& name, const std::wstring& folder)
{
    return folder + L"\\" + name;
}

// Runs the shop against a small world of its own: the hooks answer from ShopWorld, while prices,
// levels and uniqueness come from real data objects written to temporary files. A purchase changes
// the world, so the screen's next refill or text update sees its effect.
class GuiShopTest : public ScreenTest
{
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        g_shop = &world;
        ScreensHooks hooks;
        hooks.getAvatarId = [] { return g_shop->avatar; };
        hooks.findNotice = [](const std::string&, GuiNoticeStyle&) { return true; };
        hooks.getDeposit = [](std::int64_t& out)
        {
            out = g_shop->deposit;
            return true;
        };
        hooks.getItemPrice = [](const std::wstring& name, const std::wstring& folder)
        {
            // Counted before the item is looked up, so requests for items without a price count
            // too.
            ++g_shop->priceLookups;
            DataObjectRef ref;
            // The order matters: the reference is set only for an object that exists, and the
            // price is read only through a reference that was set. "ghost" stops at the first test
            // and "bucket" at the last, and both end up with a price of 0.
            const bool priced =
                DataObjectExists(name, folder) && ref.Set(name, folder) && Config::Has<VariableMap::Long>("price", ref);
            return priced ? Config::GetLong("price", ref, nullptr, 0) : 0;
        };
        hooks.getShopCatalogue = [](std::uint32_t shop, std::vector<GuiShopGroup>& out)
        {
            g_shop->catalogueShop = shop;
            out = g_shop->catalogue;
        };
        hooks.canUseItem = [](std::uint32_t, const std::wstring& name, const std::wstring& folder)
        {
            DataObjectRef ref;
            const bool known = DataObjectExists(name, folder) && ref.Set(name, folder);
            // An unknown object counts as level 0, so it is refused only if its key is in the
            // refused set. With the starting quest level of 0, items without "minlevel" pass,
            // since 0 <= 0.
            const std::uint32_t minLevel = known ? Config::GetULong("minlevel", ref, nullptr, 0) : 0;
            return !g_shop->refused.contains(Key(name, folder)) && minLevel <= g_shop->questLevel;
        };
        // An item that was never owned answers 0, because the map's operator[] adds a zero entry
        // for a new key.
        hooks.countInventoryItems = [](std::uint32_t, const std::wstring& name, const std::wstring& folder)
        { return g_shop->owned[Key(name, folder)]; };
        // Books whatever it is asked to without checking the deposit. A purchase the player can't
        // pay for would therefore show up in the list, which lets the tests check the screen's own
        // gate.
        hooks.purchaseItem =
            [](std::uint32_t owner, const std::wstring& name, const std::wstring& folder, std::uint32_t count)
        {
            EXPECT_EQ(owner, g_shop->avatar);
            g_shop->purchases.emplace_back(Key(name, folder), count);
            g_shop->owned[Key(name, folder)] += count;
            DataObjectRef ref;
            ref.Set(name, folder);
            // The count is widened before the multiplication, so a total such as 4096 x 1048576 is
            // formed in 64 bits.
            g_shop->deposit -= static_cast<std::int64_t>(count) * Config::GetLong("price", ref, nullptr, 0);
            if (Config::GetBool("unique", ref, nullptr, false))
            {
                // The usage hook refuses the item from now on, which is how a bought unique item
                // disappears at the next fill.
                g_shop->refused.insert(Key(name, folder));
            }
            return true;
        };
        ScreensHooks::Install(hooks);

        // Gives the entries their types, and must be on disk before the store is initialised
        // below, like the item files that follow.
        temp.Write("init/datatypes.ini", "price = long\nunique = bool\nminlevel = ulong\n");
        Entry("item/tool/brush", "price = 40\n");
        Entry("item/tool/rake", "price = 1048576\n");
        // An object that exists but has no price, as opposed to a name without any object.
        Entry("item/tool/bucket", "");
        Entry("item/food/carrot", "price = 5\n");
        Entry("item/treasure/crown", "price = 300\nunique = 1\n");
        // Both folders are named before Init, which reads the types and the items in one go.
        DataImpl* store = DATA();
        store->SetProgramFolder(temp.ProgramPath());
        store->AddObjectFolder(L"init");
        store->AddTypeFolder(L"init");
        ASSERT_TRUE(store->Init());
        // Only brush has a tool tip and a description. "noitem" is the text for an empty
        // selection, and "trader" names the shop keeper whose id MakeShopObject returns. The name
        // "stranger" is left out, which the caption test relies on.
        temp.WriteUtf16("text/en.txt", L"label\tfolder\ttextual\ttextualplural\thint\taudio\tdescription\n"
                                       L"brush\titem\\tool\tBrush\t\tA soft brush\t\tFor the fur\n"
                                       L"crown\titem\\treasure\tCrown\n"
                                       L"noitem\tinventory\tNothing chosen\n"
                                       L"trader\tnpc\tThe trader's shop\n");
        ASSERT_TRUE(LANGUAGE()->SetLanguage(L"en", {temp.ProgramPath() + L"\\text"}, false));

        // Five items in three groups. The grid is expected to list them group by group in this
        // order.
        world.catalogue = {{L"item\\tool", {L"brush", L"rake", L"bucket"}},
                           {L"item\\food", {L"carrot"}},
                           {L"item\\treasure", {L"crown"}}};
        WriteIconSizes();
        WriteBundledLayout("shopping");
    }
    void TearDown() override
    {
        // The hooks are removed before the pointer they use is cleared, so none of them can run on
        // a null world while the base class shuts down.
        ScreensHooks::Reset();
        g_shop = nullptr;
        ScreenTest::TearDown();
    }

    // The path comes without its ending. An empty body still makes an object, just one without
    // values.
    void Entry(const std::string& path, const std::string& body) { temp.Write("init/" + path + ".ini", body); }

    // Only the id is handed out and the local pointer ends here, so the tests count on the manager
    // to keep the object alive.
    static std::uint32_t MakeShopObject(const wchar_t* name)
    {
        GameObjectPtr object;
        GAMEOBJECTMANAGER()->CreateObject(object, name, L"npc", 0);
        return object->GetId();
    }
    // Loads at once and opens for the current avatar. The default id 0 means that no shop object
    // is involved.
    GuiShop* OpenShop(std::uint32_t shop = 0)
    {
        GuiShop* screen = GUISHOP();
        EXPECT_TRUE(screen->Init(false));
        screen->OpenShop(shop, world.avatar);
        return screen;
    }
    // Gives folder and name in grid order, so one comparison covers the choice, the order and the
    // folders of the items.
    static std::vector<std::wstring> Listed(const GuiShop* screen)
    {
        std::vector<std::wstring> names;
        for (const GuiShopItem* item : screen->GetShownItems())
        {
            names.push_back(item->folder + L"\\" + item->objectName);
        }
        return names;
    }
    // Compares the name without the folder and returns the first match, which is enough because
    // the names here are unique. Refills hand the buttons out anew, so look an item up again
    // instead of keeping the pointer.
    static GuiShopItem* Item(const GuiShop* screen, const std::wstring& name)
    {
        for (GuiShopItem* item : screen->GetShownItems())
        {
            if (item->objectName == name)
            {
                return item;
            }
        }
        ADD_FAILURE() << "not listed";
        return nullptr;
    }
    static std::wstring TextOf(const gui::Text* text)
    {
        std::wstring value = text ? text->GetText() : std::wstring(L"<none>");
        std::erase(value, L'\n');
        return value;
    }

    ShopWorld world;
};
} // namespace

// Takes one part at a time out of the bundled table. Each absence alone must make Init fail, and
// opening the shop afterwards must not show it.
TEST_F(GuiShopTest, InitialisationNeedsEveryNamedPart)
{
    for (const char* part : {"captionname", "count", "amount", "price", "itemname", "buy", "closeshopping",
                             "exitshopping", "exit", "increase", "decrease", "openshopping", "description",
                             "scrolldescription_thumb", "inventoryitem", "selecteditem", "item", "scrollitem_back"})
    {
        SCOPED_TRACE(part);
        WriteTable("menu/shopping.txt", BundledMenuTableWithout("shopping", part));
        EXPECT_FALSE(GUISHOP()->Init(false));
        GUISHOP()->OpenShop(0, world.avatar);
        EXPECT_FALSE(GUISHOP()->IsShown() || GUISHOP()->IsShowing());
        // The next round needs a screen that has not been through Init, so the singletons are
        // dropped, after which the hooks are installed again.
        DestroySingletons();
        ScreensHooks::Install(ScreensHooks::Get());
    }
}

TEST_F(GuiShopTest, ShopItemsPayInSixtyFourBitsAndLookTheirPriceUpOncePerReset)
{
    struct Case
    {
        const char* what;
        const wchar_t* name;
        const wchar_t* folder;
        std::int64_t count;
        std::int64_t deposit;
        bool affordable;
    };
    // A brush costs 40, so three cost 120 and a deposit of 119 falls one short. Without a price
    // the total is 0, which even an empty deposit covers.
    const Case cases[] = {
        {"exactly the total", L"brush", L"item\\tool", 3, 120, true},
        {"one short", L"brush", L"item\\tool", 3, 119, false},
        // 2^20 x 2^12 is 2^32: wrapped to 0 in 32 bits it would pass any balance.
        {"a total past 2^31", L"rake", L"item\\tool", 4096, 1000, false},
        {"a total past 2^31 with the money", L"rake", L"item\\tool", 4096, 4294967296LL, true},
        {"no price costs nothing", L"bucket", L"item\\tool", 1000, 0, true},
        {"no data object costs nothing", L"ghost", L"item\\tool", 1, 0, true},
    };
    GuiShopItem item;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // The one item object is used for all the cases and remembers its price until it is reset.
        // Without this call the rake would still be priced as a brush.
        item.Reset();
        item.objectName = c.name;
        item.folder = c.folder;
        world.deposit = c.deposit;
        EXPECT_EQ(item.IsAffordable(c.count), c.affordable);
        // Looks at a single piece whatever the count: with 119 the customer can't pay for three
        // brushes but can pay for one, so the item stays selectable.
        EXPECT_EQ(item.CanAffordOne(), c.deposit >= item.GetUnitPrice());
        EXPECT_EQ(item.IsSelectable(), item.CanAffordOne());
    }
    // Looked up once after a reset, then again after the next one.
    world.priceLookups = 0;
    item.Reset();
    item.objectName = L"carrot";
    item.folder = L"item\\food";
    for (int i = 0; i < 3; ++i)
    {
        // Two carrots at 5 each make 10. Asking three times must cost one lookup.
        EXPECT_EQ(item.GetTotalPrice(2), 10);
    }
    EXPECT_EQ(world.priceLookups, 1);
    item.Reset();
    item.objectName = L"brush";
    item.folder = L"item\\tool";
    // Were the old price kept, this would still be 5. The fresh lookup gives 40 and raises the
    // counter to 2.
    EXPECT_EQ(item.GetUnitPrice(), 40);
    EXPECT_EQ(world.priceLookups, 2);
}

TEST_F(GuiShopTest, OpeningListsTheUsableCatalogueWithNothingSelected)
{
    // The carrot stays in the catalogue but is refused by the usage hook, so four of the five
    // items are expected below.
    world.refused = {L"item\\food\\carrot"};
    const std::uint32_t trader = MakeShopObject(L"trader");
    GuiShop* screen = GUISHOP();
    ASSERT_TRUE(screen->Init(false));
    // Read between Init and OpenShop, because opening replaces the caption with the trader's text.
    const std::wstring layoutCaption = TextOf(screen->GetCaption());
    screen->OpenShop(trader, world.avatar);
    EXPECT_TRUE(screen->IsShowing() || screen->IsShown());
    // The catalogue has to be requested for the shop object, not for the customer.
    EXPECT_EQ(world.catalogueShop, trader);
    EXPECT_EQ(Listed(screen), (std::vector<std::wstring>{L"item\\tool\\brush", L"item\\tool\\rake",
                                                         L"item\\tool\\bucket", L"item\\treasure\\crown"}));
    // Named by object name, tool tip from the item's folder, grid and markers from the pools.
    GuiShopItem* brush = Item(screen, L"brush");
    EXPECT_EQ(brush->name, L"brush");
    EXPECT_EQ(brush->toolTip, L"A soft brush");
    EXPECT_EQ(brush->alternativeIcon, L"item\\tool\\brush");
    ASSERT_NE(brush->overlay, nullptr);
    EXPECT_FALSE(brush->overlay->visible);
    EXPECT_FALSE(brush->controllers.empty());
    // The caption is the shop keeper's name text; nothing is selected.
    EXPECT_EQ(TextOf(screen->GetCaption()), L"The trader's shop");
    EXPECT_EQ(TextOf(screen->GetItemNameText()), L"Nothing chosen");
    // The language table above has no row for this text, so it doesn't come from there.
    EXPECT_EQ(TextOf(screen->GetDescriptionText()), L"No item selected therefore no description");
    EXPECT_EQ(TextOf(screen->GetAmountText()), L"");
    EXPECT_EQ(TextOf(screen->GetPriceText()), L"");
    EXPECT_FALSE(screen->GetButton(L"buy")->enabled);
    EXPECT_FALSE(GUISHOPOPEN()->IsShown() || GUISHOPOPEN()->IsShowing());

    // A shop object without a name text keeps the layout's caption.
    screen->CloseShop(true);
    // The trader's caption was shown a moment ago, so the layout's text has to be put back, not
    // just left alone.
    screen->OpenShop(MakeShopObject(L"stranger"), world.avatar);
    EXPECT_EQ(TextOf(screen->GetCaption()), layoutCaption);
}

TEST_F(GuiShopTest, TheCountStartsAtOneStaysAboveZeroAndGatesBuyByTheTotal)
{
    world.owned[L"item\\tool\\brush"] = 2;
    // Enough for three brushes (120) but not for four (160), so the buy button has to change
    // between those two counts.
    world.deposit = 130;
    GuiShop* screen = OpenShop();
    screen->OnItemClicked(Item(screen, L"brush"));
    EXPECT_EQ(screen->GetSelectionName(), L"brush");
    EXPECT_TRUE(Item(screen, L"brush")->overlay->visible);
    EXPECT_EQ(TextOf(screen->GetItemNameText()), L"Brush");
    EXPECT_EQ(TextOf(screen->GetDescriptionText()), L"For the fur");
    EXPECT_EQ(TextOf(screen->GetAmountText()), L"2");
    EXPECT_EQ(TextOf(screen->GetPriceText()), L"40");
    EXPECT_TRUE(screen->GetButton(L"buy")->enabled);

    // The count is already 1, so the decrease has no effect.
    screen->OnDecrease();
    EXPECT_EQ(screen->GetCount(), 1);
    EXPECT_EQ(TextOf(screen->GetCountText()), L"1");
    screen->OnIncrease();
    screen->OnIncrease();
    EXPECT_EQ(TextOf(screen->GetPriceText()), L"120");
    EXPECT_TRUE(screen->GetButton(L"buy")->enabled);
    screen->OnIncrease();
    EXPECT_EQ(TextOf(screen->GetCountText()), L"4");
    EXPECT_EQ(TextOf(screen->GetPriceText()), L"160");
    EXPECT_FALSE(screen->GetButton(L"buy")->enabled);
    // Goes on from 4, and 200 more steps give 204: nothing caps the count, even when the total
    // can't be paid.
    for (int i = 0; i < 200; ++i)
    {
        screen->OnIncrease();
    }
    EXPECT_EQ(screen->GetCount(), 204);
    // Called directly, past the disabled button, so the handler has to check the total itself.
    screen->OnBuy();
    EXPECT_TRUE(world.purchases.empty());

    // Another selection starts at one again; the price past 2^31 shows whole.
    world.deposit = 0;
    screen->OnItemClicked(Item(screen, L"rake"));
    EXPECT_FALSE(Item(screen, L"brush")->overlay->visible);
    EXPECT_EQ(screen->GetCount(), 1);
    // The count starts at 1, so 4095 steps bring it to 4096, and 4096 x 1048576 = 4294967296.
    for (int i = 1; i < 4096; ++i)
    {
        screen->OnIncrease();
    }
    EXPECT_EQ(TextOf(screen->GetPriceText()), L"4294967296");
    EXPECT_FALSE(screen->GetButton(L"buy")->enabled);

    // Clearing keeps the count.
    screen->ClearSelection();
    EXPECT_EQ(screen->GetCount(), 4096);
    EXPECT_EQ(screen->GetSelected(), nullptr);
    // Without a selection there is nothing to buy, whatever the count says.
    EXPECT_FALSE(screen->UpdateBuyButton());
}

TEST_F(GuiShopTest, BuyingBooksTheCountAndAUniqueItemLeavesTheGrid)
{
    world.deposit = 1000;
    GuiShop* screen = OpenShop();
    // A double click selects and buys in one go, with the count at 1.
    screen->OnItemDoubleClicked(Item(screen, L"brush"));
    ASSERT_EQ(world.purchases.size(), 1u);
    EXPECT_EQ(world.purchases[0], std::make_pair(std::wstring(L"item\\tool\\brush"), 1u));
    EXPECT_EQ(TextOf(screen->GetAmountText()), L"1");
    // The brush is still selected after the purchase and the count is 1, so two steps make it 3.
    // Together with the first one that is four brushes for 160.
    screen->OnIncrease();
    screen->OnIncrease();
    screen->OnBuy();
    EXPECT_EQ(world.purchases.back(), std::make_pair(std::wstring(L"item\\tool\\brush"), 3u));
    EXPECT_EQ(world.deposit, 1000 - 4 * 40);
    EXPECT_EQ(TextOf(screen->GetAmountText()), L"4");

    // A unique item: no count, and gone once bought, the grid scrolled where it was.
    GuiShopItem* crown = Item(screen, L"crown");
    screen->OnItemClicked(crown);
    EXPECT_FALSE(screen->GetButton(L"increase")->enabled);
    EXPECT_FALSE(screen->GetButton(L"decrease")->enabled);
    const float scrolled = screen->GetGrid()->GetScrollPosition();
    // The purchase hook puts the crown among the refused items, so the refill after it lists four
    // items. The selection has to end as well, because its button went back to the pool.
    screen->OnBuy();
    EXPECT_EQ(world.purchases.back(), std::make_pair(std::wstring(L"item\\treasure\\crown"), 1u));
    EXPECT_EQ(Listed(screen), (std::vector<std::wstring>{L"item\\tool\\brush", L"item\\tool\\rake",
                                                         L"item\\tool\\bucket", L"item\\food\\carrot"}));
    EXPECT_EQ(screen->GetSelected(), nullptr);
    EXPECT_EQ(screen->GetGrid()->GetScrollPosition(), scrolled);
    // The pools handed out the same buttons again.
    EXPECT_EQ(screen->GetItemPool().GetBlockCount(), 1u);
    // Four buttons in use for four items shows that the five earlier ones were returned before the
    // refill. If they had not been, the number would be nine.
    EXPECT_EQ(screen->GetItemPool().GetUsed(), 4u);
}

// The layout's captions lie over their buttons: a click in a captioned button's middle reaches
// the button, not its caption (which would take it and leave buying and leaving unreachable).
TEST_F(GuiShopTest, AClickOnACaptionedButtonReachesTheButton)
{
    world.deposit = 1000;
    GuiShop* screen = OpenShop();
    for (const wchar_t* name : {L"buy", L"closeshopping", L"exitshopping"})
    {
        SCOPED_TRACE(testing::PrintToString(std::wstring(name)));
        gui::Button* button = screen->GetButton(name);
        ASSERT_NE(button, nullptr);
        // Tests the middle of the button in pixels, the point its caption covers. A caption that
        // accepted the mouse would be returned here in its place.
        EXPECT_EQ(screen->HitTest(button->pixelX + button->pixelWidth / 2, button->pixelY + button->pixelHeight / 2),
                  button);
    }
}

TEST_F(GuiShopTest, ReopeningParkingAndLeaving)
{
    // Leaving the shop can advance the notices, so that screen needs its layout loaded as well.
    WriteNoticeLayout();
    ASSERT_TRUE(GUINOTICE()->Init(false));
    const std::uint32_t trader = MakeShopObject(L"trader");
    GuiShop* screen = OpenShop(trader);
    screen->OnItemClicked(Item(screen, L"brush"));

    // The same shop for the same customer while shown: nothing changes.
    world.catalogue.pop_back();
    screen->OpenShop(trader, world.avatar);
    EXPECT_EQ(screen->GetSelectionName(), L"brush");
    EXPECT_EQ(screen->GetShownItems().size(), 5u);

    // Parked: hidden, the open-shop button up, the ids kept; its press refills the shop.
    screen->CloseShop(false);
    EXPECT_TRUE(screen->IsHiding() || screen->IsHidden());
    EXPECT_TRUE(GUISHOPOPEN()->IsShowing() || GUISHOPOPEN()->IsShown());
    EXPECT_EQ(screen->GetShopObject(), trader);
    EXPECT_TRUE(screen->GetShownItems().empty());
    // The button is fetched from the shop screen, yet pressing it also has to hide the separate
    // open-shop screen. The kept shop id lets it reopen without being told which shop.
    screen->GetButton(L"openshopping")->FireEvent(gui::GuiEventClicked);
    EXPECT_TRUE(screen->IsShowing() || screen->IsShown());
    EXPECT_TRUE(GUISHOPOPEN()->IsHiding() || GUISHOPOPEN()->IsHidden());
    // Reopening reads the shortened catalogue: three tools and the carrot. The earlier selection
    // is not brought back.
    EXPECT_EQ(screen->GetShownItems().size(), 4u);
    EXPECT_EQ(screen->GetSelectionName(), L"");

    // Leaving advances a notice named like the shop object only.
    struct Case
    {
        const char* notice;
        bool advanced;
    };
    // "npc" is the folder of the shop object, not its name, so that notice must stay. "trader" is
    // the name, so leaving moves on to "first".
    for (const Case c : {Case{"npc", false}, Case{"trader", true}})
    {
        SCOPED_TRACE(c.notice);
        // Removes what the previous round left, so that the notice added next becomes the current
        // one.
        GUINOTICE()->Clear();
        GUINOTICE()->Add(GuiNoticeEntry(c.notice));
        GUINOTICE()->Add(GuiNoticeEntry("first"));
        // Leaving sets the shop id to 0, so the second round has to open the shop again before it
        // can leave.
        screen->OpenShop(trader, world.avatar);
        screen->GetButton(L"exitshopping")->FireEvent(gui::GuiEventClicked);
        EXPECT_EQ(GUINOTICE()->IsShowing(c.notice), !c.advanced);
        EXPECT_EQ(GUINOTICE()->IsShowing("first"), c.advanced);
        EXPECT_EQ(screen->GetShopObject(), 0u);
        EXPECT_TRUE(GUISHOPOPEN()->IsHiding() || GUISHOPOPEN()->IsHidden());
    }
}

TEST_F(GuiShopTest, WithoutAnAvatarAFillKeepsTheGrid)
{
    GuiShop* screen = OpenShop();
    ASSERT_EQ(screen->GetShownItems().size(), 5u);
    // The shop was opened with an avatar and loses it afterwards. Fill has to notice this before
    // it empties the grid, or the five items would be gone.
    world.avatar = 0;
    screen->Fill();
    EXPECT_EQ(screen->GetShownItems().size(), 5u);
    // And an unloaded screen does nothing at all.
    DestroySingletons();
    ScreensHooks::Install(ScreensHooks::Get());
    // A newly made screen without Init, which has no controls yet. The calls below have to return
    // before they touch any.
    GuiShop* unloaded = GUISHOP();
    unloaded->Fill();
    unloaded->CloseShop(true);
    unloaded->OnBuy();
    EXPECT_TRUE(unloaded->GetShownItems().empty());
}

TEST_F(GuiShopTest, ARisenQuestLevelRefillsOnlyAShopOnScreen)
{
    Entry("item/treasure/map", "price = 20\nminlevel = 2\n");
    // Initialises the store a second time, because the map's file was written after SetUp had read
    // the folders.
    ASSERT_TRUE(DATA()->Init());
    world.catalogue.back().items.push_back(L"map");
    // One below the map's minimum level of 2, so the catalogue holds the map but the usage rules
    // keep it out.
    world.questLevel = 1;
    const std::vector<std::wstring> before{L"item\\tool\\brush", L"item\\tool\\rake", L"item\\tool\\bucket",
                                           L"item\\food\\carrot", L"item\\treasure\\crown"};
    std::vector<std::wstring> after = before;
    after.push_back(L"item\\treasure\\map");

    // No shop screen registered, and one registered but never loaded: nothing happens.
    RefreshShopItems();
    GUISHOP()->RefreshItems();
    EXPECT_TRUE(GUISHOP()->GetShownItems().empty());

    GuiShop* screen = OpenShop();
    EXPECT_EQ(Listed(screen), before);
    screen->OnItemClicked(Item(screen, L"brush"));
    // Now 2 <= 2 holds and the map is listed last, since it was added at the end of the last
    // group. The refill also drops the selection, and with it the buy button.
    world.questLevel = 2;
    RefreshShopItems();
    EXPECT_EQ(Listed(screen), after);
    EXPECT_EQ(screen->GetSelected(), nullptr);
    EXPECT_EQ(screen->GetSelectionName(), L"");
    EXPECT_FALSE(screen->GetButton(L"buy")->enabled);

    // Parked (hiding, then hidden): the grid stays as it is until the shop opens again.
    world.questLevel = 1;
    screen->CloseShop(false);
    ASSERT_TRUE(screen->IsHiding() || screen->IsHidden());
    // Drops the bucket, so the catalogue has changed while the shop is parked. Parking emptied the
    // grid, and a refill at the wrong time would show up as items in it.
    world.catalogue.front().items.pop_back();
    RefreshShopItems();
    EXPECT_TRUE(screen->GetShownItems().empty());
    // Ends the hiding, so the same request is tried once on a screen that is still hiding and once
    // on one that is fully hidden.
    screen->FinishHide();
    ASSERT_TRUE(screen->IsHidden());
    RefreshShopItems();
    EXPECT_TRUE(screen->GetShownItems().empty());
}
