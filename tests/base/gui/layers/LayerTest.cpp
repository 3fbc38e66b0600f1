// Layers: the configuration object by screen relation, times in frames, the deferred load and
// its retry, alpha-sensitivity exceptions, custom texts, the default controllers and Reload.
#include "LayoutTestSupport.h"

#include "base/data/DataImpl.h"
#include "base/data/DataObjectRef.h"
#include "base/gui/controls/Button.h"
#include "base/gui/controls/Text.h"
#include "base/gui/core/StdValues.h"
#include "base/gui/layers/Layer.h"
#include "base/utils/ErrorImpl.h"

#include <map>

using namespace gui;

namespace
{
// The debug hook is a plain function without an object, so it reaches the running test's list
// through this pointer. It is set in SetUp and cleared in TearDown, and is null between tests.
std::vector<std::wstring>* g_debug = nullptr;

void KeepDebugLine(std::wstring line)
{
    if (g_debug)
    {
        g_debug->push_back(std::move(line));
    }
}

// The types by which the data store reads each key. They decide the outcome of some checks:
// guifont is a string, so "guifont = 7" stays text, and the customtext keys are vectors, so one
// line holds an entry per text.
const char* const kLayerTypes = "guifontsize=ushort\nguitimemovingin=ushort\nguitimemovingout=ushort\n"
                                "guitimeturningonlight=ushort\nguitimeturningofflight=ushort\nguishadowstrength=float\n"
                                "guistartposmoveingin=vec3float\nguifont=string\nguitextcolorr=float\n"
                                "guibuttonalphasensitive=bool\nguibuttonalphasensitiveexceptions=string_vector\n"
                                "customtext=string_vector\ncustomtextfont=string_vector\ncustomtextsize=ushort_vector\n"
                                "customtextcolorr=float_vector\ncustomtextalignmenthor=string_vector\n";

// The columns a table needs to load at all; the optional ones are left out, since these tests care
// about the layer and not about the rows.
const char* const kLayerHeader = "Type|Name|Parent|Texture|PixelPosX|PixelPosY|PixelSizeX|PixelSizeY\n";

// A layer that counts its hooks and can fail its OnInit.
class ProbeLayer : public Layer
{
public:
    explicit ProbeLayer(const std::wstring& name) : Layer(nullptr, name, GuiTypeContainer) {}

    // Adds a handler on each call. If the layer did not drop the old handlers before a retry or a
    // reload, their number would grow, which is what the counts of 1 in the tests watch for.
    bool OnInit() override
    {
        ++onInitCalls;
        AddEventHandler(GuiEventShow, NewCallback<MethodCallback<ProbeLayer, void>>(this, &ProbeLayer::Nothing));
        return onInitResult;
    }
    bool PostInit() override
    {
        ++postInitCalls;
        return postInitResult;
    }
    // Counts the call and passes it on, so the base class still reads its part.
    bool ReadCustomConfig(const DataObjectRef& config) override
    {
        ++customConfigCalls;
        return Layer::ReadCustomConfig(config);
    }

    void Nothing() {}

    int onInitCalls = 0;
    int postInitCalls = 0;
    int customConfigCalls = 0;
    bool onInitResult = true;
    bool postInitResult = true;
};

// Adds a data store and a record of debug lines to the layout fixture. A test first calls
// StartStore with its configuration files, then writes its tables and creates the layers.
class LayerTest : public LayoutTest
{
protected:
    void SetUp() override
    {
        LayoutTest::SetUp();
        g_debug = &debug;
        ERROR()->debugEnabled = true;
        ERROR()->SetDebugHook(NewCallback<FunctionCallback1Param<void, std::wstring>>(&KeepDebugLine));
        // The folder into which the tests write their tables as "menu/...", so a layer finds its
        // table by its name alone.
        folders.layoutFolders = {ProgramPathOf("menu")};
    }
    void TearDown() override
    {
        // The hook goes first and the pointer second, both before the base class clears up. A line
        // logged during the clean-up then cannot reach the list of a test that is ending.
        ERROR()->SetDebugHook(nullptr);
        g_debug = nullptr;
        LayoutTest::TearDown();
    }

    // The data store over "init" with the files given (paths below it).
    void StartStore(const std::map<std::string, std::string>& files)
    {
        // The type file and the objects lie in the same folder, "init", which is registered for
        // both. The files have to be written and the folders added before Init reads them.
        temp.Write("init/datatypes.ini", kLayerTypes);
        for (const auto& [path, text] : files)
        {
            temp.Write("init/" + path, text);
        }
        DataImpl* store = DATA();
        store->SetProgramFolder(temp.ProgramPath());
        store->AddObjectFolder(L"init");
        store->AddTypeFolder(L"init");
        ASSERT_TRUE(store->Init());
    }

    void SetScreen(std::int32_t width, std::int32_t height)
    {
        // The configuration object is chosen by these two values, so they have to be set before
        // ReadConfig.
        Gui()->screenWidth = width;
        Gui()->screenHeight = height;
    }

    std::size_t DebugLinesWith(const std::wstring& text) const
    {
        std::size_t count = 0;
        for (const std::wstring& line : debug)
        {
            // Counts lines and not hits: a line that holds the text twice still adds one.
            count += line.find(text) != std::wstring::npos ? 1 : 0;
        }
        return count;
    }

    std::vector<std::wstring> debug;
};
} // namespace

TEST_F(LayerTest, TheRelationsObjectWinsAndTimesBecomeFrames)
{
    // The general object sets several keys, the one for 1024x768 the font size alone. This shows
    // whether the two are merged or one replaces the other.
    StartStore({{"menucontrollers/shop.ini", "guifontsize = 14\nguitimemovingin = 500\nguitimemovingout = 10\n"
                                             "guitimeturningonlight = 1000\nguifont = 7\n"},
                {"menucontrollers/1024x768/shop.ini", "guifontsize = 20\n"}});
    // At 800 x 600 there is no object for the size, so the general one counts. One frame stands
    // for 20 units of the configured time: 500 gives 25 and 1000 gives 50, while 10 is less than a
    // frame and gives 0.
    const struct
    {
        std::int32_t width;
        std::int32_t height;
        std::uint16_t fontSize;
        std::int32_t movingIn;
        std::int32_t movingOut;
        std::int32_t lightOn;
    } cases[] = {
        // The relation's object alone counts: its missing keys keep the house style.
        {1024, 768, 20, STDVALUES()->timeMovingIn, STDVALUES()->timeMovingOut, STDVALUES()->timeTurningOnLight},
        {800, 600, 14, 25, 0, 50},
    };
    for (const auto& c : cases)
    {
        SetScreen(c.width, c.height);
        // The name is "Shop" while the files are called shop.ini, so the object is found without
        // regard to case. A new layer for each size keeps the values of one case out of the next.
        ProbeLayer layer(L"Shop");
        EXPECT_TRUE(layer.ReadConfig());
        EXPECT_EQ(layer.fontSize, c.fontSize) << c.width;
        EXPECT_EQ(layer.timeMovingIn, c.movingIn) << c.width;
        EXPECT_EQ(layer.timeMovingOut, c.movingOut) << c.width;
        EXPECT_EQ(layer.timeTurningOnLight, c.lightOn) << c.width;
        EXPECT_EQ(layer.customConfigCalls, 1);
    }
    SetScreen(800, 600);
    ProbeLayer layer(L"shop");
    ASSERT_TRUE(layer.ReadConfig());
    EXPECT_EQ(layer.fontName, L"7") << "a string key reads its text";
}

TEST_F(LayerTest, AMissingObjectOrTableLogsAndKeepsTheDefaults)
{
    // Starts the store without objects, so every layer in this test lacks its configuration.
    // "plain" has a table all the same, which separates a missing object from a missing table.
    StartStore({});
    WriteTable("menu/plain.txt", std::string(kLayerHeader) + "Text|title||||||\n");
    const StdValues* values = STDVALUES();

    ProbeLayer absent(L"absent");
    EXPECT_TRUE(absent.Init(false)) << "OnInit decides whether an empty layer is fatal";
    EXPECT_EQ(ConsoleLinesWith(L"GUI Warning: Could not load controller file absent, using default values"), 1u);
    EXPECT_EQ(DebugLinesWith(L"Could not load gui layer: absent"), 1u);
    EXPECT_EQ(absent.fontSize, values->fontSize);
    EXPECT_EQ(absent.timeMovingIn, values->timeMovingIn);
    EXPECT_EQ(absent.onInitCalls, 1);
    EXPECT_TRUE(absent.children.empty());
    // Init succeeds without a table, so its result does not tell whether one was read; tableLoaded
    // does.
    EXPECT_FALSE(absent.tableLoaded);

    ProbeLayer plain(L"plain");
    EXPECT_TRUE(plain.Init(false));
    EXPECT_EQ(plain.name, L"plain");
    EXPECT_TRUE(plain.tableLoaded);
    EXPECT_NE(plain.FindChild(L"title", GuiTypeText, false, false), nullptr);
    EXPECT_EQ(DebugLinesWith(L"Could not load gui layer: plain"), 0u);

    ProbeLayer unnamed(L"");
    // Clears the console lines alone. The debug lines stay, which is why the count below is still
    // 1 from the layer "absent".
    console.clear();
    EXPECT_TRUE(unnamed.ReadConfig()) << "nothing to read";
    EXPECT_TRUE(unnamed.Init(false));
    EXPECT_EQ(unnamed.onInitCalls, 1);
    // With an empty name ReadConfig returns before the hook for custom settings, yet Init still
    // goes on to OnInit.
    EXPECT_EQ(unnamed.customConfigCalls, 0);
    EXPECT_EQ(ConsoleLinesWith(L"Could not load controller file"), 0u);
    EXPECT_EQ(DebugLinesWith(L"Could not load gui layer"), 1u) << "only the absent layer's line";

    // Uses the name of a layer that loaded well above, so the failure can come from PostInit
    // alone.
    ProbeLayer refused(L"plain");
    refused.postInitResult = false;
    EXPECT_FALSE(refused.Init(false));
    EXPECT_FALSE(refused.loaded);
}

TEST_F(LayerTest, ADeferredLayerWhoseInitFailsIsNotShownAndTriesAgain)
{
    StartStore({});
    WriteTable("menu/panel.txt", std::string(kLayerHeader) + "Text|title||||||\n");
    ProbeLayer layer(L"panel");
    layer.onInitResult = false;
    // A deferred Init reports success without loading, so its true means no more than that the
    // request was taken.
    ASSERT_TRUE(layer.Init(true));
    EXPECT_EQ(layer.onInitCalls, 0) << "deferred: nothing loads yet";
    EXPECT_TRUE(layer.deferred);

    // Show triggers the load. When OnInit fails, the layer must stay hidden and keep its deferred
    // mark, otherwise the next Show would have no reason to load.
    layer.Show();
    EXPECT_EQ(layer.onInitCalls, 1);
    EXPECT_FALSE(layer.loaded);
    EXPECT_FALSE(layer.IsShowing());
    EXPECT_TRUE(layer.deferred) << "still deferred, so the next Show tries again";

    layer.onInitResult = true;
    layer.Show();
    EXPECT_EQ(layer.onInitCalls, 2);
    EXPECT_TRUE(layer.loaded);
    EXPECT_TRUE(layer.IsShowing());
    EXPECT_TRUE(layer.deferred);
    std::vector<Component*> texts;
    layer.CollectByType(texts, GuiTypeText);
    // The table had already been read when OnInit failed, and its components stay in the layer.
    // Reading it again on the retry would give two titles.
    EXPECT_EQ(texts.size(), 1u) << "the retry keeps the table's components instead of reading it twice";
    EXPECT_EQ(layer.CountEventHandlers(), 1) << "the failed attempt's handler went";
    EXPECT_EQ(layer.controllers.size(), 4u) << "one set of default controllers";

    // Both calls return true at once for a loaded layer, so they may be repeated freely.
    EXPECT_TRUE(layer.EnsureLoaded());
    EXPECT_TRUE(layer.Init(false));
    EXPECT_EQ(layer.onInitCalls, 2) << "a loaded layer does not load again";

    ProbeLayer other(L"panel");
    EXPECT_FALSE(other.EnsureLoaded()) << "not deferred: nothing loads";
    other.Show();
    EXPECT_FALSE(other.IsShowing()) << "a layer that is not loaded is not shown";
    // Init(true) is what permits EnsureLoaded to load; before it, the same call returned false.
    other.Init(true);
    other.postInitResult = false;
    EXPECT_FALSE(other.EnsureLoaded());
    other.postInitResult = true;
    EXPECT_TRUE(other.EnsureLoaded());
    EXPECT_EQ(other.postInitCalls, 2);
    // After a failed PostInit the retry goes through OnInit again and not just through the step
    // that failed, so both counters stand at 2.
    EXPECT_EQ(other.onInitCalls, 2);

    // Unload also drops the mark that the table was read. Without that, the next Init would keep
    // an empty layer.
    other.Unload();
    EXPECT_TRUE(other.children.empty());
    EXPECT_TRUE(other.Init(false));
    EXPECT_NE(other.FindChild(L"title", GuiTypeText, false, false), nullptr) << "after Unload the table is read again";
}

TEST_F(LayerTest, AnExceptionButtonKeepsTheOppositeAlphaSensitivity)
{
    // The layer's setting is off, so an exception is switched on. "nested" is on the list too, but
    // lies in a panel, and the search for exceptions does not go below the layer itself.
    StartStore({{"menucontrollers/buttons.ini",
                 "guibuttonalphasensitive = 0\nguibuttonalphasensitiveexceptions = keep, nested\n"}});
    WriteTable("menu/buttons.txt", std::string(kLayerHeader) + "Button|keep||||||\n"
                                                               "Button|plain||||||\n"
                                                               "Container|panel||||||\n"
                                                               "Button|nested|panel|||||\n");
    ProbeLayer layer(L"buttons");
    ASSERT_TRUE(layer.Init(false));
    const auto sensitive = [&](const wchar_t* name)
    { return dynamic_cast<ButtonBase*>(layer.FindChild(name, GuiTypeButton, false, false))->alphaSensitive; };
    EXPECT_TRUE(sensitive(L"keep"));
    EXPECT_FALSE(sensitive(L"plain"));
    EXPECT_FALSE(sensitive(L"nested")) << "only direct children are exceptions";
}

TEST_F(LayerTest, CustomTextsTakeTheirListsEntryByEntry)
{
    // The lists are matched by position and may be shorter than customtext. An entry that is
    // absent, empty or 0 leaves the layer's own value, and "missing", which names no text in the
    // table, is passed over.
    StartStore({{"menucontrollers/texts.ini", "guifontsize = 12\nguifont = Sans\nguitextcolorr = 0.25\n"
                                              "customtext = title, sub, missing\n"
                                              "customtextfont = Serif\n"
                                              "customtextsize = 0, 30\n"
                                              "customtextcolorr = 1\n"
                                              "customtextalignmenthor = , right\n"}});
    WriteTable("menu/texts.txt", std::string(kLayerHeader) + "Text|title||||||\nText|sub||||||\nText|plain||||||\n");
    ProbeLayer layer(L"texts");
    ASSERT_TRUE(layer.Init(false));
    const auto text = [&](const wchar_t* name)
    { return static_cast<Text*>(layer.FindChild(name, GuiTypeText, false, false)); };
    // "title" takes Serif and red 1, but its size 0 and its empty alignment fall back to 12 and
    // left. "sub" has no entry for font and colour and so keeps sans and 0.25, but takes 30 and
    // right. "plain" is not listed and shows the layer's style. Font names compare in lower case.
    const struct
    {
        const wchar_t* name;
        const wchar_t* font;
        std::int32_t size;
        float red;
        std::uint32_t horizontal;
    } cases[] = {
        {L"title", L"serif", 12, 1.0f, kAlignLeft},
        {L"sub", L"sans", 30, 0.25f, kAlignRight},
        {L"plain", L"sans", 12, 0.25f, kAlignLeft},
    };
    for (const auto& c : cases)
    {
        const Text* t = text(c.name);
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(renderer.GetFontName(t->font), c.font) << c.name;
        EXPECT_EQ(renderer.GetFontSize(t->font), c.size) << c.name;
        EXPECT_FLOAT_EQ(t->ownColor.r, c.red) << c.name;
        // Masks out the horizontal bits, since alignment can hold other flags that would upset a
        // plain comparison.
        EXPECT_EQ(t->alignment & (kAlignLeft | kAlignRight | kAlignCenter), c.horizontal) << c.name;
    }

    // The style can also be given to a text that does not belong to the layer. The call with null
    // has to return without doing anything.
    Text loose;
    layer.ApplyTextStyle(&loose);
    layer.ApplyTextStyle(nullptr);
    EXPECT_EQ(renderer.GetFontName(loose.font), L"sans");
    EXPECT_EQ(loose.alignment, layer.GetAlignmentFlags());
}

TEST_F(LayerTest, DefaultControllersMoveTheLayerInAndOutAndDimIt)
{
    // Each time of 100 becomes 100 / 20 = 5 frames. No table is written for "slide": the layer
    // itself is what moves, and Init succeeds without one.
    StartStore({{"menucontrollers/slide.ini", "guistartposmoveingin = 0.5,0.25,9\nguitimemovingin = 100\n"
                                              "guitimemovingout = 100\nguitimeturningonlight = 100\n"
                                              "guitimeturningofflight = 100\nguishadowstrength = 0.4\n"}});
    ProbeLayer layer(L"slide");
    ASSERT_TRUE(layer.Init(false));
    ASSERT_EQ(layer.timeMovingIn, 5);
    EXPECT_FLOAT_EQ(layer.relX, 0.5f) << "it waits at its start position";
    EXPECT_FLOAT_EQ(layer.relY, 0.25f);
    EXPECT_EQ(layer.controllers.size(), 4u);

    layer.Show();
    // The move takes 5 frames; the limit of 8 leaves some room and ends the loop if the show never
    // finishes, so the test fails instead of hanging.
    for (int frame = 0; frame < 8 && !layer.IsShown(); ++frame)
    {
        layer.Update();
    }
    EXPECT_TRUE(layer.IsShown()) << "the move-in finishes the show";
    EXPECT_FLOAT_EQ(layer.relX, 0.0f);
    EXPECT_FLOAT_EQ(layer.relY, 0.0f);
    EXPECT_FLOAT_EQ(layer.ownColor.r, 1.0f);

    layer.Hide();
    for (int frame = 0; frame < 8 && !layer.IsHidden(); ++frame)
    {
        layer.Update();
    }
    EXPECT_TRUE(layer.IsHidden()) << "the move-out finishes the hide";
    EXPECT_FLOAT_EQ(layer.relX, 0.5f);
    EXPECT_FLOAT_EQ(layer.relY, 0.25f);
    // Hiding darkens the layer to guishadowstrength and leaves alpha at 1: it is dimmed, not faded
    // out.
    EXPECT_FLOAT_EQ(layer.ownColor.r, 0.4f);
    EXPECT_FLOAT_EQ(layer.ownColor.a, 1.0f);

    ProbeLayer bare(L"slide");
    // Has to be set before Init, since that is where the controllers are made.
    bare.createDefaultControllers = false;
    ASSERT_TRUE(bare.Init(false));
    EXPECT_TRUE(bare.controllers.empty());
}

TEST_F(LayerTest, ReloadReadsTheConfigurationAgainAndRebuildsHandlersAndControllers)
{
    StartStore({{"menucontrollers/again.ini", "guifontsize = 12\n"}});
    WriteTable("menu/again.txt", std::string(kLayerHeader) + "Button|ok||||||\n");
    ProbeLayer layer(L"again");
    EXPECT_FALSE(layer.Reload()) << "not loaded";
    ASSERT_TRUE(layer.Init(false));
    Component* ok = layer.FindChild(L"ok", GuiTypeButton, false, false);
    ASSERT_NE(ok, nullptr);
    // Taken before the test adds its own handler, because the button already comes with one or
    // more. The number after the reload is compared with this one.
    const std::int32_t ownHandlers = ok->CountEventHandlers();
    ok->AddEventHandler(GuiEventShow, NewCallback<MethodCallback<ProbeLayer, void>>(&layer, &ProbeLayer::Nothing));
    // A value the configuration does not hold, so that 12 after the reload can come only from
    // reading the object again.
    layer.fontSize = 99;

    EXPECT_TRUE(layer.Reload());
    EXPECT_EQ(layer.fontSize, 12);
    EXPECT_EQ(layer.onInitCalls, 2);
    EXPECT_EQ(layer.postInitCalls, 2);
    EXPECT_EQ(layer.CountEventHandlers(), 1) << "the old handler went, OnInit added one";
    EXPECT_EQ(ok->CountEventHandlers(), ownHandlers) << "the button's own click report stays";
    EXPECT_EQ(layer.controllers.size(), 4u);
    // The same pointer as before shows that the components outlive a reload, so pointers to them
    // taken earlier stay good.
    EXPECT_EQ(layer.FindChild(L"ok", GuiTypeButton, false, false), ok) << "the table is not read again";

    // A reload that fails leaves the layer marked as not loaded, even though it was loaded before
    // the call.
    layer.onInitResult = false;
    EXPECT_FALSE(layer.Reload());
    EXPECT_FALSE(layer.loaded);
}
