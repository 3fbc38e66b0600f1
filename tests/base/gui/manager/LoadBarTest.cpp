// The load screen: its parts taken out of the "loadscreen" layer, the bar and its texture cropped
// in step, the loading text with its value, the fade-in Begin waits for, and a missing table.
#include "LayoutTestSupport.h"

#include "base/Application/ApplicationHooks.h"
#include "base/Application/LanguageImpl.h"
#include "base/gui/components/GuiFactory.h"
#include "base/gui/components/Manager.h"
#include "base/gui/controls/Picture.h"
#include "base/gui/controls/Text.h"
#include "base/gui/drawing/GuiTexelRectPool.h"
#include "base/gui/manager/GuiStartSteps.h"
#include "base/gui/manager/LoadBar.h"
#include "base/gui/manager/LoadBarLayer.h"

#include <memory>

using namespace gui;

namespace
{
// What the hooks did, in call order: each pair is a cursor number and its force flag. These are
// globals that outlast a single test, so SetUp clears them along with the two counters.
std::vector<std::pair<int, bool>> g_cursors;
int g_updates = 0;
int g_renders = 0;

// The application's two frame hooks, counted.
struct FrameHooks
{
    void Update() { ++g_updates; }
    void Render() { ++g_renders; }
} g_hooks;

// Makes a new callback on each call, which the load bar takes over through reset. The target
// g_hooks is static, so the callback cannot outlive it.
Callback<void>* UpdateHook()
{
    return NewCallback<MethodCallback<FrameHooks, void>>(&g_hooks, &FrameHooks::Update);
}

Callback<void>* RenderHook()
{
    return NewCallback<MethodCallback<FrameHooks, void>>(&g_hooks, &FrameHooks::Render);
}

class LoadBarTest : public LayoutTest
{
protected:
    void SetUp() override
    {
        LayoutTest::SetUp();
        g_cursors.clear();
        g_updates = 0;
        g_renders = 0;
        ApplicationHooks hooks;
        hooks.windowProcedure.setCursor = [](int cursor, bool force) { g_cursors.emplace_back(cursor, force); };
        ApplicationHooks::Install(hooks);
        folders.layoutFolders = {ProgramPathOf("menu")};
        folders.castFolders = {ProgramPathOf("cast")};
        // The size given here, 256 by 16, is where the bar's texel width of 256 in the checks
        // comes from.
        renderer.AddFile(Touch("cast/menu/loadscreen/bar.tga"), 256, 16);
    }
    void TearDown() override
    {
        // Takes the cursor hook away again, so it does not stay installed for the tests that run
        // after this one.
        ApplicationHooks::Reset();
        LayoutTest::TearDown();
    }

    // The bar is 400 pixels wide at x 100, and initial_left ends where it starts: 90 + 10 = 100.
    // There is deliberately no initial_right row and no picture behind either text, as the first
    // test checks how Load copes with those gaps.
    void WriteLoadScreen()
    {
        WriteTable("menu/loadscreen.txt", "Type|Name|Parent|Texture|PixelPosX|PixelPosY|PixelSizeX|PixelSizeY\n"
                                          "Picture|loadscreenbar||bar|100|500|400|20\n"
                                          "Picture|initial_left||bar|90|500|10|20\n"
                                          "Text|loadingtext|||100|530|400|20\n"
                                          "Text|versiontext|||0|580|200|20\n");
    }

    // A loaded bar with both hooks counting.
    std::unique_ptr<LoadBar> LoadedBar()
    {
        // The table must be on disk before Load reads it. The hooks are attached after Load, so
        // the counters do not include anything Load itself does.
        WriteLoadScreen();
        auto loadBar = std::make_unique<LoadBar>();
        EXPECT_TRUE(loadBar->Load());
        loadBar->updateHook.reset(UpdateHook());
        loadBar->renderHook.reset(RenderHook());
        return loadBar;
    }
};
} // namespace

TEST_F(LoadBarTest, LoadTakesThePartsOutOfTheLayerInDrawingOrder)
{
    const std::unique_ptr<LoadBar> loadBar = LoadedBar();
    ASSERT_NE(loadBar->layer, nullptr);
    ASSERT_NE(loadBar->bar, nullptr);
    EXPECT_EQ(loadBar->layer->layerName, L"loadscreen");
    EXPECT_TRUE(loadBar->layer->controllers.empty()) << "no move or light controllers";
    EXPECT_EQ(loadBar->controllers.size(), 2u) << "the fade in and out";
    EXPECT_EQ(loadBar->barX, 100);
    EXPECT_EQ(loadBar->barY, 500);
    EXPECT_EQ(loadBar->barWidth, 400);
    EXPECT_EQ(loadBar->barHeight, 20);
    EXPECT_EQ(loadBar->barTexelWidth, 256);
    EXPECT_FALSE(loadBar->visible) << "hidden until Begin";

    // Front (drawn last) first; the table has no text backgrounds, so placeholders stand in.
    const std::vector<Component*>& parts = loadBar->children;
    // Seven parts: two texts, two placeholder backgrounds, the left cap, the bar and the emptied
    // layer. The size is asserted first because the checks below index into the vector.
    ASSERT_EQ(parts.size(), 7u);
    EXPECT_EQ(parts[0], loadBar->versionText);
    EXPECT_EQ(parts[1], loadBar->loadingText);
    EXPECT_EQ(parts[2]->typeId, GuiTypePicture);
    EXPECT_EQ(parts[2]->pixelWidth, 0) << "the version text's background";
    EXPECT_EQ(parts[3]->typeId, GuiTypePicture);
    EXPECT_EQ(parts[4]->name, L"initial_left");
    EXPECT_EQ(parts[5], loadBar->bar);
    EXPECT_EQ(parts[6], loadBar->layer);
    EXPECT_TRUE(loadBar->layer->children.empty());
    EXPECT_EQ(ConsoleLinesWith(L"could not get [versiontext]"), 1u);
    EXPECT_EQ(ConsoleLinesWith(L"could not get [initial_right]"), 0u) << "the caps are looked up quietly";
    EXPECT_EQ(loadBar->loadingText->ownColor, kGuiWhite);
    // A second Load reports success without taking the parts out again, so the child count stays
    // at seven.
    EXPECT_TRUE(loadBar->Load()) << "loaded once";
    EXPECT_EQ(loadBar->children.size(), 7u);
}

TEST_F(LoadBarTest, TheBarAndItsTextureGrowInStep)
{
    const std::unique_ptr<LoadBar> loadBar = LoadedBar();
    // Before Begin the total is 0, so the share of steps done cannot be a plain division. The bar
    // must come out empty rather than full or undefined.
    loadBar->Advance(L"step", L"");
    EXPECT_EQ(loadBar->bar->pixelWidth, 0) << "no Begin: total 0";
    EXPECT_EQ(loadBar->bar->texelRect->texelRight, 0) << "the crop ends at the left edge";

    // Begin blocks and runs frames itself until the fade-in is done. That is why the render count
    // has already grown when it returns, while the step counter is still 0.
    loadBar->Begin(4);
    EXPECT_TRUE(loadBar->IsShown()) << "Begin returns once faded in";
    EXPECT_EQ(loadBar->counter, 0);
    EXPECT_EQ(loadBar->loadingText->text, L"");
    EXPECT_EQ(loadBar->bar->pixelWidth, 0);
    EXPECT_GE(g_renders, 20);
    // The list has been filling since SetUp, so its front comes from the Advance made before Begin
    // and its back from the latest call.
    EXPECT_EQ(g_cursors.front(), (std::pair<int, bool>{5, false})) << "the first Advance's loading text";
    EXPECT_EQ(g_cursors.back(), (std::pair<int, bool>{5, false}));

    const int renders = g_renders;
    loadBar->Advance(L"step", L"");
    loadBar->Advance(L"step", L"");
    // Two of four steps: 400 * 2 / 4 = 200 pixels of bar and 256 * 2 / 4 = 128 texels of texture.
    // Cropping both by the same share keeps the picture from being squeezed.
    EXPECT_EQ(loadBar->bar->pixelWidth, 200);
    EXPECT_EQ(loadBar->bar->pixelHeight, 20);
    EXPECT_EQ(loadBar->bar->pixelX, 100);
    EXPECT_EQ(loadBar->bar->texelRect->texelLeft, 0);
    EXPECT_EQ(loadBar->bar->texelRect->texelRight, 128) << "the left half of the texture";
    // Two Advance calls with two draws each make 4. The equal totals on the next line show that
    // updates and renders go in pairs, during the fade-in too.
    EXPECT_EQ(g_renders - renders, 4) << "each Advance draws after its text and after its step";
    EXPECT_EQ(g_updates, g_renders);

    for (int step = 0; step < 4; ++step)
    {
        loadBar->Advance(L"step", L"");
    }
    // Two steps and four more make 6 of 4. Unclamped, the bar would be 400 * 6 / 4 = 600 pixels
    // wide; the counter runs on, but the width and the crop stop at 400 and 256.
    EXPECT_EQ(loadBar->counter, 6) << "more steps than announced";
    EXPECT_EQ(loadBar->bar->pixelWidth, 400) << "the bar stops at its full width";
    EXPECT_EQ(loadBar->bar->texelRect->texelRight, 256);

    // Hide only starts the fade-out, and the updates carry it through. The limit of 30 frames
    // turns a fade that never ends into a failed check instead of a hang.
    loadBar->Hide();
    for (int frame = 0; frame < 30 && !loadBar->IsHidden(); ++frame)
    {
        loadBar->Update();
    }
    EXPECT_TRUE(loadBar->IsHidden());
    EXPECT_FALSE(loadBar->visible);
}

// A bar closed and begun again with no update between (the program quit right after a state
// change closed the bar) fades in as always: the fade-in of the last Begin must not count as done.
TEST_F(LoadBarTest, ABarClosedAndBegunAgainAtOnceFadesInAnew)
{
    const std::unique_ptr<LoadBar> loadBar = LoadedBar();
    loadBar->Begin(2);
    ASSERT_TRUE(loadBar->IsShown());
    // SetUp zeroed the counter, so this is the number of frames one complete Begin draws, used
    // below as the measure for the later ones.
    const int firstFadeIn = g_renders;

    loadBar->Hide();
    loadBar->Begin(1);
    EXPECT_TRUE(loadBar->IsShown());
    // The same number of frames again means a complete second fade-in. A Begin that took the old
    // fade-in as finished would return after fewer renders.
    EXPECT_EQ(g_renders - firstFadeIn, firstFadeIn);

    // Also when it was half faded out.
    loadBar->Hide();
    // Five updates leave the fade-out part of the way through. The count is taken after them, so
    // it covers the third Begin alone.
    for (int frame = 0; frame < 5; ++frame)
    {
        loadBar->Update();
    }
    const int beforeThird = g_renders;
    loadBar->Begin(1);
    EXPECT_TRUE(loadBar->IsShown());
    EXPECT_EQ(g_renders - beforeThird, firstFadeIn);
}

TEST_F(LoadBarTest, TheLoadingTextFillsItsValueFromTheLoadScreenFolder)
{
    // Both rows carry the label "loading" and differ in folder, so a lookup in the wrong folder
    // shows up as "Wrong".
    temp.Write("lang/en.txt", Utf16LeBytes("folder\tlabel\ttextual\ttextualplural\thint\n"
                                           "loadscreen\tloading\tLoading part <value> of 9\tx\tx\n"
                                           "other\tloading\tWrong\tx\tx\n"));
    ASSERT_TRUE(LANGUAGE()->SetLanguage(L"en", {ProgramPathOf("lang")}, false));
    const std::unique_ptr<LoadBar> loadBar = LoadedBar();
    // Another folder is selected on purpose: the bar has to find its text under "loadscreen"
    // whatever folder is current.
    LANGUAGE()->SelectFolder(L"other");
    loadBar->Begin(9);
    loadBar->Advance(L"loading", L"3");
    EXPECT_EQ(loadBar->loadingText->text, L"Loading part 3 of 9");
    loadBar->SetLoadingText(L"loading", L"4");
    EXPECT_EQ(loadBar->loadingText->text, L"Loading part 4 of 9");
    EXPECT_EQ(loadBar->counter, 1) << "a new text is no step";
}

TEST_F(LoadBarTest, AMissingTableLeavesTheBarUnloadedAndInert)
{
    // No table has been written at this point, so Load has nothing to read and must fail without
    // leaving a half-built layer among the children.
    LoadBar loadBar;
    EXPECT_FALSE(loadBar.Load());
    EXPECT_EQ(loadBar.layer, nullptr);
    EXPECT_TRUE(loadBar.children.empty()) << "the failed layer is not kept";
    loadBar.renderHook.reset(RenderHook());
    // With no bar there is no fade to wait for. Begin must return at once without drawing, or a
    // missing table would hang the program's start.
    loadBar.Begin(3);
    EXPECT_FALSE(loadBar.IsShowing());
    EXPECT_EQ(g_renders, 0);
    loadBar.Advance(L"step", L"");
    EXPECT_EQ(loadBar.counter, 1) << "no bar: nothing to draw but the hooks";

    // The failure is not remembered: once the table exists, the same object loads normally.
    WriteLoadScreen();
    EXPECT_TRUE(loadBar.Load()) << "a later load may succeed";

    std::unique_ptr<Component> made(GuiFactory::Create(GuiTypeLoadBar));
    // Asserted before the static_cast below relies on the type. The factory builds the bar without
    // loading it, so Load remains a separate step.
    ASSERT_NE(dynamic_cast<LoadBar*>(made.get()), nullptr);
    EXPECT_FALSE(static_cast<LoadBar*>(made.get())->loaded);
    EXPECT_EQ(made->pixelWidth, 0);
}

TEST_F(LoadBarTest, TheManagersLoadBarIsMadeOnFirstUseAsItsLoadedChild)
{
    Manager* manager = GUIMANAGER();
    // GetLoadBar makes and loads the bar on demand, while FindLoadBar just looks for an existing
    // one. A bar that fails to load is not kept as a child, so a later call can try again.
    EXPECT_EQ(manager->GetLoadBar(), nullptr) << "no table: none, and nothing kept";
    EXPECT_EQ(manager->FindLoadBar(), nullptr);
    EXPECT_TRUE(manager->children.empty());

    WriteLoadScreen();
    LoadBar* bar = manager->GetLoadBar();
    ASSERT_NE(bar, nullptr);
    EXPECT_TRUE(bar->loaded);
    EXPECT_EQ(bar->parent, manager);
    EXPECT_EQ(bar->sortKey, 10000);
    EXPECT_EQ(manager->GetLoadBar(), bar) << "made once";
    EXPECT_EQ(manager->FindLoadBar(), bar);

    // A state change's count runs from Begin until the bar hides, long past its fade-in, so the
    // enter half of a change keeps the count its leave half began.
    EXPECT_FALSE(IsStateLoadBarRunning());
    // The state functions work on the manager's own bar, which is why bar reports being shown
    // after this call.
    BeginStateLoadBar(3);
    EXPECT_TRUE(bar->IsShown());
    EXPECT_TRUE(IsStateLoadBarRunning());
    CloseStartLoadBar();
    EXPECT_FALSE(IsStateLoadBarRunning()) << "hidden, though still fading out";

    // Once the manager's children are gone, the next use makes a new one.
    manager->Unload();
    // The old bar went with the manager's children, so the pointer from above is not used again;
    // the manager is asked anew.
    EXPECT_EQ(manager->FindLoadBar(), nullptr);
    EXPECT_NE(manager->GetLoadBar(), nullptr);
}
