// The inventory screen on its bundled layout over the game's own inventory, users and object
// layer: every change of the inventory refills the shown screen, and the chosen item stays chosen
// while it is still held.
#include "BundledLevel.h"
#include "ScreenTest.h"

#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/gui/controls/Button.h"
#include "base/utils/Singleton.h"
#include "engine/main/math/NiPoint3.h"
#include "game/economy/EconomyHooks.h"
#include "game/economy/Inventory.h"
#include "game/economy/UserManager.h"
#include "game/objects/AppGameObject.h"
#include "game/objects/Customization.h"
#include "game/screens/GuiInventory.h"
#include "game/screens/ScreensHooks.h"

#include <string>
#include <vector>

namespace
{
class BundledInventoryRefresh : public ScreenTest
{
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        ASSERT_TRUE(testsupport::StartBundledData());
        application->RequestState("outdoor", true);
        application->StringStateMachine::Update();
        WriteIconSizes();
        WriteBundledLayout("inventory");
        ScreensHooks hooks;
        AddAppGameObjectScreensHooks(hooks);
        AddAvatarScreensHooks(hooks);
        AddCustomizationScreensHooks(hooks);
        ScreensHooks::Install(hooks);
        // The replacements an item brings along are made by the object layer.
        EconomyHooks economy;
        AddAppGameObjectEconomyHooks(economy);
        EconomyHooks::Install(economy);
    }
    void TearDown() override
    {
        EconomyHooks::Reset();
        ScreensHooks::Reset();
        ScreenTest::TearDown();
        DestroySingletons();
        testsupport::StopBundledData();
    }

    static std::uint32_t Create(const wchar_t* name)
    {
        GameObjectPtr object;
        AppGameObject::CreateObject(object, name, L"user", NiPoint3(100.0f, 100.0f, 0.0f), 0.0f, false, 0, 0, 0);
        return object ? object->GetId() : 0;
    }
    static std::vector<std::wstring> Listed(const GuiInventory* screen)
    {
        std::vector<std::wstring> names;
        for (const GuiInventoryItem* item : screen->GetShownItems())
        {
            names.push_back(item->objectName);
        }
        return names;
    }
};
} // namespace

TEST_F(BundledInventoryRefresh, EveryChangeOfTheInventoryRefillsTheShownScreenAndKeepsItsChoice)
{
    const std::uint32_t avatar = Create(L"zookeeper");
    ASSERT_NE(avatar, 0u);
    USERMANAGER()->SetAvatarId(avatar);
    const std::uint32_t hat = Create(L"avatar_hat");
    ASSERT_TRUE(Inventory::AddItem(avatar, hat, true));

    GuiInventory* screen = GUIINVENTORY();
    ASSERT_TRUE(screen->Init(false));
    screen->ShowCategory(GuiInventory::kCategoryAll);
    // The shirt it wears from the start is its base attachment: not listed.
    ASSERT_EQ(Listed(screen), std::vector<std::wstring>{L"avatar_hat"});
    screen->OnItemClicked(screen->GetShownItems()[0]);

    // Added: listed at once, the hat still chosen.
    const std::uint32_t jacket = Create(L"avatar_jacket");
    ASSERT_TRUE(Inventory::AddItem(avatar, jacket));
    EXPECT_EQ(Listed(screen), (std::vector<std::wstring>{L"avatar_hat", L"avatar_jacket"}));
    ASSERT_NE(screen->GetSelected(), nullptr);
    EXPECT_EQ(screen->GetSelected()->objectId, hat);
    EXPECT_TRUE(screen->GetSelected()->overlay->visible);

    // Added without a refresh: not yet; putting the hat on refreshes.
    const std::uint32_t raincoat = Create(L"avatar_raincoat");
    ASSERT_TRUE(Inventory::AddItem(avatar, raincoat, false));
    EXPECT_EQ(Listed(screen).size(), 2u);
    ASSERT_TRUE(Inventory::EquipItem(avatar, hat, avatar, false, true, true));
    EXPECT_EQ(Listed(screen), (std::vector<std::wstring>{L"avatar_hat", L"avatar_jacket", L"avatar_raincoat"}));
    EXPECT_EQ(screen->GetSelected()->objectId, hat);

    // The raincoat put on without a refresh of its own still shows the hood it brought along, which
    // took the hat's place.
    ASSERT_TRUE(Inventory::EquipItem(avatar, raincoat, avatar, true, false, true));
    EXPECT_EQ(Listed(screen),
              (std::vector<std::wstring>{L"avatar_hat", L"avatar_jacket", L"avatar_raincoat", L"avatar_rainhood"}));

    // The chosen item gone: nothing chosen, every button disabled.
    ASSERT_TRUE(Inventory::RemoveItem(avatar, hat));
    EXPECT_EQ(Listed(screen), (std::vector<std::wstring>{L"avatar_jacket", L"avatar_raincoat", L"avatar_rainhood"}));
    EXPECT_EQ(screen->GetSelected(), nullptr);
    for (const wchar_t* button : {L"sell", L"attach", L"dettach", L"customize"})
    {
        SCOPED_TRACE(std::wstring(button));
        EXPECT_FALSE(screen->GetButton(button)->enabled);
    }

    // The jacket put on without a refresh: taking the raincoat off for it is a change of its own,
    // which refreshes.
    ASSERT_TRUE(Inventory::AddItem(avatar, Create(L"avatar_crown"), false));
    EXPECT_EQ(Listed(screen).size(), 3u);
    ASSERT_TRUE(Inventory::EquipItem(avatar, jacket, avatar, false, false, true));
    EXPECT_EQ(Listed(screen).size(), 4u);
    EXPECT_EQ(Listed(screen).back(), L"avatar_crown");
}
