// The goods price list of a kiosk through the real program, in its window under a virtual display,
// driven only by the program's own event replay in the object park (the free-play park with a
// kiosk and its lions' enclosure in the start camera's view): a click on the kiosk selects it and
// shows the pie menu, whose "goods" button is drawn in its slot over the park; the button opens the
// price list, two presses on the first row's "+" raise the burger's price by one each, "ok" writes
// it into the kiosk and the quick save keeps it. No error-log line is written.
#include "DocumentLeaves.h"
#include "EventReplay.h"
#include "LayoutTable.h"
#include "LevelGround.h"
#include "ParkPointer.h"
#include "ParkRun.h"
#include "ProgramRun.h"
#include "TempFolder.h"
#include "XDisplay.h"
#include "objectpark/ObjectParkLayout.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

// A named namespace: the unity build puts this file beside the other window tests.
namespace goods_test
{
using namespace std::chrono_literals;

// The kiosk's middle above the ground (its type is 350 high).
constexpr float kKioskMiddleHeight = 175.0f;
// Where the pointer rests between the steps: open ground right of the enclosure, away from the
// window's edges (which would scroll the camera), the pie menu and the price list.
constexpr int kRestX = 650;
constexpr int kRestY = 150;
// The replay: the park untouched while it first rests, the kiosk clicked, the menu shown while it
// rests again; "goods", two presses on the first row's "+" and "ok"; the quick save.
constexpr float kTicksFrom = 1.0f;
constexpr float kParkFrom = 1.3f, kParkTo = 2.3f;
constexpr float kKioskClick = 2.3f;
constexpr float kMenuFrom = 3.0f, kMenuTo = 4.0f;
constexpr float kGoodsClick = 4.0f;
constexpr float kFirstRaise = 4.5f;
constexpr float kOkClick = 5.2f;
constexpr float kSave = 5.6f;
constexpr float kReplaySeconds = 8.0f;
constexpr int kRaises = 2;
const std::string kSaveName = "goodsprice";
// A drawn button's middle lies this near its picture's middle in every channel (the picture is
// scaled to the button, so its gradient is sampled a little apart); the park there lies further.
constexpr double kButtonTolerance = 24.0;
constexpr double kParkApart = 40.0;

void RunGoodsInsideDisplay()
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
    const std::vector<e2e::DocumentLeaf> before = e2e::ReadDocumentLeaves(testsupport::ReadFile(level));
    std::map<std::string, std::string> kiosk =
        e2e::ObjectLeavesNearest(before, "kiosk", "building", objectpark::kKioskX, objectpark::kKioskY);
    ASSERT_FALSE(kiosk.empty()) << "the object park has its kiosk";
    const float kioskX = std::strtof(kiosk["translation/x.f"].c_str(), nullptr);
    const float kioskY = std::strtof(kiosk["translation/y.f"].c_str(), nullptr);
    ASSERT_NEAR(kioskX, objectpark::kKioskX, 1.0f);
    ASSERT_NEAR(kioskY, objectpark::kKioskY, 1.0f);
    const std::vector<std::int32_t> fees = e2e::SavedLongs(kiosk["provideitemfeelist/btag.vl"]);
    const std::vector<bool> open = e2e::SavedFlags(kiosk["provideitemopenlist/btag.vb"]);
    ASSERT_GE(fees.size(), 1u) << "the kiosk has goods to sell";

    CameraPlacement camera;
    ASSERT_TRUE(ParseCameraPlacement(e2e::kFreePlayStartCamera, camera));
    e2e::EventReplay replay;
    e2e::ParkPointer pointer(replay, camera, e2e::kParkWindowWidth, e2e::kParkWindowHeight);
    const NiPoint3 kioskMiddle(kioskX, kioskY, ground.HeightAt(kioskX, kioskY) + kKioskMiddleHeight);
    int kioskPixelX = 0, kioskPixelY = 0;
    ASSERT_TRUE(pointer.Pixel(kioskMiddle, kioskPixelX, kioskPixelY)) << "the kiosk lies in the start view";
    int goodsX = 0, goodsY = 0, okX = 0, okY = 0;
    ASSERT_TRUE(e2e::LayoutCentre("piemenu", "button4", goodsX, goodsY)) << "the goods' slot";
    ASSERT_TRUE(e2e::LayoutCentre("goods", "ok", okX, okY));
    int raiseX = 0, raiseY = 0;
    ASSERT_TRUE(e2e::LayoutCentre("goods", "increase", raiseX, raiseY)) << "the first row's \"+\"";

    replay.SetTicksFrom(kTicksFrom);
    replay.Move(0.0f, kRestX, kRestY);
    ASSERT_TRUE(pointer.Click(kKioskClick, kioskMiddle));
    replay.Move(kKioskClick + 0.4f, kRestX, kRestY);
    replay.Click(kGoodsClick, goodsX, goodsY);
    for (int i = 0; i < kRaises; ++i)
    {
        replay.Click(kFirstRaise + 0.3f * static_cast<float>(i), raiseX, raiseY);
    }
    replay.Click(kOkClick, okX, okY);
    replay.Move(kOkClick + 0.2f, kRestX, kRestY);
    replay.QuickSave(kSave, kSaveName);
    const std::filesystem::path home = root.Path() / "home";
    replay.Write(home / "Documents" / "Menagerie" / "log" / "goods.rec", kReplaySeconds);

    std::unique_ptr<e2e::ProgramRun> run = e2e::StartParkWithReplay(executable, runFolder, home, "goods.rec");
    ASSERT_TRUE(run);
    const std::filesystem::path console = run->LogFolder() / "console.log";
    const std::filesystem::path eventLog = run->LogFolder() / "events.log";
    std::string title;
    const unsigned long window = x.WaitForTitledWindow(title, 10s);
    ASSERT_NE(window, 0u);
    const std::filesystem::path parkShot = root.Path() / "park.png";
    const std::filesystem::path menuShot = root.Path() / "piemenu.png";
    EXPECT_TRUE(e2e::CaptureWhileReplayRests(*run, window, eventLog, kParkFrom, kParkTo, parkShot));
    EXPECT_TRUE(e2e::CaptureWhileReplayRests(*run, window, eventLog, kMenuFrom, kMenuTo, menuShot));
    EXPECT_TRUE(e2e::ConsoleReaches(*run, "\\" + kSaveName + ".sav' succeed.")) << testsupport::ReadFile(console);
    const std::string log = testsupport::ReadFile(console);
    EXPECT_TRUE(e2e::TextHolds(log, e2e::kFreePlayStartCamera)) << "the clicks were aimed through the start camera";
    run->Signal(SIGTERM);
    EXPECT_TRUE(run->Wait(e2e::kProgramWait).exited) << testsupport::ReadFile(console);
    EXPECT_EQ(testsupport::ReadFile(run->LogFolder() / "error.log"), "");

    // The "goods" button is drawn in its slot in its picture's colour, where the park showed before.
    e2e::RgbPicture park, menu;
    ASSERT_TRUE(e2e::ReadRgbPicture(parkShot, park));
    ASSERT_TRUE(e2e::ReadRgbPicture(menuShot, menu));
    e2e::Colour button{};
    ASSERT_TRUE(e2e::MenuPictureMiddle("piemenu", "goods", button));
    const e2e::Colour drawn = e2e::MeanAround(menu, goodsX, goodsY);
    EXPECT_LT(e2e::ColourDistance(drawn, button), kButtonTolerance)
        << "the goods button at " << goodsX << ", " << goodsY << " (picture " << menuShot << ")";
    EXPECT_GT(e2e::ColourDistance(e2e::MeanAround(park, goodsX, goodsY), button), kParkApart)
        << "the park there is told apart from the button";

    // The saved kiosk holds the raised price of its first item and the rest as it was.
    const std::vector<e2e::DocumentLeaf> after =
        e2e::ReadDocumentLeaves(e2e::ReadSavedDocument(home, kSaveName + ".sav"));
    std::map<std::string, std::string> saved = e2e::ObjectLeavesNearest(after, "kiosk", "building", kioskX, kioskY);
    ASSERT_FALSE(saved.empty()) << "the park was saved with its kiosk";
    std::vector<std::int32_t> raised = fees;
    raised[0] += kRaises;
    EXPECT_EQ(e2e::SavedLongs(saved["provideitemfeelist/btag.vl"]), raised);
    EXPECT_EQ(e2e::SavedFlags(saved["provideitemopenlist/btag.vb"]), open);
}
} // namespace goods_test

TEST(GoodsUnderXvfb, AClickedKioskShowsItsGoodsButtonAndTheRaisedPriceIsWrittenAndSaved)
{
    e2e::RunUnderXvfb("GoodsUnderXvfb.AClickedKioskShowsItsGoodsButtonAndTheRaisedPriceIsWrittenAndSaved",
                      &goods_test::RunGoodsInsideDisplay);
}
