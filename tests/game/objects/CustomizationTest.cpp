// Customising objects over a small data folder: which definitions are offered, restoring base
// attachments, taking attachments off, making attached objects and the texture choices.
#include "TempFolder.h"

#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectHooks.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/GameObject/ObjectSubordinator.h"
#include "base/data/DataImpl.h"
#include "base/data/DataStart.h"
#include "base/utils/ErrorImpl.h"
#include "base/utils/Singleton.h"
#include "engine/main/math/NiPoint3.h"
#include "game/economy/Inventory.h"
#include "game/economy/UserManager.h"
#include "game/objects/AppGameObject.h"
#include "game/objects/AppGameObjectHooks.h"
#include "game/objects/AttachedGameObject.h"
#include "game/objects/Customization.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace
{
// Each test writes a small data folder afresh: the ini files under init become definitions, their
// keys typed by datatypes.ini, and objects are made from them by name. Customization then works on
// those objects by handle or id, and the outcome is read back from the subordinator, the object
// manager and the inventory, which the helpers share as singletons. Hooks, files and the data
// store must be ready before the first object is made. The schema function adds a default only
// where the object lacks the variable, so a value already present is kept.
bool CustomizationSchema(GameObject& object)
{
    if (!object.HasInt(DIFFUSECOLORINDEX))
    {
        object.AddInt("diffusecolorindex", 0);
    }
    if (!object.HasInt64(LIFECOUNT))
    {
        object.AddInt64("lifecount", 0);
    }
    // The hierarchy variables the game's schema gives every object.
    if (!object.HasULong(PARENTID))
    {
        object.AddULong("parentid", 0);
    }
    for (const char* list : {"limbidlist", "childidlist", "layeridlist"})
    {
        if (!object.HasULongListByName(list))
        {
            object.AddULongList(list, {});
        }
    }
    return true;
}

// A horse has the slots head and back, and most items are tried on it. Which path an item takes
// depends on MakeAvatarOwning: once it has run, the avatar and the actor it owns are served
// through the inventory, while in a test that does not call it objects are handled as plain ones.
class CustomizationTest : public ::testing::Test
{
protected:
    // The order matters: hooks are installed and files written before the store's Init, which
    // needs the program, object and type folders to be set.
    void SetUp() override
    {
        ERROR()->debugEnabled = true;
        SetLogFolder(folder.ProgramPath() + L"\\log\\");
        GameObjectHooks hooks;
        AddDataStoreHooks(hooks);
        AddAppGameObjectHooks(hooks);
        // Set after the two Add calls, so CustomizationSchema is what gets installed whatever they
        // put into this field.
        hooks.registerVariables = &CustomizationSchema;
        GameObjectHooks::Install(hooks);
        AppGameObjectHooks::Install(AppGameObjectHooks());

        // A key left out here would not become a variable, and the tests for its presence would
        // pass over it. A new key in one of the definitions below therefore needs its type added
        // here too.
        folder.Write("init/datatypes.ini",
                     "sourcenodename = string\nparentnodename = string\ntexturelayer = string\n"
                     "parentslotlist = string_vector\nnotcustomizeable = bool\nachievementid = ushort\n"
                     "blossom = bool\nfruit = bool\nadditionalattachmentfolderlist = string_vector\n"
                     "textureindex = long\nfurtextureindex = long\ncolorfortexset0 = color4\ncolorfur = color4\n"
                     "translation = vec3\nslotlist = string_vector\nattachmentcastreference = string_vector\n");
        // The texture values differ from what choosing texture 1 leaves behind: the indices start
        // at 2 and -1, and neither tint is white.
        folder.Write("init/zoo/horse.ini", "additionalattachmentfolderlist = ghosts, extra\ntranslation = 10, 20, 30\n"
                                           "textureindex = 2\nfurtextureindex = -1\ncolorfortexset0 = 1, 0, 0, 0.5\n"
                                           "colorfur = 0, 1, 0, 0.25\nslotlist = head, back\n");
        // No slots, no texture index and no further folders: the counterpart for the cases where
        // there is nothing to offer or to write.
        folder.Write("init/zoo/plainhorse.ini", "translation = 1, 2, 3\n");
        // The avatar of these tests wears the horses' items.
        folder.Write("init/zoo/rider.ini",
                     "translation = 1, 2, 3\nslotlist = head, back\nattachmentcastreference = horse\n");
        // Hat and cap ask for the same slot, head, so attaching one while the other hangs there is
        // a conflict. The saddle uses back and does not get in their way.
        folder.Write("init/zoo/horse_hat.ini", "sourcenodename = head\nparentslotlist = head\n");
        folder.Write("init/zoo/horse_cap.ini", "sourcenodename = head\nparentslotlist = head\n");
        folder.Write("init/zoo/horse_saddle.ini", "sourcenodename = back\nparentslotlist = back\n");
        // Without a parentslotlist the bell occupies no slot, which is why two of them can hang on
        // one horse.
        folder.Write("init/zoo/horse_bell.ini", "parentnodename = neck\n");
        folder.Write("init/zoo/horse_plain.ini", "parentslotlist = head\n");
        folder.Write("init/zoo/horse_locked.ini", "sourcenodename = tail\nnotcustomizeable = 0\n");
        folder.Write("init/zoo/horse_medal.ini", "sourcenodename = chest\nachievementid = 12\n");
        folder.Write("init/zoo/horse_bloom.ini", "texturelayer = flowers\nblossom = 0\n");
        folder.Write("init/zoo/horse_apple.ini", "parentnodename = mouth\nfruit = 1\n");
        // Has the same mount as horse_hat, so only its name can keep it from being offered to a
        // horse.
        folder.Write("init/zoo/cow_hat.ini", "sourcenodename = head\n");
        folder.Write("init/extra/horse_bow.ini", "texturelayer = bow\n");
        DataImpl* store = DATA();
        store->SetProgramFolder(folder.ProgramPath());
        store->AddObjectFolder(L"init");
        store->AddTypeFolder(L"init");
        // A failure here is fatal in SetUp, so the test body is not run over a half-loaded store.
        ASSERT_TRUE(store->Init());
    }
    // GameObjectHooks are reset last, so they are still installed while DestroySingletons takes
    // the manager and its objects down.
    void TearDown() override
    {
        AppGameObjectHooks::Reset();
        DestroySingletons();
        GameObjectHooks::Reset();
    }

    // The result of CreateObject is not checked and callers use the handle at once, so the name
    // must be one of the definitions SetUp writes.
    static GameObjectPtr Make(const wchar_t* name, const wchar_t* folderName = L"zoo")
    {
        GameObjectPtr object;
        AppGameObject::CreateObject(object, name, folderName, NiPoint3(0.0f, 0.0f, 0.0f), -1.0f, false, 0, 0, 0);
        return object;
    }
    // Attaches directly through the subordinator, past Customization and the inventory, to set up
    // what a horse wears beforehand. EXPECT is used because ASSERT cannot stand in a function that
    // returns a value.
    static std::uint32_t Attached(const GameObjectPtr& holder, const wchar_t* name)
    {
        const GameObjectPtr item = Make(name);
        EXPECT_TRUE(OBJECTSUBORDINATOR()->Attach(holder->GetId(), item->GetId())) << name;
        return item->GetId();
    }
    static bool Exists(std::uint32_t id) { return static_cast<bool>(GAMEOBJECTMANAGER()->ObjectOrNull(id)); }
    // Counts the objects of that name in the folder zoo whether attached or not, so one that was
    // made and left loose would show up as well.
    static std::size_t CountOf(const wchar_t* name)
    {
        std::vector<std::uint32_t> ids;
        GAMEOBJECTMANAGER()->CollectObjectIds(ids, name, L"zoo");
        return ids.size();
    }
    // An avatar that owns the actor (USERACTORLIST) and is the user's avatar.
    static GameObjectPtr MakeAvatarOwning(const GameObjectPtr& actor)
    {
        GameObjectPtr avatar = Make(L"rider");
        avatar->AddBool("animalowner", true);
        // A null actor gives a list holding the single id 0 rather than an empty list.
        avatar->AddULongList("useractorlist", {actor ? actor->GetId() : 0u});
        avatar->AddULongList("inventorylist", {});
        // From here on the user has an avatar, which is what sends later changes to it and its
        // actor through the inventory.
        USERMANAGER()->SetAvatarId(avatar->GetId());
        return avatar;
    }
    std::string DebugLog() const
    {
        std::ifstream file(folder.Path() / "log" / "debug.log");
        std::stringstream text;
        text << file.rdbuf();
        return text.str();
    }

    // As a member it outlives TearDown, so the files are still there while the singletons are
    // destroyed.
    testsupport::TempFolder folder;
};
} // namespace

// Options are written as folder, backslash and name. The folders come in the order of the
// definition's list with the own folder last, and within zoo the names are in alphabetical order.
TEST_F(CustomizationTest, OptionsFollowTheFolderOrderAndTheDefinitionTests)
{
    const GameObjectPtr horse = Make(L"horse");
    std::vector<std::wstring> options;
    ASSERT_TRUE(Customization::CollectAttachmentOptions(horse, options));
    // The missing folder "ghosts" gives nothing; "extra" comes before the own folder. Left out:
    // horse_plain (no mount, refused as an item), horse_locked (notcustomizeable, though false),
    // horse_medal (achievement 12 locked), horse_bloom and horse_apple (blossom, fruit present),
    // cow_hat (does not fit a horse).
    const std::vector<std::wstring> expected = {L"extra\\horse_bow", L"zoo\\horse_bell", L"zoo\\horse_cap",
                                                L"zoo\\horse_hat", L"zoo\\horse_saddle"};
    EXPECT_EQ(options, expected);

    USERMANAGER()->AddUnlockedAchievement(12);
    // Collecting appends to the vector, so it has to be emptied before each new comparison.
    options.clear();
    Customization::CollectAttachmentOptions(horse, options);
    EXPECT_NE(std::find(options.begin(), options.end(), L"zoo\\horse_medal"), options.end()) << "unlocked now";
    // With 11 unlocked and 12 removed there is still one unlocked achievement, so the medal stays
    // out only if the number 12 itself is looked for and not how many there are.
    USERMANAGER()->AddUnlockedAchievement(11);
    USERMANAGER()->RemoveUnlockedAchievement(12);
    options.clear();
    Customization::CollectAttachmentOptions(horse, options);
    EXPECT_EQ(options, expected) << "locked again";

    // Only its own folder without the list; entries already held count for the answer.
    const GameObjectPtr cow = Make(L"plainhorse");
    // Nothing fits a plainhorse, so the vector keeps its single entry. The answer is true all the
    // same because it tells whether the vector holds something, not whether something was added.
    std::vector<std::wstring> prefilled = {L"kept"};
    EXPECT_TRUE(Customization::CollectAttachmentOptions(cow, prefilled));
    EXPECT_EQ(prefilled, std::vector<std::wstring>{L"kept"});
    std::vector<std::wstring> none;
    EXPECT_FALSE(Customization::CollectAttachmentOptions(cow, none));
    EXPECT_FALSE(Customization::CollectAttachmentOptions(GameObjectPtr(), none));
}

TEST_F(CustomizationTest, RestoringBaseAttachmentsMakesOnlyWhatIsMissing)
{
    // No list: true, nothing made.
    const GameObjectPtr bare = Make(L"horse");
    EXPECT_TRUE(Customization::RestoreBaseAttachments(bare->GetId()));
    EXPECT_EQ(CountOf(L"horse_hat"), 0u);
    // An id without an object is refused, unlike an existing horse that merely has no list.
    EXPECT_FALSE(Customization::RestoreBaseAttachments(0));
    EXPECT_FALSE(Customization::RestoreBaseAttachments(9999));

    // The same definition twice with one present: exactly one more, attached at the horse's place.
    const GameObjectPtr horse = Make(L"horse");
    // The list wants two bells and one hangs already, so one is made: 2 - 1 = 1. The unknown ghost
    // is passed over without making the answer false.
    horse->AddWStringList("defaultbaseattachmentlist", {L"zoo\\horse_bell", L"zoo\\horse_bell", L"zoo\\ghost"});
    Attached(horse, L"horse_bell");
    EXPECT_TRUE(Customization::RestoreBaseAttachments(horse->GetId())) << "a missing type is skipped";
    EXPECT_EQ(CountOf(L"ghost"), 0u);
    std::set<std::uint32_t> below;
    OBJECTSUBORDINATOR()->CollectDescendants(horse->GetId(), below);
    EXPECT_EQ(below.size(), 2u);
    EXPECT_EQ(CountOf(L"horse_bell"), 2u);
    for (const std::uint32_t id : below)
    {
        // Both bells must hang from the horse itself, since the descendants would also include a
        // bell hung below the other bell.
        EXPECT_EQ(OBJECTSUBORDINATOR()->GetParentId(id), horse->GetId());
    }
    // A second call finds both bells present and makes none, so restoring can be repeated without
    // piling up attachments.
    EXPECT_TRUE(Customization::RestoreBaseAttachments(horse->GetId()));
    EXPECT_EQ(CountOf(L"horse_bell"), 2u) << "complete: nothing more";

    // A base entry whose slot is taken: made, destroyed again, the occupant stays.
    const GameObjectPtr capped = Make(L"horse");
    capped->AddWStringList("defaultbaseattachmentlist", {L"zoo\\horse_hat"});
    // The cap is no base attachment but holds head, the one slot the hat could use.
    const std::uint32_t cap = Attached(capped, L"horse_cap");
    EXPECT_TRUE(Customization::RestoreBaseAttachments(capped->GetId()));
    EXPECT_EQ(CountOf(L"horse_hat"), 0u);
    EXPECT_EQ(OBJECTSUBORDINATOR()->FindChildInSlot(capped->GetId(), "head"), cap);

    // An entry without a backslash is both folder and name: nothing of that name exists.
    const GameObjectPtr odd = Make(L"horse");
    odd->AddWStringList("defaultbaseattachmentlist", {L"horse_hat"});
    EXPECT_TRUE(Customization::RestoreBaseAttachments(odd->GetId()));
    EXPECT_EQ(CountOf(L"horse_hat"), 0u);
}

TEST_F(CustomizationTest, RemovingGoesThroughTheInventoryForTheAvatarAndItsActors)
{
    const GameObjectPtr pony = Make(L"horse");
    const GameObjectPtr avatar = MakeAvatarOwning(pony);
    // Both holders have a head slot, and in both rounds the item belongs to the avatar's
    // inventory; only the object wearing it changes.
    for (const GameObjectPtr& holder : {avatar, pony})
    {
        const std::uint32_t hat = Make(L"horse_hat")->GetId();
        // The hat has to be in the inventory before it can be equipped from there, and each round
        // uses a new hat.
        ASSERT_TRUE(Inventory::AddItem(avatar->GetId(), hat));
        ASSERT_TRUE(Inventory::EquipItem(avatar->GetId(), hat, holder->GetId(), false, false, false));
        // Only the item's id is passed, so the holder, and with it the choice between unequipping
        // and destroying, has to be found from the item.
        EXPECT_TRUE(Customization::RemoveAttachment(hat));
        EXPECT_TRUE(Exists(hat)) << "unequipped, not destroyed";
        EXPECT_EQ(OBJECTSUBORDINATOR()->GetParentId(hat), 0u);
        EXPECT_FALSE(Inventory::IsItemEquipped(avatar->GetId(), hat, holder->GetId()));
    }
    EXPECT_FALSE(Customization::RemoveAttachment(0));
}

TEST_F(CustomizationTest, RemovingFromAnyOtherObjectDetachesRestoresAndDestroys)
{
    const GameObjectPtr horse = Make(L"horse");
    horse->AddWStringList("defaultbaseattachmentlist", {L"zoo\\horse_hat"});
    const std::uint32_t cap = Attached(horse, L"horse_cap");
    // No avatar is set in this test, so the cap is destroyed. It has to be off the horse before
    // the base hat is restored, or the hat would find head taken and be destroyed again, as in the
    // restoring test.
    EXPECT_TRUE(Customization::RemoveAttachment(cap));
    EXPECT_FALSE(Exists(cap));
    EXPECT_EQ(CountOf(L"horse_hat"), 1u) << "the base attachment came back into the freed slot";
    EXPECT_NE(OBJECTSUBORDINATOR()->FindChildInSlot(horse->GetId(), "head"), 0u);

    // Not attached to anything: the detach fails and nothing happens.
    const std::uint32_t loose = Make(L"horse_cap")->GetId();
    // The failed detach ends the removal early, so the loose cap is not destroyed.
    EXPECT_FALSE(Customization::RemoveAttachment(loose));
    EXPECT_TRUE(Exists(loose));
}

TEST_F(CustomizationTest, CreatingAnAttachedObjectFreesItsSlots)
{
    GameObjectPtr item;
    EXPECT_FALSE(CreateAttachedGameObject(GameObjectPtr(), L"horse_hat", L"zoo", item));
    EXPECT_EQ(CountOf(L"horse_hat"), 0u) << "nothing made for a null container";

    // A plain object: the slot's occupant is destroyed, the new hat attached.
    const GameObjectPtr horse = Make(L"horse");
    const std::uint32_t cap = Attached(horse, L"horse_cap");
    // Hat and cap share the slot head, so the cap has to go before the hat can be attached.
    ASSERT_TRUE(CreateAttachedGameObject(horse, L"horse_hat", L"zoo", item));
    EXPECT_FALSE(Exists(cap));
    EXPECT_EQ(OBJECTSUBORDINATOR()->GetParentId(item->GetId()), horse->GetId());

    // An owned actor keeps its base attachment in the slot; the item goes through the avatar's
    // inventory. A cap in the slot that is no base attachment goes.
    const GameObjectPtr pony = Make(L"horse");
    pony->AddWStringList("defaultbaseattachmentlist", {L"zoo\\horse_saddle"});
    const std::uint32_t saddle = Attached(pony, L"horse_saddle");
    const std::uint32_t oldCap = Attached(pony, L"horse_cap");
    const GameObjectPtr avatar = MakeAvatarOwning(pony);
    GameObjectPtr newSaddle;
    // The new saddle wants back, which the old one holds. The old one is on the base list, so it
    // is spared and both exist afterwards.
    ASSERT_TRUE(CreateAttachedGameObject(pony, L"horse_saddle", L"zoo", newSaddle));
    EXPECT_TRUE(Exists(saddle));
    EXPECT_TRUE(Inventory::IsItemEquipped(avatar->GetId(), newSaddle->GetId(), pony->GetId()));
    GameObjectPtr hat;
    // The same call on the same pony now meets the cap, which is not on the base list, so here the
    // occupant is destroyed.
    ASSERT_TRUE(CreateAttachedGameObject(pony, L"horse_hat", L"zoo", hat));
    EXPECT_FALSE(Exists(oldCap));

    // The avatar itself also equips through its inventory.
    GameObjectPtr worn;
    ASSERT_TRUE(CreateAttachedGameObject(avatar, L"horse_bell", L"zoo", worn));
    EXPECT_TRUE(Inventory::IsItemEquipped(avatar->GetId(), worn->GetId(), avatar->GetId()));

    // A definition that cannot be made leaves the handle empty.
    GameObjectPtr ghost = hat;
    EXPECT_FALSE(CreateAttachedGameObject(horse, L"ghost", L"zoo", ghost));
    // Id 0 and an empty container are each refused, although the other argument is valid.
    EXPECT_FALSE(AttachCreatedObject(0, horse));
    EXPECT_FALSE(AttachCreatedObject(hat->GetId(), GameObjectPtr()));
}

TEST_F(CustomizationTest, ChoosingATextureResetsItsTintAndTakingItBackKeepsIt)
{
    const GameObjectPtr horse = Make(L"horse");
    // The fur flag picks which pair of index and tint is written, so each case names the two
    // variables to look at.
    struct Case
    {
        bool fur;
        KeyId index;
        KeyId tint;
    };
    for (const Case& c : {Case{false, TEXTUREINDEX, COLORFORTEXSET0}, Case{true, FURTEXTUREINDEX, COLORFUR}})
    {
        // The index goes from 2 to 1 for the body and from -1 to 1 for the fur, so both cases show
        // a real change.
        ASSERT_TRUE(Customization::ChooseTexture(horse, 1, c.fur));
        EXPECT_EQ(*horse->LongAt(c.index), 1);
        // A copy, so the tint written below does not alter it. White adds up to 4, while the
        // definitions' tints add up to 1.5 and 1.25 and would fail.
        const Color4f white = *horse->Color4At(c.tint);
        EXPECT_EQ(white.r + white.g + white.b + white.a, 4.0f);
        *horse->Color4At(c.tint) = Color4f(0.2f, 0.3f, 0.4f, 0.5f);
        // Clearing sets the index to -1 but leaves the tint alone. Comparing the float exactly is
        // fine because the same literal 0.3f was stored.
        ASSERT_TRUE(Customization::ClearTexture(horse, c.fur));
        EXPECT_EQ(*horse->LongAt(c.index), -1);
        EXPECT_EQ(horse->Color4At(c.tint)->g, 0.3f) << "the tint stays";
    }
    // Nothing is written to an object without the index.
    const GameObjectPtr plain = Make(L"plainhorse");
    EXPECT_FALSE(Customization::ChooseTexture(plain, 0, false));
    // The refused choice must not add the missing index as a new variable either.
    EXPECT_FALSE(plain->HasLong(TEXTUREINDEX));
    EXPECT_FALSE(Customization::ClearTexture(GameObjectPtr(), true));
}
