// The manager's replay notice (made by Initialize, updated and drawn only while a replay plays)
// and its test-layout loader (a test container whose buttons react and whose texts show their
// names, hidden by a press that no child takes).
#include "LayoutTestSupport.h"

#include "base/Application/EventData.h"
#include "base/Application/EventSystem.h"
#include "base/gui/controllers/ControllerSirenColor.h"
#include "base/gui/controls/Button.h"
#include "base/gui/controls/Text.h"
#include "base/gui/core/StdValues.h"
#include "base/gui/drawing/GuiTextureManager.h"
#include "base/gui/manager/TestContainer.h"

#include <algorithm>

using namespace gui;

namespace
{
using ManagerOverlaysTest = LayoutTest;

// Checks what the manager draws by searching the calls kept by a recording renderer, and what it
// loads by looking up components by name. The notice is ticked and drawn once without a replay and
// once with a replay file open, and its text count and red value are compared. Recorded calls pile
// up across draws, so a caller that wants one frame clears them first. The layout tests write a
// table, pass its name and folder to ShowTestLayout, and inspect the container it returns.
std::size_t DrawnTexts(const RecordingRenderer& renderer, const std::wstring& text)
{
    return static_cast<std::size_t>(std::count_if(renderer.calls.begin(), renderer.calls.end(),
                                                  [&](const RendererCall& call) { return call.text == text; }));
}
} // namespace

TEST_F(ManagerOverlaysTest, ReplayNoticePulsesOnlyWhileAReplayPlays)
{
    Text* notice = Gui()->replayNotice;
    ASSERT_NE(notice, nullptr);
    // Having no parent, the notice is not reached through the manager's child tree.
    EXPECT_EQ(notice->parent, nullptr);
    EXPECT_EQ(notice->GetText(), L"Press ESC to stop replay");
    EXPECT_EQ(notice->alignment, kAlignCenter | kAlignBottom);
    EXPECT_EQ((std::vector<int>{notice->pixelX, notice->pixelY, notice->pixelWidth, notice->pixelHeight}),
              (std::vector<int>{0, 0, 800, 600}))
        << "the whole screen";
    EXPECT_EQ(notice->ownColor, (GuiColor{1.0f, 0.0f, 0.0f, 1.0f}));
    ASSERT_EQ(notice->controllers.size(), 1u);
    auto* pulse = dynamic_cast<ControllerSirenColor*>(notice->controllers[0]);
    ASSERT_NE(pulse, nullptr);
    EXPECT_EQ(pulse->halfPeriod, 15);
    EXPECT_EQ(pulse->firstTarget.color, (GuiColor{1.0f, 0.0f, 0.0f, 1.0f}));
    EXPECT_EQ(pulse->secondTarget.color, (GuiColor{0.5f, 0.0f, 0.0f, 1.0f}));

    const EventData tick{};
    // The same number of ticks as in the replay run below, so an unchanged red here means the
    // pulse was not updated at all.
    for (int i = 0; i < 20; ++i)
    {
        Gui()->UpdateGui(tick);
    }
    Gui()->Draw();
    EXPECT_EQ(DrawnTexts(renderer, notice->GetText()), 0u) << "no replay, no notice";
    EXPECT_EQ(notice->ownColor.r, 1.0f) << "and no pulse";

    // A replay of one timer record far in the future plays until it is closed.
    EventData record{};
    record.type = evtTimer;
    record.time = 1000.0f;
    // The file is the raw bytes of one EventData, so its layout follows the struct in memory.
    temp.Write("replay.rec", std::string(reinterpret_cast<const char*>(&record), sizeof(record)));
    ASSERT_TRUE(EVENTSYSTEM()->OpenReplayFile(ProgramPathOf("replay.rec")));
    // Twenty ticks run past one half period of 15. The first target equals the starting red, so a
    // shorter run could end before any change shows.
    for (int i = 0; i < 20; ++i)
    {
        Gui()->UpdateGui(tick);
    }
    renderer.calls.clear();
    Gui()->Draw();
    // Any count above zero will do, so the check does not depend on how many renderer calls one
    // text takes.
    EXPECT_GT(DrawnTexts(renderer, notice->GetText()), 0u);
    EXPECT_LT(notice->ownColor.r, 1.0f) << "on its way to dark red";
    EXPECT_GE(notice->ownColor.r, 0.5f);
    EVENTSYSTEM()->CloseReplayFile();

    // Initialize makes it afresh.
    Gui()->Initialize(screen.width, screen.height);
    // Read through the manager again, because the local pointer was taken before Initialize
    // replaced the notice.
    ASSERT_NE(Gui()->replayNotice, nullptr);
    EXPECT_EQ(Gui()->replayNotice->ownColor.r, 1.0f);
}

TEST_F(ManagerOverlaysTest, TestLayoutGivesButtonsControllersAndTextsTheirNames)
{
    WriteTable("layouts/1024x768/trial.txt", "Type|Name|Parent|Texture|PixelPosX|PixelPosY|PixelSizeX|PixelSizeY\n"
                                             "Container|panel|||100|100|300|300\n"
                                             "Button|okbutton|panel||110|110|80|30\n"
                                             "Text|oktext|panel||110|110|80|30\n"
                                             "Text|title|||100|60|200|30\n");
    Container* screenLayer = new Container(Gui(), GuiTypeContainer);
    screenLayer->Show();
    // The name is given as "Trial.txt" while the file was written as "trial.txt", so the load must
    // not depend on case.
    TestContainer* test = Gui()->ShowTestLayout(L"Trial.txt", screenLayer, ProgramPathOf("layouts\\1024x768"));
    ASSERT_NE(test, nullptr);
    EXPECT_EQ(test->parent, screenLayer);
    EXPECT_EQ(test->typeId, GuiTypeTestContainer);
    EXPECT_TRUE(test->IsShowing() || test->IsShown());
    EXPECT_FALSE(GUITEXTUREMANAGER()->reload) << "textures are pooled again afterwards";

    // The button lies inside "panel", so the search has to go below the direct children.
    auto* button = dynamic_cast<Button*>(test->FindChild(L"okbutton", GuiTypeButton, true, false));
    ASSERT_NE(button, nullptr);
    EXPECT_FALSE(button->controllers.empty()) << "standard button controllers";
    // The table has no text column, so the names found here were filled in by the loader, both for
    // a nested text and for a top-level one.
    for (const wchar_t* name : {L"oktext", L"title"})
    {
        auto* text = dynamic_cast<Text*>(test->FindChild(name, GuiTypeText, true, false));
        ASSERT_NE(text, nullptr) << name;
        EXPECT_EQ(text->GetText(), name);
    }

    // Fades in; a press on its title starts its fade-out.
    for (int i = 0; i < 25; ++i)
    {
        test->Update();
    }
    EXPECT_TRUE(test->IsShown());
    // By the table's numbers this point is inside "title" (x 100 to 300, y 60 to 90) and above
    // "panel", which starts at y 100, so the button is not under the press.
    MoveMouse(150, 70);
    PressKey(kKeyMouseLeft);
    ReleaseKey(kKeyMouseLeft);
    EXPECT_TRUE(test->IsHiding());
}

TEST_F(ManagerOverlaysTest, TestLayoutOfAMissingTableShowsAnEmptyContainer)
{
    // A missing table does not give a null result: the caller gets a container without children,
    // and the failure shows as a single console line.
    TestContainer* test = Gui()->ShowTestLayout(L"nothing.txt", Gui(), ProgramPathOf("layouts"));
    ASSERT_NE(test, nullptr);
    EXPECT_TRUE(test->children.empty());
    EXPECT_EQ(ConsoleLinesWith(L"Test layout"), 1u);
}
