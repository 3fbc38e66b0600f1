// The console: the last twenty numbered lines, showing what was logged while hidden, a visible
// console that follows its newest line, lines from other threads, its background and text, and
// its turns in the manager's listeners, update and drawing.
#include "DrawFixture.h"

#include "base/Application/EventData.h"
#include "base/gui/controls/Button.h"
#include "base/gui/controls/Picture.h"
#include "base/gui/controls/Text.h"
#include "base/gui/core/StdValues.h"
#include "base/gui/drawing/GuiTexture.h"
#include "base/gui/manager/ConsoleOverlayTextures.h"
#include "base/gui/widgets/Console.h"
#include "base/gui/widgets/ScrollBar.h"
#include "base/gui/widgets/Slider.h"
#include "base/utils/ErrorImpl.h"
#include "base/utils/Singleton.h"

#include <string>
#include <thread>
#include <vector>

using namespace gui;

namespace
{
// Works on the console that the GUI manager builds, not on one made here, so its place, parts and
// scroll bar are those of the real overlay. Log lines go in through ConsoleLogLine, as they would
// from the program.
class ConsoleTest : public GuiDrawTest
{
protected:
    // The manager builds the console again, now that its pictures can be loaded.
    void SetUp() override
    {
        GuiDrawTest::SetUp();
        // The overlay's pictures must be known to the renderer before Initialize runs, because
        // that is when the console's parts load them.
        for (const wchar_t* file : ConsoleOverlayTextures::All())
        {
            renderer.AddFile(file, 4, 4);
        }
        renderer.AddFile(L"back", 4, 4);
        Gui()->Initialize(screen.width, screen.height);
        // Drops the calls recorded during set-up, so that a test sees just the drawing it causes
        // itself.
        renderer.calls.clear();
    }

    // The manager's console: (10, 10, 760, 200) on the 800-pixel screen, hidden, with a scroll
    // bar at x 770.
    Console* MakeConsole()
    {
        Console* console = ExistingConsole();
        EXPECT_NE(console, nullptr);
        return console;
    }

    static void Log(int from, int to)
    {
        for (int i = from; i <= to; ++i)
        {
            ConsoleLogLine(L"line " + std::to_wstring(i));
        }
    }
};
} // namespace

TEST_F(ConsoleTest, KeepsTheLastTwentyNumberedLinesAndShowsThemOnTheNextShow)
{
    Console* console = MakeConsole();
    // The prefix of the coming line is prepared in advance, so the number is there before any text
    // arrives.
    EXPECT_EQ(console->currentLine, L"1: ");
    Log(1, 25);
    // Of 25 lines the oldest five are dropped. Numbers are not given out again, so the kept ones
    // run from 6 to 25.
    ASSERT_EQ(console->lines.size(), 20u);
    EXPECT_EQ(console->lines.front(), L"6: line 6");
    EXPECT_EQ(console->lines.back(), L"25: line 25");
    EXPECT_EQ(console->currentLine, L"26: ");
    EXPECT_TRUE(console->textComponent->text.empty()) << "a hidden console only collects";
    // The flag notes that lines have arrived which the text does not show yet; Show rebuilds the
    // text and clears it.
    EXPECT_TRUE(console->dirty);

    console->Show();
    EXPECT_FALSE(console->dirty);
    const std::wstring& shown = console->textComponent->text;
    EXPECT_EQ(shown.substr(0, 10), L"6: line 6\n");
    EXPECT_EQ(shown.substr(shown.size() - 11), L"25: line 25") << "no line feed after the last";
    // Twenty lines need nineteen line feeds between them.
    EXPECT_EQ(std::count(shown.begin(), shown.end(), L'\n'), 19);

    // Ten thousand more lines, to show that the list stays at twenty while the numbers keep
    // counting past four digits.
    Log(26, 10025);
    ASSERT_EQ(console->lines.size(), 20u);
    EXPECT_EQ(console->lines.front(), L"10006: line 10006");
    EXPECT_EQ(console->lines.back(), L"10025: line 10025");
    EXPECT_EQ(console->textComponent->text.substr(0, 18), L"10006: line 10006\n") << "a visible console follows";
}

TEST_F(ConsoleTest, AVisibleConsoleShowsANewLineAtOnceScrolledToTheBottom)
{
    Console* console = MakeConsole();
    Log(1, 5);
    console->Show();
    // Five lines of 16 pixels fit: nothing to scroll.
    EXPECT_EQ(console->scrollOffsetY, 0);
    // Five lines take 80 of the 200 pixels, so the scroll bar is switched off.
    EXPECT_FALSE(console->verticalBar->enabled);

    Log(6, 30);
    const Text* text = console->textComponent;
    // Thirty lines have been logged but twenty are kept, which makes the text 20 * 16 = 320 pixels
    // high.
    EXPECT_EQ(text->pixelHeight, 20 * RecordingRenderer::kFixedLineHeight);
    EXPECT_EQ(text->pixelWidth, 760) << "the text spans the console";
    EXPECT_TRUE(console->verticalBar->enabled);
    EXPECT_FLOAT_EQ(console->GetScrollPosition(), 1.0f);
    // The text is 320 pixels high in a console of 200, so the bottom position means an offset of
    // 120.
    EXPECT_EQ(console->scrollOffsetY, 320 - 200);
    // Within the pixel that placing by fractions may add.
    EXPECT_NEAR(text->pixelY + text->pixelHeight, 10 + 200, 1) << "the newest line sits at the bottom edge";

    // Moved to the top first; otherwise the position would already be 1 and the check below would
    // prove nothing.
    console->SetScrollPosition(0.0f);
    ConsoleLogLine(L"news");
    EXPECT_EQ(console->lines.back(), L"31: news");
    EXPECT_FLOAT_EQ(console->GetScrollPosition(), 1.0f) << "a new line scrolls back down";
}

TEST_F(ConsoleTest, LinesFromOtherThreadsAppearAfterTheNextUpdateInTheirOrder)
{
    Console* console = MakeConsole();
    // Set directly instead of calling Show, so no rebuild of the text happens before the worker
    // starts.
    console->visible = true;
    ERROR()->consoleEnabled = true;
    // Sends what the error log writes to the console through the same entry point, which gives the
    // worker a second route besides the direct call.
    ERROR()->SetConsoleHook(NewCallback<FunctionCallback1Param<void, std::wstring>>(&ConsoleLogLine));
    std::thread worker(
        []
        {
            for (int i = 1; i <= 3; ++i)
            {
                ConsoleLogLine(L"worker " + std::to_wstring(i));
            }
            ERROR()->LogConsole(L"through the log");
        });
    // All four lines are waiting once the thread has ended, so the counts below do not depend on
    // timing. The hook is removed only afterwards, as the worker still logs through it.
    worker.join();
    ERROR()->SetConsoleHook(nullptr);
    EXPECT_TRUE(console->lines.empty()) << "the GUI tree is not touched from the worker";
    // Three direct lines and the one that came through the log.
    EXPECT_EQ(console->PendingLineCount(), 4u);

    EventData tick;
    tick.type = evtTimer;
    // Runs on the console's own thread, and here the waiting lines are taken over, numbered in
    // order of arrival and shown.
    Gui()->UpdateGui(tick);
    ASSERT_EQ(console->lines.size(), 4u);
    EXPECT_EQ(console->lines[0], L"1: worker 1");
    EXPECT_EQ(console->lines[2], L"3: worker 3");
    // Searched for and not compared whole, so the check does not depend on what the log may put
    // around the message.
    EXPECT_NE(console->lines[3].find(L"through the log"), std::wstring::npos);
    EXPECT_NE(console->textComponent->text.find(L"3: worker 3"), std::wstring::npos);
    EXPECT_EQ(console->PendingLineCount(), 0u);

    // A line of the console's own thread comes after the ones that were waiting.
    std::thread([] { ConsoleLogLine(L"late worker"); }).join();
    // Logging from the own thread first takes over what is waiting. Without that, "main" would get
    // number 5 and stand before the older line.
    ConsoleLogLine(L"main");
    ASSERT_EQ(console->lines.size(), 6u);
    EXPECT_EQ(console->lines[4], L"5: late worker");
    EXPECT_EQ(console->lines[5], L"6: main");

    // Without a console nothing is kept (and nothing breaks).
    DeleteSingleton<Console>();
    ConsoleLogLine(L"nobody");
    std::thread([] { ConsoleLogLine(L"nobody either"); }).join();
    // ExistingConsole just looks and does not create, so null also proves that neither call above
    // brought a new console into being.
    EXPECT_EQ(ExistingConsole(), nullptr);
}

TEST_F(ConsoleTest, TheBackgroundStaysBehindTheScrolledText)
{
    Console* console = MakeConsole();
    const Text* text = console->textComponent;
    EXPECT_EQ(text->alignment, Console::kTextFlags);
    EXPECT_EQ(text->ownColor, kGuiWhite);
    EXPECT_EQ(text->parent, console);
    console->CreateText();
    EXPECT_EQ(console->textComponent, text) << "made once";

    auto* back = new Picture();
    back->SetPixelRect(10, 10, 760, 200, true);
    back->SetTextureByName(L"back", 0.0f, 0.0f, 1.0f, 1.0f);
    // Gives the picture another parent first, to show that SetBackground takes it out of there
    // instead of leaving it in two containers.
    Container elsewhere(nullptr, GuiTypeContainer);
    elsewhere.AddChild(back, true, true);
    console->SetBackground(back);
    // Null is ignored: the picture set before stays the background.
    console->SetBackground(nullptr);
    EXPECT_EQ(console->backgroundComponent, back);
    EXPECT_EQ(back->parent, console);
    EXPECT_FALSE(elsewhere.HasChild(back));
    // Last among the children and yet drawn before the text, as the recorded calls below confirm;
    // anywhere else in the list it could end up over the lines.
    EXPECT_EQ(console->children.back(), back);
    EXPECT_FALSE(back->alphaSensitive);
    EXPECT_FALSE(back->movable);

    Log(1, 30);
    console->Show();
    EXPECT_EQ(back->pixelY, 10) << "the background does not scroll";
    renderer.calls.clear();
    console->Draw();
    // The number of calls serves as "not found". The first match lowers it, and the asserts after
    // the loop fail if a call never came, before the two places are compared.
    std::size_t backAt = renderer.calls.size();
    std::size_t textAt = renderer.calls.size();
    for (std::size_t i = 0; i < renderer.calls.size(); ++i)
    {
        const RendererCall& call = renderer.calls[i];
        if (call.op == "DrawImage" && call.texture && call.texture->GetName() == L"back")
        {
            backAt = std::min(backAt, i);
        }
        if (call.op == "DrawText" && call.text.find(L"30: line 30") != std::wstring::npos)
        {
            textAt = std::min(textAt, i);
        }
    }
    ASSERT_LT(backAt, renderer.calls.size());
    ASSERT_LT(textAt, renderer.calls.size());
    EXPECT_LT(backAt, textAt);
}

TEST_F(ConsoleTest, TheManagerOffersTheConsoleMovesPressesWheelsUpdatesAndDrawing)
{
    // Below the console, which ends at y 210, so the first move onto it is a real change of place.
    PlaceMouse(700, 500);
    EventData tick;
    tick.type = evtTimer;
    Console* console = MakeConsole();
    Log(1, 30);
    console->Show();
    auto* below = new Button(Gui());
    // Lies inside the console's rectangle, so the point (120, 120) hits both and the order of
    // asking decides who gets the mouse.
    below->SetPixelRect(100, 100, 50, 50, true);

    MoveMouse(120, 120);
    EXPECT_TRUE(Gui()->mouseOverGui);
    EXPECT_FALSE(below->mouseOver) << "the console lies over the screens";
    PressKey(kKeyMouseLeft);
    EXPECT_TRUE(Gui()->leftPressTaken) << "a press on the console is the GUI's";
    EXPECT_FALSE(below->pressedLeft);
    ReleaseKey(kKeyMouseLeft);
    EXPECT_FALSE(Gui()->leftPressTaken);

    EventData wheel;
    wheel.type = evtMouseWheel;
    wheel.value = 120;
    // The wheel can only show an effect upwards from here, because Show has left the console at
    // its newest line.
    ASSERT_FLOAT_EQ(console->GetScrollPosition(), 1.0f);
    EXPECT_TRUE(Gui()->MouseWheel(wheel));
    EXPECT_LT(console->GetScrollPosition(), 1.0f) << "the wheel scrolls the console";

    std::thread([] { ConsoleLogLine(L"from a worker"); }).join();
    // The console has no parent, so the manager has to update it separately from its component
    // tree; the same goes for drawing below.
    Gui()->UpdateGui(tick);
    EXPECT_EQ(console->lines.back(), L"31: from a worker");

    renderer.calls.clear();
    Gui()->Draw();
    bool drewConsoleText = false;
    for (const RendererCall& call : renderer.CallsOf("DrawText"))
    {
        drewConsoleText = drewConsoleText || call.text.find(L"from a worker") != std::wstring::npos;
    }
    EXPECT_TRUE(drewConsoleText);

    console->visible = false;
    MoveMouse(300, 300); // a move to the same place is no move
    MoveMouse(120, 120);
    EXPECT_TRUE(below->mouseOver) << "a hidden console takes nothing";
}

TEST_F(ConsoleTest, InitializeBuildsTheOverlayAgainKeepingTheLines)
{
    Console* console = MakeConsole();
    const auto rectOf = [](const Component* c) {
        return std::vector<int>{c->pixelX, c->pixelY, c->pixelWidth, c->pixelHeight};
    };
    // The other places follow from this rectangle. The bar starts at its right edge, 10 + 760 =
    // 770; the lower arrow, 20 high, sits at 10 + 200 - 20 = 190; and the slider keeps the 200 - 2
    // * 20 = 160 pixels between the arrows.
    EXPECT_EQ(rectOf(console), (std::vector<int>{10, 10, 760, 200}));
    EXPECT_FALSE(console->visible);
    EXPECT_FALSE(console->showOnTop);
    EXPECT_EQ(console->parent, nullptr);
    ASSERT_NE(console->textComponent, nullptr);
    ASSERT_NE(console->backgroundComponent, nullptr);
    EXPECT_EQ(rectOf(console->backgroundComponent), rectOf(console));
    ScrollBar* bar = console->verticalBar;
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(rectOf(bar), (std::vector<int>{770, 10, 20, 200}));
    EXPECT_EQ(bar->orientation, 1);
    ASSERT_TRUE(bar->decreaseButton && bar->increaseButton && bar->slider && bar->slider->thumb);
    EXPECT_EQ(bar->decreaseButton->pixelY, 10) << "the top arrow lowers the position";
    EXPECT_EQ(bar->increaseButton->pixelY, 190);
    EXPECT_EQ(rectOf(bar->slider), (std::vector<int>{770, 30, 20, 160})) << "between the arrows";
    ASSERT_NE(bar->slider->thumb->GetPicture(0), nullptr);
    EXPECT_FLOAT_EQ(bar->slider->thumb->GetPicture(0)->ownColor.a, 0.6f);
    EXPECT_NE(static_cast<Picture*>(console->backgroundComponent)->texture, nullptr);
    // Each button shows its own picture; the track lies under the whole bar.
    const std::pair<ButtonBase*, const wchar_t*> pictures[] = {
        {bar->decreaseButton, ConsoleOverlayTextures::kScrollTop},
        {bar->increaseButton, ConsoleOverlayTextures::kScrollBottom},
        {bar->slider->thumb, ConsoleOverlayTextures::kScrollThumb}};
    for (const auto& [button, file] : pictures)
    {
        const auto* picture = dynamic_cast<const Picture*>(button->GetPicture(0));
        ASSERT_TRUE(picture && picture->texture) << file;
        EXPECT_EQ(picture->texture->GetName(), file);
        EXPECT_EQ(rectOf(picture), rectOf(button)) << file;
        EXPECT_FALSE(button->controllers.empty()) << file;
    }
    ASSERT_NE(bar->slider->track, nullptr);
    EXPECT_EQ(rectOf(bar->slider->track), rectOf(bar));
    // Counted before the second Initialize, like the children below, since a rebuild that left old
    // parts behind would show up as a higher number.
    const std::size_t controllers = console->controllers.size();
    EXPECT_GT(controllers, 0u);

    Log(1, 3);
    const std::size_t children = console->children.size();
    Gui()->Initialize(screen.width, screen.height);
    // The same object is built up again, not replaced, which is why its lines and their numbers
    // survive.
    EXPECT_EQ(ExistingConsole(), console);
    EXPECT_EQ(console->children.size(), children) << "the old parts are gone";
    EXPECT_EQ(console->controllers.size(), controllers);
    EXPECT_EQ(console->lines.size(), 3u);
    console->Show();
    EXPECT_EQ(console->textComponent->text, L"1: line 1\n2: line 2\n3: line 3");

    // Shown through its fades: the show finishes, a hide ends invisible.
    for (int i = 0; i < 25; ++i)
    {
        console->Update();
    }
    EXPECT_TRUE(console->IsShown());
    console->Hide();
    for (int i = 0; i < 25; ++i)
    {
        console->Update();
    }
    EXPECT_FALSE(console->visible);
}
