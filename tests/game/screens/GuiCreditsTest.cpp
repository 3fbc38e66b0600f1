// The credits: the file split into blocks (a table of texts), the sequences the screen starts from
// the language's file and its configuration, their timing, and leaving by a release.
#include "ScreenTest.h"

#include "base/Application/BaseApplication.h"
#include "base/Application/EventSystem.h"
#include "base/Application/LanguageImpl.h"
#include "base/data/DataImpl.h"
#include "base/gui/controls/Picture.h"
#include "base/gui/widgets/Countdown.h"
#include "game/screens/CreditsText.h"
#include "game/screens/GuiCredits.h"

namespace
{
// One row of the table: a label for the trace, the text handed in and the blocks it has to give.
// No blocks means that the text holds nothing to show.
struct SplitCase
{
    const char* what;
    std::wstring text;
    std::vector<CreditsBlock> blocks;
};

// The rows pin down these rules: the first line of a block is its title, later lines go into the
// names with a newline each, even if the text ended without one, and a line of at most one
// character closes the block.
TEST(CreditsText, SplitsLinesIntoTitleAndNameBlocks)
{
    // Longer than kCreditsLineLimit. The part cut off is dropped; it does not come back as a line
    // of its own.
    const std::wstring longLine(2500, L'x');
    const SplitCase cases[] = {
        {"two blocks", L"Design\nAnna\nBen\n\nMusic\nCleo\n", {{L"Design", L"Anna\nBen\n"}, {L"Music", L"Cleo\n"}}},
        {"two blank lines make no empty block",
         L"Design\nAnna\n\n\nMusic\nCleo",
         {{L"Design", L"Anna\n"}, {L"Music", L"Cleo\n"}}},
        {"a one-character line separates", L"Design\nAnna\n-\nMusic\n", {{L"Design", L"Anna\n"}, {L"Music", L""}}},
        {"a carriage return stays in its line, alone it separates",
         L"Design\r\nAnna\r\n\r\nMusic\r\n",
         {{L"Design\r", L"Anna\r\n"}, {L"Music\r", L""}}},
        {"a title alone has no names", L"Thanks", {{L"Thanks", L""}}},
        {"leading separators", L"\n\nQA\nDora\n", {{L"QA", L"Dora\n"}}},
        {"only separators", L"\n\r\n-\n", {}},
        {"empty", L"", {}},
        {"a line past the buffer is cut",
         longLine + L"\n" + longLine,
         {{std::wstring(kCreditsLineLimit, L'x'), std::wstring(kCreditsLineLimit, L'x') + L"\n"}}},
    };
    for (const SplitCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        const std::vector<CreditsBlock> blocks = SplitCreditsBlocks(c.text);
        // The sizes have to agree before the loop reads both vectors with one index.
        ASSERT_EQ(blocks.size(), c.blocks.size());
        for (std::size_t i = 0; i < blocks.size(); ++i)
        {
            EXPECT_EQ(blocks[i].title, c.blocks[i].title);
            EXPECT_EQ(blocks[i].names, c.blocks[i].names);
        }
    }
}

// The decoder takes two bytes a character, low byte first, and wants the mark FF FE in front.
// Anything else gives an empty text.
TEST(CreditsText, OnlyTextBehindTheByteOrderMarkCounts)
{
    // Seven bytes: two for the mark, two each for A and B, and a single C that lacks its second
    // byte.
    const std::uint8_t withMark[] = {0xFF, 0xFE, 'A', 0, 'B', 0, 'C'};
    const std::uint8_t withoutMark[] = {'A', 0, 'B', 0};
    const std::uint8_t bigEndianMark[] = {0xFE, 0xFF, 0, 'A'};
    // The odd last byte is no character.
    EXPECT_EQ(DecodeCreditsBytes(withMark, sizeof(withMark)), L"AB");
    EXPECT_EQ(DecodeCreditsBytes(withoutMark, sizeof(withoutMark)), L"");
    EXPECT_EQ(DecodeCreditsBytes(bigEndianMark, sizeof(bigEndianMark)), L"");
    // One byte is too short even for the mark.
    EXPECT_EQ(DecodeCreditsBytes(withMark, 1), L"");
    EXPECT_EQ(DecodeCreditsBytes(nullptr, 0), L"");
}

// The application records the exit the credits ask for.
class ExitRecordingApplication : public TestApplication
{
public:
    // Counts the request and notes whether one of the flags was set, then passes the exit on with
    // all flags false, so the application stops running whatever the caller asked for.
    void Exit(bool confirm, bool restart, bool offerSave) override
    {
        ++exits;
        // Overwritten by each call, so it tells about the latest exit only.
        confirmed = confirm || restart || offerSave;
        TestApplication::Exit(false, false, false);
    }
    int exits = 0;
    bool confirmed = false;
};

// Replaces the test application with the recording one and writes the smallest layout the screen
// loads, a single background picture. Each test adds the credits text it needs before it shows the
// screen.
class GuiCreditsTest : public ScreenTest
{
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        // The earlier application is destroyed before the next one is made, so the two never exist
        // together.
        application.reset();
        auto recording = std::make_unique<ExitRecordingApplication>();
        // Taken before the move. `application` owns the object, and `exits` is valid only as long
        // as that ownership lasts.
        exits = recording.get();
        application = std::move(recording);
        application->SetRunning(true);
        // The screen's times become step counts through this interval: the default of 0.5 gives
        // 0.5 / 0.02 = 25 ticks.
        EVENTSYSTEM()->SetTickInterval(0.02f);
        WriteTable("menu/credits.txt", "Type|Name|Parent|Texture|UVPosX|UVPosY|UVSizeX|UVSizeY\n"
                                       "Picture|creditsbackscreen||back|0|0|1|1\n");
        AddPicture("cast/menu/credits/back.tga");
    }

    void WriteCredits(const std::wstring& text) { temp.WriteUtf16("text/credits_en.txt", text); }

    // The screen made, loaded and shown as the main menu's exit does.
    GuiCredits* ShowCredits()
    {
        // The screen is shared, so a test that shows it repeatedly works on the same object. The
        // credits file has to be in place before this call, since the sequences already exist when
        // it returns.
        GuiCredits* credits = GUICREDITS();
        credits->Init(true);
        credits->Show();
        return credits;
    }

    ExitRecordingApplication* exits = nullptr;
};

TEST_F(GuiCreditsTest, ShowsTheBlocksOfTheLanguagesFileAndHidesTheMainMenu)
{
    WriteTable("menu/mainmenu.txt", "Type|Name|Parent|Texture|UVPosX|UVPosY|UVSizeX|UVSizeY\n"
                                    "Picture|menuback||back|0|0|1|1\n");
    AddPicture("cast/menu/mainmenu/back.tga");
    // A screen named mainmenu, brought to the fully shown state, so that the credits have
    // something to hide.
    GuiAppContainer mainMenu(nullptr, L"mainmenu", gui::GuiTypeContainer);
    ASSERT_TRUE(mainMenu.Init(false));
    mainMenu.Show();
    mainMenu.FinishShow();
    WriteCredits(L"Design\nAnna\nBen\n\nMusic\nCleo\n");

    GuiCredits* credits = ShowCredits();

    // Either state is accepted here and for the main menu, so the test does not depend on how long
    // showing and hiding take.
    ASSERT_TRUE(credits->IsShowing() || credits->IsShown());
    EXPECT_TRUE(mainMenu.IsHiding() || mainMenu.IsHidden());
    EXPECT_EQ(exits->exits, 0);
    gui::Countdown* titles = credits->GetTitleSequence();
    gui::Countdown* names = credits->GetNameSequence();
    ASSERT_NE(titles, nullptr);
    ASSERT_NE(names, nullptr);
    // Titles and names are two sequences with one text per block, so equal indexes belong to the
    // same block.
    EXPECT_EQ(titles->texts, (std::vector<std::wstring>{L"Design", L"Music"}));
    EXPECT_EQ(names->texts, (std::vector<std::wstring>{L"Anna\nBen\n", L"Cleo\n"}));
    EXPECT_TRUE(titles->loop && names->loop);
    // Titles from 35 %, names from 45 % of the 600-pixel screen, across its whole width.
    ASSERT_EQ(titles->textRects.size(), 2u);
    // The tops come from the default offsets: 0.35 * 600 = 210 for the titles and 0.45 * 600 = 270
    // for the names.
    EXPECT_EQ(titles->textRects[1], (gui::GuiTextRect{0, 210, 800, 600}));
    EXPECT_EQ(names->textRects[0], (gui::GuiTextRect{0, 270, 800, 600}));
    EXPECT_EQ(renderer.GetFontName(titles->font), L"Arial");
    EXPECT_EQ(renderer.GetFontSize(titles->font), 32);
    EXPECT_EQ(renderer.GetFontSize(names->font), 22);
    EXPECT_FALSE(credits->GetBackground()->visible);
}

// With the default times a block has 25 steps each for fading in, staying, fading out and waiting.
// The step counter runs from 0 to 100, both included, which makes 101 ticks.
TEST_F(GuiCreditsTest, ABlockLastsOneHundredAndOneTicksAndTheLoopStartsAgain)
{
    WriteCredits(L"Design\nAnna\n\nMusic\nCleo\n");
    GuiCredits* credits = ShowCredits();
    gui::Countdown* titles = credits->GetTitleSequence();
    gui::Countdown* names = credits->GetNameSequence();
    ASSERT_NE(titles, nullptr);
    // Showing already steps the sequences: count from the start of the second block.
    for (int i = 0; i < 300 && titles->currentText == 0; ++i)
    {
        // The limit of 300 ticks, almost three blocks, keeps the loop from running on if the
        // second block never comes.
        credits->Update();
    }
    ASSERT_EQ(titles->currentText, 1);
    // Has to be zero, or the ticks in the table would not match the step counter.
    ASSERT_EQ(titles->stepCounter, 0);
    // Tick (within the block) and the alpha the title and the names have then.
    const std::pair<int, float> alphas[] = {{0, 0.0f},  {12, 0.48f}, {24, 0.96f}, {25, 1.0f}, {49, 1.0f},
                                            {50, 1.0f}, {62, 0.52f}, {74, 0.04f}, {75, 0.0f}, {100, 0.0f}};
    // Runs on from row to row: the inner loop makes only the updates still lacking, so the rows
    // must be in rising order. At tick 12 the alpha is 12 / 25 = 0.48, at tick 62 it is 1 - 12 /
    // 25 = 0.52.
    int tick = 0;
    for (const auto& [at, alpha] : alphas)
    {
        for (; tick < at; ++tick)
        {
            credits->Update();
        }
        SCOPED_TRACE(at);
        EXPECT_EQ(titles->currentText, 1);
        EXPECT_EQ(names->stepCounter, titles->stepCounter);
        EXPECT_NEAR(titles->FadeValue(), alpha, 1e-5f);
        EXPECT_NEAR(names->FadeValue(), alpha, 1e-5f);
    }
    // The 101st tick starts the first block again.
    credits->Update();
    EXPECT_EQ(titles->currentText, 0);
    EXPECT_EQ(names->currentText, 0);
    EXPECT_EQ(titles->stepCounter, 0);
    // Reaching the end of the last block starts the loop over and does not ask for the exit.
    EXPECT_EQ(exits->exits, 0);
}

TEST_F(GuiCreditsTest, TheConfigurationSetsTimesAndOffsets)
{
    // All six keys are declared as floats, but credits.ini sets only three of them, which leaves
    // the other three to the screen's defaults.
    temp.Write("init/datatypes.ini", "guicreditsopeningtime = float\nguicreditsdisplayingtime = float\n"
                                     "guicreditsclosingtime = float\nguicreditswaitingtime = float\n"
                                     "guicreditstitleheightoffset = float\nguicreditsnameheightoffset = float\n");
    temp.Write("init/menucontrollers/credits.ini", "guicreditsopeningtime = 1\nguicreditswaitingtime = 0\n"
                                                   "guicreditstitleheightoffset = 0.5\n");
    DataImpl* store = DATA();
    store->SetProgramFolder(temp.ProgramPath());
    store->AddObjectFolder(L"init");
    store->AddTypeFolder(L"init");
    // The store is ready before the screen is made and shown, because the screen takes its times
    // and offsets from it.
    ASSERT_TRUE(store->Init());
    WriteCredits(L"Design\nAnna\n");

    GuiCredits* credits = ShowCredits();

    EXPECT_FLOAT_EQ(credits->openingTime, 1.0f);
    EXPECT_FLOAT_EQ(credits->waitingTime, 0.0f);
    // Absent keys keep their defaults.
    EXPECT_FLOAT_EQ(credits->displayingTime, 0.5f);
    EXPECT_FLOAT_EQ(credits->nameHeightOffset, 0.45f);
    gui::Countdown* titles = credits->GetTitleSequence();
    ASSERT_NE(titles, nullptr);
    EXPECT_EQ(titles->textRects[0].top, 300);
    // 1 / 0.02 = 50 steps for fading in. Staying and fading out keep 25 each and waiting adds
    // none, hence the total of 100.
    EXPECT_EQ(titles->fadeInSteps, 50);
    EXPECT_EQ(titles->pauseSteps, 0);
    EXPECT_EQ(titles->totalSteps, 50 + 25 + 25);
}

TEST_F(GuiCreditsTest, TheFirstFolderWithTextIsUsed)
{
    // The first folder's file has no byte-order mark and so counts as missing.
    temp.Write("extra/en.txt", "");
    temp.Write("extra/credits_en.txt", "Design\nAnna\n");
    WriteCredits(L"Music\nCleo\n");
    ASSERT_TRUE(
        LANGUAGE()->SetLanguage(L"en", {temp.ProgramPath() + L"\\extra", temp.ProgramPath() + L"\\text"}, false));

    GuiCredits* credits = ShowCredits();

    ASSERT_NE(credits->GetTitleSequence(), nullptr);
    // "Design" here would mean that the first folder's file had been used after all.
    EXPECT_EQ(credits->GetTitleSequence()->texts, std::vector<std::wstring>{L"Music"});
}

TEST_F(GuiCreditsTest, WithoutACreditsFileTheProgramEndsAtOnce)
{
    const struct
    {
        const char* what;
        const char* bytes;
        // The length is kept beside the bytes because they contain zeros, at which a plain C
        // string would end.
        std::size_t size;
    } cases[] = {
        {"no file", nullptr, 0},
        {"no byte-order mark", "D\0e\0", 4},
        {"nothing behind the mark", "\xFF\xFE", 2},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // A null leaves the file unwritten. That row has to stay first, since the later ones leave
        // a file behind in the folder.
        if (c.bytes)
        {
            temp.Write("text/credits_en.txt", std::string(c.bytes, c.size));
        }
        exits->exits = 0;
        // The exit of the previous case stopped the application, so it is set running again for
        // the next one.
        application->SetRunning(true);
        GuiCredits* credits = ShowCredits();
        EXPECT_EQ(exits->exits, 1);
        EXPECT_FALSE(exits->confirmed);
        EXPECT_FALSE(application->IsRunning());
        EXPECT_EQ(credits->GetTitleSequence(), nullptr);
        EXPECT_FALSE(credits->IsShowing() || credits->IsShown());
    }
}

TEST_F(GuiCreditsTest, AReleaseEndsTheProgramAPressDoesNot)
{
    WriteCredits(L"Design\nAnna\n");
    GuiCredits* credits = ShowCredits();
    // Completes the showing first, so that the input below meets a fully opened screen.
    credits->FinishShow();

    // The key press, both mouse presses, the double click and the repeated key must all leave the
    // screen open; the same key is released further down.
    PressKey(32);
    credits->MousePressL(10, 10, false);
    credits->MousePressR(10, 10, false);
    credits->MouseDoubleClickL(10, 10, false);
    credits->KeyRepeat(32, false);
    EXPECT_EQ(exits->exits, 0);
    EXPECT_TRUE(application->IsRunning());

    ReleaseKey(32);
    EXPECT_EQ(exits->exits, 1);
    EXPECT_FALSE(exits->confirmed);
    EXPECT_TRUE(credits->IsHiding() || credits->IsHidden());
}

TEST_F(GuiCreditsTest, EveryMouseButtonsReleaseLeaves)
{
    WriteCredits(L"Design\nAnna\n");
    for (int button = 0; button < 3; ++button)
    {
        SCOPED_TRACE(button);
        exits->exits = 0;
        GuiCredits* credits = ShowCredits();
        credits->FinishShow();
        const bool consumed = button == 0   ? credits->MouseReleaseL(5, 5, false)
                              : button == 1 ? credits->MouseReleaseM(5, 5, false)
                                            : credits->MouseReleaseR(5, 5, false);
        // The screen leaves on the release but still reports it as not consumed.
        EXPECT_FALSE(consumed);
        EXPECT_EQ(exits->exits, 1);
        // Finishes hiding, so that the next button starts from a hidden screen again.
        credits->FinishHide();
    }
}

TEST_F(GuiCreditsTest, WithoutItsBackgroundTheScreenDoesNotLoad)
{
    // Takes the place of the table from SetUp and has a text but no background picture.
    WriteTable("menu/credits.txt", "Type|Name|Parent|Texture|UVPosX|UVPosY|UVSizeX|UVSizeY\n"
                                   "Text|title|||0|0|1|1\n");
    WriteCredits(L"Design\nAnna\n");

    GuiCredits* credits = GUICREDITS();
    EXPECT_FALSE(credits->Init(false));
    // Showing after the failed load must do nothing: no sequence starts, and the program is not
    // ended as it is when the credits text is missing.
    credits->Show();
    EXPECT_EQ(credits->GetTitleSequence(), nullptr);
    EXPECT_EQ(exits->exits, 0);
}

TEST_F(GuiCreditsTest, TheBackgroundFollowsTheFlag)
{
    WriteCredits(L"Design\nAnna\n");
    GuiCredits* credits = GUICREDITS();
    // Set before loading, the flag is remembered and applied by Init; set afterwards, it changes
    // the loaded picture at once.
    credits->SetBackgroundVisible(true);
    ASSERT_TRUE(credits->Init(false));
    EXPECT_TRUE(credits->GetBackground()->visible);
    credits->SetBackgroundVisible(false);
    EXPECT_FALSE(credits->GetBackground()->visible);
}
} // namespace
