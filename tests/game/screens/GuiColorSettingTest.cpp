// The colour-setting screen on the bundled layout: bars read and write the object's colour live,
// the fur option, texture layers and attachments, the reset of a deselection, and "applyall"
// over the parts of one fence: colours by name part, attachment variants of jambs and fence
// segments, the texture choice and a gate.
#include "ScreenTest.h"

#include "base/Application/GraphicConfig.h"
#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/GameObject/ObjectLinks.h"
#include "base/GameObject/ObjectSubordinator.h"
#include "base/data/DataImpl.h"
#include "base/gui/controls/Button.h"
#include "base/gui/controls/Text.h"
#include "base/gui/widgets/ScrollBar.h"
#include "base/gui/widgets/Slider.h"
#include "base/utils/Singleton.h"
#include "game/screens/DeselectGameObject.h"
#include "game/screens/GuiColorSetting.h"
#include "game/screens/GuiScreenRegistry.h"
#include "game/screens/ScreensHooks.h"

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace
{
// Opens the colour screen on real game objects, moves its bars or clicks its apply-all button, and
// reads the outcome back from the objects. The fixture's hooks replace the focus query and the
// creation and destruction of objects. They capture nothing, so they reach the running test's
// state through a global pointer to this struct. A test makes its objects, links or attaches them,
// sets the focus where apply-all needs it, and only then opens the screen.
struct ColorWorld
{
    // The id the focus hook reports; 0 stands for no object.
    std::uint32_t focused = 0;
    // Raised before use, so the first copy gets 501, well clear of the small ids the tests give
    // out by hand.
    std::uint32_t nextId = 500;
    std::vector<std::wstring> created;
    std::vector<std::uint32_t> destroyed;
};

// Set only between SetUp and TearDown; the hooks dereference it without a check.
ColorWorld* g_colors = nullptr;

class GuiColorSettingTest : public ScreenTest
{
protected:
    // The hooks, the layout and the data store come first, so that everything is in place when the
    // screen is initialised.
    void SetUp() override
    {
        ScreenTest::SetUp();
        g_colors = &world;
        ScreensHooks hooks;
        hooks.getFocusedObjectId = [] { return g_colors->focused; };
        // Copies hang on a node of their part, as the bundled fence decorations do.
        hooks.createGameObject = [](const std::wstring& name, const std::wstring& folder)
        {
            GameObjectPtr object;
            GAMEOBJECTMANAGER()->CreateObject(object, name, folder, ++g_colors->nextId);
            object->AddULong("parentid", 0);
            object->AddString("parentnodename", "top");
            g_colors->created.push_back(name);
            return object->GetId();
        };
        hooks.destroyGameObject = [](std::uint32_t id)
        {
            g_colors->destroyed.push_back(id);
            if (const GameObjectPtr object = GAMEOBJECTMANAGER()->ObjectOrNull(id))
            {
                // Detach works by id, so it runs while the object can still be found under that
                // id.
                OBJECTSUBORDINATOR()->Detach(id);
                GAMEOBJECTMANAGER()->RemoveObject(id);
            }
        };
        ScreensHooks::Install(hooks);
        WriteLayout(BundledMenuTable("colorsetting"));
        // The bundled configuration with the ends of the bars.
        temp.Write("init/datatypes.ini", "guimaxcolor = float\nguimincolor = float\n");
        // Copied from the bundled data, so a change to the darkest tint there also changes the 0.1
        // that the first test expects.
        temp.Write("init/menucontrollers/colorsetting.ini", BundledDataFile("init/menucontrollers/colorsetting.ini"));
        DataImpl* store = DATA();
        store->SetProgramFolder(temp.ProgramPath());
        // Both the object and the type folder are "init", since the two files written above lie
        // beneath it. They are registered before Init.
        store->AddObjectFolder(L"init");
        store->AddTypeFolder(L"init");
        ASSERT_TRUE(store->Init());
        screen = GUICOLORSETTING();
        ASSERT_TRUE(screen->Init(true));
    }
    void TearDown() override
    {
        // The screen goes before the managers whose objects it works on. The hooks are reset
        // before g_colors becomes null, so no hook can run with a null pointer.
        DeleteSingleton<GuiColorSetting>();
        ScreensHooks::Reset();
        DeleteSingleton<ObjectSubordinator>();
        DeleteSingleton<GameObjectManager>();
        g_colors = nullptr;
        ScreenTest::TearDown();
    }

    // Writes the table together with the pictures it needs. The last test calls it again after
    // SetUp to swap the table; this works because the layout is loaded on Show, not in Init.
    void WriteLayout(const std::string& table)
    {
        WriteTable("menu/colorsetting.txt", table);
        for (const char* picture : {"background", "bar_back", "thumb", "arrow", "button"})
        {
            AddPicture(std::string("cast/menu/colorsetting/") + picture + ".tga");
        }
    }

    // Every object gets empty link and child lists and no parent, because helpers such as
    // ChildNames dereference the list without a check. EXPECT is used since ASSERT cannot stand in
    // a function that returns a value.
    GameObjectPtr Make(std::uint32_t id, const wchar_t* name, std::initializer_list<const char*> flags,
                       const wchar_t* folder = L"fence")
    {
        GameObjectPtr object;
        EXPECT_TRUE(GAMEOBJECTMANAGER()->CreateObject(object, name, folder, id));
        for (const char* flag : flags)
        {
            object->AddBool(flag, true);
        }
        object->AddULongList("linkedobjects", {});
        object->AddULongList("childidlist", {});
        object->AddULong("parentid", 0);
        return object;
    }
    // The default is a middle grey, so a part that still reads 0.5 afterwards was not recoloured.
    GameObjectPtr Tinted(std::uint32_t id, const wchar_t* name, std::initializer_list<const char*> flags,
                         Color4f colour = Color4f(0.5f, 0.5f, 0.5f, 1.0f))
    {
        GameObjectPtr object = Make(id, name, flags);
        object->AddColor4("colorfortexset0", colour);
        return object;
    }
    // The screen open for the object, shown and settled (the bars write only then).
    void Open(std::uint32_t id)
    {
        // Show reads the id, so it must be set first. The ASSERT below leaves only this helper;
        // the calling test runs on.
        screen->objectId = id;
        screen->Show();
        ASSERT_TRUE(screen->loaded);
        screen->FinishShow();
    }
    // Dereferences the colour unchecked, so use it only on objects made with one.
    static Color4f ColourOf(const GameObjectPtr& object) { return *object->Color4At(COLORFORTEXSET0); }
    // Names come in list order, and ids whose object no longer exists are skipped.
    static std::vector<std::wstring> ChildNames(const GameObjectPtr& part)
    {
        std::vector<std::wstring> names;
        for (const std::uint32_t id : *part->ULongListAt(CHILDIDLIST))
        {
            if (const GameObjectPtr child = GAMEOBJECTMANAGER()->ObjectOrNull(id))
            {
                names.push_back(child->GetName());
            }
        }
        return names;
    }
    // True only when all three bars and the caption are enabled, so a single disabled one gives
    // false. The apply-all button is left out because it follows its own rule.
    bool ControlsEnabled() const
    {
        return screen->GetRedBar()->enabled && screen->GetGreenBar()->enabled && screen->GetBlueBar()->enabled &&
               screen->GetCaption()->enabled;
    }

    ColorWorld world;
    GuiColorSetting* screen = nullptr;
};
} // namespace

TEST_F(GuiColorSettingTest, TheBarsShowTheObjectsColourAndWriteItLive)
{
    const GameObjectPtr bench = Tinted(10, L"bench", {}, Color4f(0.2f, 0.4f, 0.6f, 0.8f));
    EXPECT_EQ(FindGuiScreen(L"colorsetting"), screen);
    Open(10);
    EXPECT_FLOAT_EQ(screen->GetMinColor(), 0.1f) << "the bundled configuration";
    EXPECT_FLOAT_EQ(screen->GetRedBar()->GetPosition(), 0.2f);
    EXPECT_FLOAT_EQ(screen->GetGreenBar()->GetPosition(), 0.4f);
    EXPECT_FLOAT_EQ(screen->GetBlueBar()->GetPosition(), 0.6f);
    EXPECT_TRUE(ControlsEnabled());
    EXPECT_FALSE(screen->GetApplyAllButton()->enabled) << "a bench is no fence part";
    // Red moves within the range and is stored as 0.9. Blue goes to 0.0 and is stored as 0.1.
    // Green's bar is not moved and must keep 0.4.
    screen->GetRedBar()->SetPosition(0.9f);
    screen->GetBlueBar()->SetPosition(0.0f);
    const Color4f colour = ColourOf(bench);
    EXPECT_FLOAT_EQ(colour.r, 0.9f);
    EXPECT_FLOAT_EQ(colour.g, 0.4f);
    EXPECT_FLOAT_EQ(colour.b, 0.1f) << "cut to the configured darkest tint";
    EXPECT_FLOAT_EQ(colour.a, 0.8f) << "alpha is never touched";

    // A new selection: the bars return to 1.0, disabled, and the colour stays.
    world.focused = 0;
    DeselectGameObject(false);
    EXPECT_EQ(screen->objectId, 0u);
    EXPECT_FLOAT_EQ(screen->GetRedBar()->GetPosition(), 1.0f);
    EXPECT_FALSE(screen->GetRedBar()->enabled);
    EXPECT_FALSE(screen->GetCaption()->enabled);
    // The bars have just jumped to 1.0. If that reset were written through to the object, red
    // would read 1.0 here instead of 0.9.
    EXPECT_FLOAT_EQ(ColourOf(bench).r, 0.9f);

    // Without an object the screen does not stay; without a colour the bars show 1.0 and write
    // nothing.
    screen->Hide();
    // No object has the id 99, so Show must give up and leave the screen neither showing nor
    // shown.
    screen->objectId = 99;
    screen->Show();
    EXPECT_FALSE(screen->IsShowing() || screen->IsShown());
    const GameObjectPtr plain = Make(11, L"rock", {});
    Open(11);
    EXPECT_FLOAT_EQ(screen->GetGreenBar()->GetPosition(), 1.0f);
    // Moving a bar must not add a colour to an object that has none.
    screen->GetGreenBar()->SetPosition(0.3f);
    EXPECT_FALSE(plain->HasColor4(COLORFORTEXSET0));

    // Shown, and shown again while open: the bars follow the colour and write nothing back, not
    // even the darkest tint they can show.
    const GameObjectPtr dark = Tinted(12, L"bench", {}, Color4f(0.02f, 0.5f, 0.03f, 1.0f));
    // Red 0.02 and blue 0.03 lie below the darkest tint of 0.1, so any write-back while the bars
    // are being set would raise them to 0.1. The second Open covers a Show on a screen that is
    // already up.
    Open(12);
    Open(12);
    EXPECT_FLOAT_EQ(ColourOf(dark).r, 0.02f);
    EXPECT_FLOAT_EQ(ColourOf(dark).b, 0.03f);
}

TEST_F(GuiColorSettingTest, AnAnimalsFurIsEditableOnlyWithTheFurOption)
{
    GameObjectPtr goat = Make(10, L"goat", {"animal"}, L"animal");
    goat->AddColor4("colorfur", Color4f(0.3f, 0.3f, 0.3f, 1.0f));
    goat->AddColor4("colorfortexset0", Color4f(0.7f, 0.7f, 0.7f, 1.0f));
    // The goat has both colours, and the fur colour takes precedence.
    EXPECT_EQ(GuiColorSetting::GetColorKey(goat), COLORFUR);
    EXPECT_TRUE(GuiColorSettingCanEdit(10));
    GraphicConfig* config = GRAPHICCONFIG();
    // The configuration is shared beyond this test, so a full copy is kept and put back at the
    // end.
    const GraphicConfig kept = *config;
    config->supportedFeatures |= GraphicFeatureBit::Fur;
    // Off comes first and on last: the Open after the loop relies on fur still being enabled.
    for (const bool fur : {false, true})
    {
        SCOPED_TRACE(fur ? "fur on" : "fur off");
        config->SetEnabled(GraphicFeatureBit::Fur, fur);
        Open(10);
        EXPECT_EQ(ControlsEnabled(), fur);
        // With fur off the bar must not show 0.3, even though the goat has that fur colour.
        EXPECT_EQ(screen->GetRedBar()->GetPosition() == 0.3f, fur) << "a disabled bar is not moved";
        screen->Hide();
    }
    Open(10);
    screen->GetRedBar()->SetPosition(0.8f);
    EXPECT_FLOAT_EQ(goat->Color4At(COLORFUR)->r, 0.8f);
    // Only the fur colour follows the bar; the texture colour stays at 0.7.
    EXPECT_FLOAT_EQ(goat->Color4At(COLORFORTEXSET0)->r, 0.7f);
    *config = kept;
}

TEST_F(GuiColorSettingTest, AFencePostsTextureLayerEditsThePostAndOffersTheWholeFence)
{
    const GameObjectPtr post = Tinted(10, L"fence01_post", {"fence"});
    GameObjectPtr layer = Make(11, L"moss", {});
    layer->AddString("texturelayer", "moss");
    *layer->ULongAt(PARENTID) = 10;
    // The layer has a colour of its own, 0.1 against the post's 0.5, so the bar's value tells
    // which object is being edited. The parent id was set by hand and the post's child list is
    // empty, so the post is found from the layer's side alone.
    layer->AddColor4("colorfortexset0", Color4f(0.1f, 0.1f, 0.1f, 1.0f));
    Open(11);
    EXPECT_TRUE(screen->GetApplyAllButton()->enabled);
    EXPECT_FLOAT_EQ(screen->GetRedBar()->GetPosition(), 0.5f) << "the post's colour";
    EXPECT_EQ(screen->GetRootObject(), post);
    screen->GetRedBar()->SetPosition(0.25f);
    EXPECT_FLOAT_EQ(ColourOf(post).r, 0.25f);
    EXPECT_FLOAT_EQ(ColourOf(layer).r, 0.1f);
}

TEST_F(GuiColorSettingTest, ApplyAllRecoloursThePartsOfTheSameFenceOnly)
{
    const GameObjectPtr post = Tinted(10, L"fence01_post", {"fence"}, Color4f(0.9f, 0.2f, 0.3f, 1.0f));
    const GameObjectPtr segment = Tinted(11, L"fence01_segment", {"fence"});
    const GameObjectPtr other = Tinted(12, L"fence02_post", {"fence"});
    const GameObjectPtr far = Tinted(13, L"fence01_end", {"jamb"});
    // The links form a chain in which object 13 can be reached only through 12, a part of another
    // fence. The walk must therefore pass through parts it does not recolour.
    LinkObjects(10, 11);
    LinkObjects(10, 12);
    LinkObjects(12, 13);
    world.focused = 10;
    Open(10);
    // The event is fired straight at the button, so no mouse position or press is involved.
    screen->GetApplyAllButton()->FireEvent(gui::GuiEventClicked);
    // Compared exactly and with alpha, since the colour is copied whole rather than computed.
    const auto same = [](const Color4f& a, const Color4f& b)
    { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; };
    EXPECT_TRUE(same(ColourOf(segment), ColourOf(post)));
    EXPECT_TRUE(same(ColourOf(other), Color4f(0.5f, 0.5f, 0.5f, 1.0f))) << "fence02 is another fence";
    EXPECT_TRUE(same(ColourOf(far), ColourOf(post))) << "reached through fence02, named like fence01";
    EXPECT_TRUE(world.created.empty()) << "nothing to copy: the post carries nothing";
}

// An attachment is named after its part, so the copy swaps that part of the name: "fence01_j_lamp"
// on the jamb becomes "fence01_f_lamp" on a segment and keeps its name on another jamb. Parts of a
// different fence get nothing, even when linked.
TEST_F(GuiColorSettingTest, AJambsAttachmentGoesToEveryPartAsItsJambOrFenceVariant)
{
    const GameObjectPtr jamb = Tinted(10, L"fence01_j", {"jamb"});
    const GameObjectPtr segment = Tinted(11, L"fence01_f", {"fence"});
    const GameObjectPtr otherJamb = Tinted(12, L"fence01_j", {"jamb"});
    const GameObjectPtr stranger = Tinted(13, L"fence02_f", {"fence"});
    LinkObjects(10, 11);
    LinkObjects(11, 12);
    LinkObjects(12, 13);
    // What the segment carried before goes.
    GameObjectPtr old = Make(20, L"fence01_f_flag", {}, L"decoration");
    old->AddString("parentnodename", "top");
    ASSERT_TRUE(OBJECTSUBORDINATOR()->Attach(11, 20));
    GameObjectPtr lamp = Make(21, L"fence01_j_lamp", {}, L"decoration");
    lamp->AddString("parentnodename", "top");
    // The lamp sits on the jamb the screen is opened for, which makes it the reference for all the
    // copies.
    ASSERT_TRUE(OBJECTSUBORDINATOR()->Attach(10, 21));
    world.focused = 10;
    Open(10);
    screen->GetApplyAllButton()->FireEvent(gui::GuiEventClicked);
    EXPECT_EQ(ChildNames(segment), (std::vector<std::wstring>{L"fence01_f_lamp"}));
    EXPECT_EQ(ChildNames(otherJamb), (std::vector<std::wstring>{L"fence01_j_lamp"}));
    EXPECT_EQ(ChildNames(jamb), (std::vector<std::wstring>{L"fence01_j_lamp"})) << "its own stays";
    EXPECT_TRUE(ChildNames(stranger).empty());
    // The segment's old flag is destroyed, not merely detached.
    EXPECT_FALSE(GAMEOBJECTMANAGER()->ObjectOrNull(20));

    // A jamb without attachments takes them off the other parts.
    OBJECTSUBORDINATOR()->Detach(21);
    // Emptied by hand, so the next click surely starts from a jamb that carries nothing.
    jamb->ULongListAt(CHILDIDLIST)->clear();
    // The second click has no source to copy, but must still remove the copies the first one made.
    screen->GetApplyAllButton()->FireEvent(gui::GuiEventClicked);
    EXPECT_TRUE(ChildNames(segment).empty());
    EXPECT_TRUE(ChildNames(otherJamb).empty());
}

TEST_F(GuiColorSettingTest, TheTextureChoiceFollowsTheReferenceOrIsClearedBeyondItsList)
{
    // The choice is carried over by name, not by index. Index 1 on the jamb is "fence01_j_pine",
    // whose segment variant "fence01_f_pine" stands at index 0 in the segment's list, while the
    // other jamb gets 1. An index of 5 or -1 names no texture, so both parts end at -1.
    const struct
    {
        const char* what;
        std::int32_t index;
        std::int32_t segment;
        std::int32_t otherJamb;
    } cases[] = {
        {"the reference's texture", 1, 0, 1},
        {"an index beyond the list", 5, -1, -1},
        {"no choice", -1, -1, -1},
    };
    std::uint32_t id = 10;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        const auto part =
            [&](std::uint32_t partId, const wchar_t* name, const char* flag, std::vector<std::string> textures)
        {
            GameObjectPtr object = Tinted(partId, name, {flag});
            object->AddStringList("texturelist", textures);
            object->AddLong("textureindex", 0);
            return object;
        };
        const GameObjectPtr jamb = part(id, L"fence01_j", "jamb", {"fence01_j_oak", "fence01_j_pine"});
        *jamb->LongAt(TEXTUREINDEX) = c.index;
        // The same two woods as on the jambs but in the opposite order, so a plain copy of the
        // index would pick the wrong one.
        const GameObjectPtr segment = part(id + 1, L"fence01_f", "fence", {"fence01_f_pine", "fence01_f_oak"});
        const GameObjectPtr otherJamb = part(id + 2, L"fence01_j", "jamb", {"fence01_j_oak", "fence01_j_pine"});
        *otherJamb->LongAt(TEXTUREINDEX) = 0;
        LinkObjects(id, id + 1);
        LinkObjects(id + 1, id + 2);
        world.focused = id;
        Open(id);
        screen->GetApplyAllButton()->FireEvent(gui::GuiEventClicked);
        EXPECT_EQ(*segment->LongAt(TEXTUREINDEX), c.segment);
        EXPECT_EQ(*otherJamb->LongAt(TEXTUREINDEX), c.otherJamb);
        screen->Hide();
        // Objects of earlier cases stay in the manager, so each case takes new ids: 10 to 12, then
        // 20 to 22, then 30 to 32.
        id += 10;
    }
}

// For a gate the click hands on attachments but no colour. The sign is copied under its unchanged
// name, with no jamb or fence variant, to both jambs linked to the gate.
TEST_F(GuiColorSettingTest, AGateOffersApplyAllButOnlyCopiesItsAttachmentsUnderItsWholeName)
{
    const GameObjectPtr gate = Tinted(10, L"gate01", {"gate"}, Color4f(0.1f, 0.9f, 0.1f, 1.0f));
    const GameObjectPtr left = Tinted(11, L"gate01_jamb", {"jamb"});
    const GameObjectPtr right = Tinted(12, L"gate01_jamb", {"jamb"});
    LinkObjects(10, 11);
    LinkObjects(10, 12);
    GameObjectPtr sign = Make(21, L"sign", {}, L"decoration");
    sign->AddString("parentnodename", "top");
    ASSERT_TRUE(OBJECTSUBORDINATOR()->Attach(10, 21));
    world.focused = 10;
    Open(10);
    EXPECT_TRUE(screen->GetApplyAllButton()->enabled);
    screen->GetApplyAllButton()->FireEvent(gui::GuiEventClicked);
    // The gate's green is 0.9, so 0.5 shows the jamb kept its default grey.
    EXPECT_FLOAT_EQ(ColourOf(left).g, 0.5f) << "a gate's colour stays its own";
    EXPECT_EQ(ChildNames(left), (std::vector<std::wstring>{L"sign"}));
    EXPECT_EQ(ChildNames(right), (std::vector<std::wstring>{L"sign"}));
}

TEST_F(GuiColorSettingTest, ALayoutWithoutItsBarsLeavesTheScreenUnloaded)
{
    std::string table = BundledMenuTable("colorsetting");
    const std::size_t row = table.find("Button|scrollgreen_thumb|");
    // Stops here if the row is missing, since erasing from npos would throw.
    ASSERT_NE(row, std::string::npos);
    // Removes the row with its line break: a row starting at 40 with the break at 75 loses 75 - 40
    // + 1 = 36 characters, and the next row moves up.
    table.erase(row, table.find('\n', row) - row + 1);
    WriteLayout(table);
    Tinted(10, L"bench", {});
    screen->objectId = 10;
    // Show is called directly because Open asserts that the screen has loaded.
    screen->Show();
    EXPECT_FALSE(screen->loaded);
    EXPECT_FALSE(screen->IsShowing() || screen->IsShown());
    // Reset and a deselection must both get through without the controls that were never loaded;
    // the test passes here simply by not crashing.
    screen->Reset();
    DeselectGameObject(false);
}
