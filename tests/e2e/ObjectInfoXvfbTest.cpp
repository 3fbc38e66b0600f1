// The object information panel of an animal through the real program, in its window under a
// virtual display, driven only by the program's own event replay in the object park (the
// free-play park with its lions' enclosure and a kiosk in the start camera's view): a click on the
// lion, the game paused before it could walk away, opens the panel; clicks switch it to the environment
// tab and on to the fodder tab, which the capture after the panel's fade-in shows checked (the
// checked tab's picture at its middle, the unchecked one's at the tab left before it); the rename
// button's dialog takes a new name typed by the replay, and the quick save keeps it as a name the
// player gave. No error-log line is written.
#include "DocumentLeaves.h"
#include "EventReplay.h"
#include "LayoutTable.h"
#include "LevelGround.h"
#include "ParkPointer.h"
#include "ParkRun.h"
#include "ProgramRun.h"
#include "TempFolder.h"
#include "WideHex.h"
#include "XDisplay.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

// A named namespace: the unity build puts this file beside the other window tests.
namespace objectinfo_test
{
using namespace std::chrono_literals;

// Typed as a character, as the window turns the key into one: the dialog's text field erases on it.
constexpr char kBackspace = '\b';
constexpr std::int32_t kKeyReturn = 13;
// The lion's middle above the ground.
constexpr float kLionMiddleHeight = 60.0f;
// Where the pointer rests between the steps: open ground right of the enclosure, away from the
// window's edges (which would scroll the camera), the panel and the pie menu.
constexpr int kRestX = 650;
constexpr int kRestY = 150;
// The replay: the park is loaded at the first tick and paused a few ticks later, so that the lion
// stands where the level put it when it is clicked; the two tabs clicked; the panel shown while
// the replay rests; the rename typed into its dialog; the quick save.
constexpr std::int32_t kKeyPause = 19;
constexpr float kTicksFrom = 1.0f;
constexpr float kPause = 1.1f;
constexpr float kLionClick = 1.4f;
constexpr float kFirstTab = 2.0f;
constexpr float kSecondTab = 2.3f;
constexpr float kPanelFrom = 2.8f, kPanelTo = 3.8f;
constexpr float kRenameClick = 3.8f;
constexpr float kTyped = 4.4f;
constexpr float kSave = 5.2f;
constexpr float kReplaySeconds = 7.5f;
// More than the bundled names' length: the dialog's text emptied whatever it starts with.
constexpr int kErasures = 24;
const std::string kNewName = "Leonie";
const std::string kSaveName = "lionname";
// A drawn tab's middle lies this near its picture's middle in every channel; the two tab
// pictures lie further apart.
constexpr double kTabTolerance = 24.0;

void RunObjectInfoInsideDisplay()
{
    e2e::XDisplay x;
    ASSERT_TRUE(x.Open()) << "libX11 and the display are needed inside the display";
    testsupport::TempFolder root;
    const std::filesystem::path executable = e2e::CopyRunFolderStartingIn(root.Path(), "ingame", "freeplay");
    ASSERT_FALSE(executable.empty()) << "packdef refused the version file";
    const std::filesystem::path runFolder = root.Path() / "run";
    ASSERT_TRUE(e2e::WriteObjectPark(runFolder));
    const std::filesystem::path level = runFolder / "levels" / "freeplay.loc";
    e2e::LevelGround ground;
    ASSERT_TRUE(e2e::ReadLevelGround(level, ground));
    std::map<std::string, std::string> lion =
        e2e::ObjectLeaves(e2e::ReadDocumentLeaves(testsupport::ReadFile(level)), "lion", "animal");
    ASSERT_FALSE(lion.empty()) << "the object park has its lion";
    ASSERT_NE(lion["objectname.wst"], WideHex(kNewName));
    const float lionX = std::strtof(lion["translation/x.f"].c_str(), nullptr);
    const float lionY = std::strtof(lion["translation/y.f"].c_str(), nullptr);

    CameraPlacement camera;
    ASSERT_TRUE(ParseCameraPlacement(e2e::kFreePlayStartCamera, camera));
    e2e::EventReplay replay;
    e2e::ParkPointer pointer(replay, camera, e2e::kParkWindowWidth, e2e::kParkWindowHeight);
    const NiPoint3 lionMiddle(lionX, lionY, ground.HeightAt(lionX, lionY) + kLionMiddleHeight);
    int lionPixelX = 0, lionPixelY = 0;
    ASSERT_TRUE(pointer.Pixel(lionMiddle, lionPixelX, lionPixelY)) << "the lion lies in the start view";
    int firstTabX = 0, firstTabY = 0, secondTabX = 0, secondTabY = 0, renameX = 0, renameY = 0;
    ASSERT_TRUE(e2e::LayoutCentre("objectinfo", "environment_off", firstTabX, firstTabY));
    ASSERT_TRUE(e2e::LayoutCentre("objectinfo", "fodder_off", secondTabX, secondTabY));
    ASSERT_TRUE(e2e::LayoutCentre("objectinfo", "editname", renameX, renameY));

    replay.SetTicksFrom(kTicksFrom);
    replay.Move(0.0f, kRestX, kRestY);
    replay.Key(kPause, kKeyPause);
    ASSERT_TRUE(pointer.Click(kLionClick, lionMiddle));
    replay.Move(kLionClick + 0.3f, kRestX, kRestY);
    replay.Click(kFirstTab, firstTabX, firstTabY);
    replay.Click(kSecondTab, secondTabX, secondTabY);
    replay.Move(kSecondTab + 0.2f, kRestX, kRestY);
    replay.Click(kRenameClick, renameX, renameY);
    replay.Type(kTyped, std::string(kErasures, kBackspace));
    replay.Type(kTyped + 0.2f, kNewName);
    replay.Key(kTyped + 0.3f, kKeyReturn);
    replay.Move(kTyped + 0.5f, kRestX, kRestY);
    replay.QuickSave(kSave, kSaveName);
    const std::filesystem::path home = root.Path() / "home";
    replay.Write(home / "Documents" / "Menagerie" / "log" / "objectinfo.rec", kReplaySeconds);

    std::unique_ptr<e2e::ProgramRun> run = e2e::StartParkWithReplay(executable, runFolder, home, "objectinfo.rec");
    ASSERT_TRUE(run);
    const std::filesystem::path console = run->LogFolder() / "console.log";
    std::string title;
    const unsigned long window = x.WaitForTitledWindow(title, 10s);
    ASSERT_NE(window, 0u);
    const std::filesystem::path panelShot = root.Path() / "objectinfo.png";
    EXPECT_TRUE(
        e2e::CaptureWhileReplayRests(*run, window, run->LogFolder() / "events.log", kPanelFrom, kPanelTo, panelShot));
    EXPECT_TRUE(e2e::ConsoleReaches(*run, "\\" + kSaveName + ".sav' succeed.")) << testsupport::ReadFile(console);
    EXPECT_TRUE(e2e::TextHolds(testsupport::ReadFile(console), e2e::kFreePlayStartCamera))
        << "the click was aimed through the start camera";
    run->Signal(SIGTERM);
    EXPECT_TRUE(run->Wait(e2e::kProgramWait).exited) << testsupport::ReadFile(console);
    EXPECT_EQ(testsupport::ReadFile(run->LogFolder() / "error.log"), "");

    // The fodder tab checked, the environment tab clicked before it unchecked again.
    e2e::Colour checked{}, unchecked{};
    ASSERT_TRUE(e2e::MenuPictureMiddle("objectinfo", "tab_on", checked));
    ASSERT_TRUE(e2e::MenuPictureMiddle("objectinfo", "tab_off", unchecked));
    ASSERT_GT(e2e::ColourDistance(checked, unchecked), 2 * kTabTolerance) << "the tab pictures are told apart";
    e2e::RgbPicture panel;
    ASSERT_TRUE(e2e::ReadRgbPicture(panelShot, panel));
    EXPECT_LT(e2e::ColourDistance(e2e::MeanAround(panel, secondTabX, secondTabY), checked), kTabTolerance)
        << "the fodder tab at " << secondTabX << ", " << secondTabY << " (picture " << panelShot << ")";
    EXPECT_LT(e2e::ColourDistance(e2e::MeanAround(panel, firstTabX, firstTabY), unchecked), kTabTolerance)
        << "the environment tab at " << firstTabX << ", " << firstTabY << " (picture " << panelShot << ")";

    // The saved lion carries the typed name as one the player gave.
    std::map<std::string, std::string> saved =
        e2e::ObjectLeaves(e2e::ReadDocumentLeaves(e2e::ReadSavedDocument(home, kSaveName + ".sav")), "lion", "animal");
    ASSERT_FALSE(saved.empty()) << "the park was saved with its lion";
    EXPECT_EQ(saved["objectname.wst"], WideHex(kNewName));
    EXPECT_EQ(saved["objectnameuserdefined.b"], "1");
}
} // namespace objectinfo_test

TEST(ObjectInfoUnderXvfb, AClickedLionOpensThePanelWhoseTabsAndRenameFollowClicksAndKeys)
{
    e2e::RunUnderXvfb("ObjectInfoUnderXvfb.AClickedLionOpensThePanelWhoseTabsAndRenameFollowClicksAndKeys",
                      &objectinfo_test::RunObjectInfoInsideDisplay);
}
