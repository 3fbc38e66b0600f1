// The campaign in the real program, in a window under a virtual X display, driven by the
// program's own event replay in a copy of the run folder whose quests reach their targets at
// once. Free play's meadow gives a quest that is fulfilled from the start and asks, by the GUI's
// message box, to restart or go to the main menu; Return answers "mainmenu", which opens the
// campaign menu with the first mission chosen. Its start enters mission 1, whose quest books 100
// into the bank and wants 1 there: the mission question offers the next mission (Return), the
// leave-park question "save & exit" (Return), the save window takes a typed name, and mission 2
// starts. While each question shows, the program is held still and captured: the box's buttons
// are drawn in their picture's colour at the centres the "messagebox" layout gives.
#include "DocumentLeaves.h"
#include "EventReplay.h"
#include "LayoutTable.h"
#include "ParkPointer.h"
#include "ParkRun.h"
#include "ProgramRun.h"
#include "TempFolder.h"
#include "XDisplay.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fstream>
#include <string>
#include <vector>

namespace campaign_test
{
using namespace std::chrono_literals;

constexpr std::int32_t kReturn = 13;
// Replay seconds (the program's clock, which a level's load moves by one clamped frame): the
// menus' clicks, the meadow's question answered, the campaign's start, the two questions of the
// first mission each held still for a capture, then the save window's name and the next mission.
constexpr float kFreePlayClick = 2.0f;
constexpr float kMapClick = 2.8f;
constexpr float kStartClick = 3.6f;
constexpr float kRestartAnswer = 9.0f;
constexpr float kCampaignStart = 11.0f;
constexpr float kQuestionFrom = 15.0f, kQuestionTo = 17.0f;
constexpr float kNextAnswer = 17.0f;
constexpr float kLeaveFrom = 18.0f, kLeaveTo = 20.0f;
constexpr float kLeaveAnswer = 20.0f;
constexpr float kSaveName = 21.5f;
constexpr float kReplaySeconds = 26.0f;
const std::string kSaveTitle = "campaignsave";
// A drawn button's middle lies this near its picture's middle in every channel (the picture is
// scaled to the button and the label is drawn over it).
constexpr double kButtonTolerance = 40.0;

// The meadow's arrival quest: fulfilled from the start, it asks to restart or to go to the menu.
const char* const kMeadowQuest =
    "<quest><type.st>primary</type.st><text.st>mission1</text.st><objectivelist><count.ul>1</count.ul><obj0>"
    "<type.st>fullfilled</type.st></obj0></objectivelist><postcommandlist><count.ul>1</count.ul><post0>"
    "<type.st>restartmission</type.st><text.st>textmissionfailed</text.st><caption.st>captionmissionfailed"
    "</caption.st></post0></postcommandlist></quest>\n";
// Mission 1 with a target met at once: 100 booked into the bank, 1 wanted there.
const char* const kMissionQuest =
    "<quest><type.st>primary</type.st><text.st>mission1</text.st><objectivelist><count.ul>1</count.ul><obj0>"
    "<type.st>deposit</type.st><text.st>mission_deposit</text.st><value.ll>1</value.ll></obj0></objectivelist>"
    "<precommandlist><count.ul>1</count.ul><pre0><type.st>systemecosimtransaction</type.st><amount.l>100</amount.l>"
    "</pre0></precommandlist><postcommandlist><count.ul>2</count.ul><post0><type.st>setmissionavailable</type.st>"
    "<location.st>mission2.loc</location.st></post0><post1><type.st>nextmission</type.st><text.st>textmission1done"
    "</text.st><caption.st>captionmissiondone</caption.st><name.st>mission2.loc</name.st><homepark.st>freeplay.loc"
    "</homepark.st><nextmissionbutton.b>1</nextmissionbutton.b><homeparkbutton.b>0</homeparkbutton.b></post1>"
    "</postcommandlist></quest>\n";

// How far the colour at each named button's layout centre lies from the button picture's colour
// (empty when the picture cannot be read).
std::vector<double> ButtonDistances(const std::filesystem::path& png, const e2e::Colour& button,
                                    const std::vector<std::string>& names)
{
    e2e::RgbPicture picture;
    if (!e2e::ReadRgbPicture(png, picture))
    {
        return {};
    }
    const std::vector<e2e::LayoutRect> box = e2e::ReadBundledLayout("messagebox");
    std::vector<double> distances;
    for (const std::string& name : names)
    {
        const e2e::LayoutRect rect = e2e::FindLayoutRect(box, name, "Button");
        distances.push_back(e2e::ColourDistance(e2e::MeanAround(picture, rect.CentreX(), rect.CentreY()), button));
    }
    return distances;
}

void RunCampaignInsideDisplay()
{
    e2e::XDisplay x;
    ASSERT_TRUE(x.Open()) << "libX11 and the display are needed inside the display";
    testsupport::TempFolder root;
    const std::filesystem::path runFolder = root.Path() / "run";
    const std::filesystem::path executable = e2e::CopyRunFolder(runFolder);
    // The test's campaign: free play lists only the meadow, whose quest leads to the menu, and
    // the first mission's target is met at once.
    std::ofstream(runFolder / "init" / "Free.ini", std::ios::trunc) << "meadow.loc=1\n";
    std::ofstream(runFolder / "init" / "quest" / "meadow.qst", std::ios::trunc) << kMeadowQuest;
    std::ofstream(runFolder / "init" / "quest" / "mission1.qst", std::ios::trunc) << kMissionQuest;

    int freePlayX = 0, freePlayY = 0;
    ASSERT_TRUE(e2e::LayoutCentre("mainmenu", "freeplay", freePlayX, freePlayY));
    int startX = 0, startY = 0;
    ASSERT_TRUE(e2e::LayoutCentre("mapselection", "continue", startX, startY));
    e2e::EventReplay replay;
    replay.Click(kFreePlayClick, freePlayX, freePlayY);
    // The first map of the list, then the selection's start.
    replay.Click(kMapClick, static_cast<int>(0.26 * e2e::kParkWindowWidth),
                 static_cast<int>(0.15 * e2e::kParkWindowHeight));
    replay.Click(kStartClick, startX, startY);
    replay.Key(kRestartAnswer, kReturn);
    replay.Click(kCampaignStart, startX, startY);
    replay.Key(kNextAnswer, kReturn);
    replay.Key(kLeaveAnswer, kReturn);
    replay.Type(kSaveName, kSaveTitle);
    replay.Key(kSaveName + 0.5f, kReturn);
    const std::filesystem::path home = root.Path() / "home";
    replay.Write(home / "Documents" / "Menagerie" / "log" / "campaign.rec", kReplaySeconds);

    const std::filesystem::path settings = home / "Documents" / "Menagerie" / "Settings";
    std::filesystem::create_directories(settings);
    std::ofstream(settings / "config.ini") << "replay=campaign.rec\neventlog=events.log\n";
    e2e::ProgramRun run(home, runFolder);
    run.SetExecutable(executable);
    run.SetEnv("SDL_VIDEODRIVER", "x11");
    run.SetEnv("DISPLAY", std::getenv("DISPLAY"));
    ASSERT_TRUE(run.Start());
    const std::filesystem::path console = run.LogFolder() / "console.log";
    const std::filesystem::path eventLog = run.LogFolder() / "events.log";
    std::string title;
    const unsigned long window = x.WaitForTitledWindow(title, 60s);
    ASSERT_NE(window, 0u);

    e2e::Colour button{};
    ASSERT_TRUE(e2e::MenuPictureMiddle("messagebox", "button", button));
    const std::filesystem::path question = root.Path() / "question.png";
    const std::filesystem::path leave = root.Path() / "leave.png";
    EXPECT_TRUE(e2e::CaptureWhileReplayRests(run, window, eventLog, kQuestionFrom, kQuestionTo, question));
    EXPECT_TRUE(e2e::CaptureWhileReplayRests(run, window, eventLog, kLeaveFrom, kLeaveTo, leave));
    EXPECT_TRUE(e2e::ConsoleReaches(run, "mission2")) << testsupport::ReadFile(console);
    EXPECT_TRUE(e2e::ConsoleReaches(run, "Perform state change to state ingame succeed", 3))
        << testsupport::ReadFile(console);
    run.Signal(SIGTERM);
    EXPECT_TRUE(run.Wait(e2e::kProgramWait).exited) << testsupport::ReadFile(console);
    EXPECT_EQ(testsupport::ReadFile(run.LogFolder() / "error.log"), "");

    // The next mission's question: its first and third places hold "nextmission" and "cancel", its
    // middle place is empty; the leave-park question fills all three.
    const std::vector<double> asked = ButtonDistances(question, button, {"button1", "button3", "button2"});
    ASSERT_EQ(asked.size(), 3u) << question;
    EXPECT_LT(asked[0], kButtonTolerance) << question;
    EXPECT_LT(asked[1], kButtonTolerance) << question;
    EXPECT_GT(asked[2], kButtonTolerance) << "no button at the empty place " << question;
    const std::vector<double> leaving = ButtonDistances(leave, button, {"button1", "button2", "button3"});
    ASSERT_EQ(leaving.size(), 3u) << leave;
    for (const double distance : leaving)
    {
        EXPECT_LT(distance, kButtonTolerance) << leave;
    }

    // The console shows the campaign's way, and "save & exit" wrote the game before mission 2.
    const std::string log = testsupport::ReadFile(console);
    EXPECT_TRUE(e2e::TextHolds(log, "mission1")) << log;
    EXPECT_FALSE(e2e::FindFileBelow(home, kSaveTitle + ".sav").empty()) << "the player's save folder holds the game";
}
} // namespace campaign_test

TEST(CampaignUnderXvfb, TheCampaignMenuStartsMissionOneWhoseQuestionsLeadToMissionTwo)
{
    e2e::RunUnderXvfb("CampaignUnderXvfb.TheCampaignMenuStartsMissionOneWhoseQuestionsLeadToMissionTwo",
                      &campaign_test::RunCampaignInsideDisplay);
}
