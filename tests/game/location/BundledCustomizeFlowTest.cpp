// The customisation screen over the bundled data and its bundled layout, with the game's own
// customisation rules, inventory and users behind it: the director is dressed and the goat's coat
// and fur are changed through the screen and its coat tinted, and what was changed is still there
// after the park is saved and loaded again.
#include "BundledLevel.h"
#include "ScreenTest.h"

#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/GameObject/ObjectSubordinator.h"
#include "base/gui/controls/Button.h"
#include "base/utils/Singleton.h"
#include "engine/main/math/NiPoint3.h"
#include "game/economy/Inventory.h"
#include "game/economy/UserManager.h"
#include "game/objects/AppGameObject.h"
#include "game/objects/Customization.h"
#include "game/screens/GuiCustomize.h"
#include "game/screens/ScreensHooks.h"
#include "game/screens/SelectGameObject.h"
#include "game/services/LoadSaveImpl.h"

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

namespace
{
class BundledCustomizeFlow : public ScreenTest
{
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        ASSERT_TRUE(testsupport::StartBundledData());
        // Objects are customised in the park, where every object may be selected.
        application->RequestState("ingame", true);
        application->StringStateMachine::Update();
        // The bundled layout (ASCII) staged as the program stages it, with its pictures.
        const std::string table = BundledMenuTable("customize");
        WriteTable("menu/customize.txt", table);
        std::istringstream rows(table);
        std::string row;
        std::getline(rows, row);
        while (std::getline(rows, row))
        {
            std::vector<std::string> cells;
            std::istringstream cellStream(row);
            for (std::string cell; std::getline(cellStream, cell, '|');)
            {
                cells.push_back(cell);
            }
            if (cells.size() > 3 && !cells[3].empty())
            {
                AddPicture("cast/menu/customize/" + cells[3] + ".tga");
            }
        }
        WriteIconSizes();
        ScreensHooks hooks;
        AddAppGameObjectScreensHooks(hooks);
        AddAvatarScreensHooks(hooks);
        AddCustomizationScreensHooks(hooks);
        ScreensHooks::Install(hooks);
    }
    void TearDown() override
    {
        ScreensHooks::Reset();
        ScreenTest::TearDown();
        DestroySingletons();
        testsupport::StopBundledData();
    }

    static GameObjectPtr Create(const wchar_t* name, const wchar_t* folder)
    {
        GameObjectPtr object;
        AppGameObject::CreateObject(object, name, folder, NiPoint3(100.0f, 100.0f, 0.0f), 0.0f, false, 0, 0, 0);
        return object;
    }
    static GameObjectPtr Object(std::uint32_t id) { return GAMEOBJECTMANAGER()->ObjectOrNull(id); }
    static std::vector<std::wstring> Names(const GuiCustomize* screen)
    {
        std::vector<std::wstring> names;
        for (const GuiCustomizeItem* entry : screen->GetEntries())
        {
            names.push_back(entry->objectName);
        }
        return names;
    }
    static GuiCustomizeItem* Entry(const GuiCustomize* screen, const std::wstring& name)
    {
        for (GuiCustomizeItem* entry : screen->GetEntries())
        {
            if (entry->objectName == name)
            {
                return entry;
            }
        }
        return nullptr;
    }
    // The ids of the objects of that definition hanging directly below the holder.
    static std::vector<std::uint32_t> ChildrenNamed(std::uint32_t holder, const wchar_t* name)
    {
        std::vector<std::uint32_t> ids;
        GAMEOBJECTMANAGER()->CollectObjectIds(ids, name, L"user");
        std::erase_if(ids, [holder](std::uint32_t id) { return OBJECTSUBORDINATOR()->GetParentId(id) != holder; });
        return ids;
    }
    static std::int32_t IndexOf(const GameObjectPtr& object, KeyId key)
    {
        return object && object->HasLong(key) ? *object->LongAt(key) : -2;
    }
};
} // namespace

TEST_F(BundledCustomizeFlow, DressTheDirectorAndTheGoatThenSaveAndLoad)
{
    const GameObjectPtr avatar = Create(L"zookeeper", L"user");
    ASSERT_TRUE(avatar);
    const std::uint32_t avatarId = avatar->GetId();
    USERMANAGER()->SetAvatarId(avatarId);
    // The figure is made in its shirt, worn from its inventory.
    ASSERT_EQ(*avatar->WStringListAt(DEFAULTBASEATTACHMENTLIST), std::vector<std::wstring>{L"user\\avatar_shirt"});
    const std::vector<std::uint32_t> shirts = ChildrenNamed(avatarId, L"avatar_shirt");
    ASSERT_EQ(shirts.size(), 1u);
    EXPECT_TRUE(Inventory::IsItemEquipped(avatarId, shirts[0], avatarId));

    GuiCustomize* screen = GUICUSTOMIZE();
    ASSERT_TRUE(screen->Init(false));
    SelectGameObject(avatarId, false);
    screen->OpenForFocusedObject();
    ASSERT_TRUE(screen->IsScreenShown());
    // The figures' attachments of its own folder (not the locked medal, not the name tag), then
    // the foods it can carry (not the hay).
    std::vector<std::wstring> names = Names(screen);
    ASSERT_EQ(names.size(), 8u);
    std::vector<std::wstring> attachments(names.begin(), names.begin() + 6);
    std::sort(attachments.begin(), attachments.end());
    EXPECT_EQ(attachments, (std::vector<std::wstring>{L"avatar_crown", L"avatar_hat", L"avatar_jacket",
                                                      L"avatar_raincoat", L"avatar_rainhood", L"avatar_shirt"}));
    std::vector<std::wstring> foods(names.begin() + 6, names.end());
    std::sort(foods.begin(), foods.end());
    EXPECT_EQ(foods, (std::vector<std::wstring>{L"carrot", L"fish"}));
    EXPECT_TRUE(screen->GetExitButton()->visible);
    EXPECT_FALSE(screen->GetBackButton()->visible);

    // The shirt is the figure's base attachment: worn, and it cannot be taken off.
    GuiCustomizeItem* shirt = Entry(screen, L"avatar_shirt");
    ASSERT_NE(shirt, nullptr);
    EXPECT_TRUE(shirt->isDefault);
    screen->SelectEntry(shirt);
    EXPECT_EQ(shirt->objectId, shirts[0]);
    EXPECT_FALSE(screen->GetDetachButton()->visible);

    // The millionaire's medal once its achievement is unlocked.
    USERMANAGER()->AddUnlockedAchievement(12);
    screen->Refresh();
    EXPECT_NE(Entry(screen, L"avatar_medal"), nullptr);

    // The straw hat put on: made, kept in the inventory and worn.
    screen->SelectEntry(Entry(screen, L"avatar_hat"));
    screen->OnAttachClicked();
    const std::vector<std::uint32_t> hats = ChildrenNamed(avatarId, L"avatar_hat");
    ASSERT_EQ(hats.size(), 1u);
    const std::uint32_t hatId = hats[0];
    EXPECT_TRUE(Inventory::IsItemEquipped(avatarId, hatId, avatarId));
    EXPECT_EQ(screen->GetSelectionKey(), std::to_wstring(hatId));
    GuiCustomizeItem* hat = Entry(screen, L"avatar_hat");
    ASSERT_NE(hat, nullptr);
    EXPECT_EQ(hat->objectId, hatId);
    screen->SelectEntry(hat);
    EXPECT_TRUE(screen->GetDetachButton()->visible);

    // Down to the hat, and back up to the figure that wears it.
    screen->OnCustomizeClicked();
    EXPECT_EQ(GuiCustomize::GetFocusedObjectId(), hatId);
    EXPECT_TRUE(screen->GetBackButton()->visible);
    EXPECT_FALSE(screen->GetExitButton()->visible);
    screen->OnBackClicked();
    EXPECT_EQ(GuiCustomize::GetFocusedObjectId(), avatarId);
    EXPECT_TRUE(screen->GetExitButton()->visible);
    EXPECT_NE(Entry(screen, L"carrot"), nullptr);

    // The goat: its three coats (the first two by their own icons, the third by its name) and two
    // furs; choosing a coat makes its tint plain white again.
    const GameObjectPtr goat = Create(L"goat", L"actor");
    ASSERT_TRUE(goat);
    const std::uint32_t goatId = goat->GetId();
    ASSERT_TRUE(goat->HasColor4(COLORFORTEXSET0));
    *goat->Color4At(COLORFORTEXSET0) = Color4f(0.8f, 0.2f, 0.2f, 0.5f);
    SelectGameObject(goatId, false);
    screen->OpenForFocusedObject();
    EXPECT_EQ(Names(screen), (std::vector<std::wstring>{L"goat_white", L"goat_brown", L"goat_spotted", L"goat_shortfur",
                                                        L"goat_shaggyfur"}));
    EXPECT_EQ(Entry(screen, L"goat_white")->iconPath, L"actor\\goat_coat_white");
    EXPECT_EQ(Entry(screen, L"goat_spotted")->iconPath, L"");
    EXPECT_TRUE(Entry(screen, L"goat_white")->isDefault);
    screen->SelectEntry(Entry(screen, L"goat_brown"));
    screen->OnAttachClicked();
    EXPECT_EQ(IndexOf(goat, TEXTUREINDEX), 1);
    EXPECT_EQ(*goat->Color4At(COLORFORTEXSET0), Color4f(1.0f, 1.0f, 1.0f, 1.0f));
    screen->SelectEntry(Entry(screen, L"goat_shaggyfur"));
    screen->OnAttachClicked();
    EXPECT_EQ(IndexOf(goat, FURTEXTUREINDEX), 1);
    ASSERT_NE(screen->GetSelectedEntry(), nullptr);
    EXPECT_EQ(screen->GetSelectedEntry()->objectName, L"goat_shaggyfur");
    // The coat then tinted by the player.
    const Color4f tint(0.2f, 0.6f, 1.0f, 1.0f);
    *goat->Color4At(COLORFORTEXSET0) = tint;

    // Saved and loaded: the objects come back under their ids with what the screen changed.
    LoadSaveImpl* files = LOADSAVE();
    files->compress = false;
    ASSERT_TRUE(files->SaveToFile(L"park.sav", temp.ProgramPath(), false));
    ASSERT_TRUE(files->LoadLocation(temp.ProgramPath(), L"park.sav"));
    const GameObjectPtr loadedGoat = Object(goatId);
    ASSERT_TRUE(loadedGoat);
    EXPECT_NE(loadedGoat.Get(), goat.Get()) << "the goat was made again by the load";
    EXPECT_EQ(IndexOf(loadedGoat, TEXTUREINDEX), 1);
    EXPECT_EQ(IndexOf(loadedGoat, FURTEXTUREINDEX), 1);
    // The tint comes back to within a byte's step per channel.
    const Color4f& loadedTint = *loadedGoat->Color4At(COLORFORTEXSET0);
    EXPECT_NEAR(loadedTint.r, tint.r, 1.0f / 255.0f);
    EXPECT_NEAR(loadedTint.g, tint.g, 1.0f / 255.0f);
    EXPECT_NEAR(loadedTint.b, tint.b, 1.0f / 255.0f);
    ASSERT_TRUE(Object(avatarId));
    EXPECT_EQ(ChildrenNamed(avatarId, L"avatar_hat"), std::vector<std::uint32_t>{hatId});
    EXPECT_EQ(ChildrenNamed(avatarId, L"avatar_shirt"), shirts);
    EXPECT_TRUE(Inventory::IsItemEquipped(avatarId, hatId, avatarId));

    // The goat's fur taken back after the load: no fur chosen, the coat kept.
    SelectGameObject(goatId, false);
    screen->OpenForFocusedObject();
    screen->SelectEntry(Entry(screen, L"goat_shaggyfur"));
    screen->OnDetachClicked();
    EXPECT_EQ(IndexOf(Object(goatId), FURTEXTUREINDEX), -1);
    EXPECT_EQ(IndexOf(Object(goatId), TEXTUREINDEX), 1);

    // The hat taken off the loaded figure: kept in its inventory, no longer worn; the shirt stays.
    SelectGameObject(avatarId, false);
    screen->OpenForFocusedObject();
    GuiCustomizeItem* loadedHat = Entry(screen, L"avatar_hat");
    ASSERT_NE(loadedHat, nullptr);
    EXPECT_EQ(loadedHat->objectId, hatId);
    screen->SelectEntry(loadedHat);
    screen->OnDetachClicked();
    EXPECT_TRUE(Object(hatId));
    EXPECT_FALSE(Inventory::IsItemEquipped(avatarId, hatId, avatarId));
    const std::vector<std::uint32_t>& items = Inventory::GetItems(avatarId);
    EXPECT_NE(std::find(items.begin(), items.end(), hatId), items.end());
    EXPECT_EQ(ChildrenNamed(avatarId, L"avatar_shirt"), shirts);
    // Taken off, it is no longer chosen; chosen again it can be put on.
    EXPECT_EQ(screen->GetSelectedEntry(), nullptr);
    screen->SelectEntry(Entry(screen, L"avatar_hat"));
    EXPECT_TRUE(screen->GetAttachButton()->visible);
    EXPECT_FALSE(screen->GetDetachButton()->visible);
    screen->Hide();
}
