// The avatar's trading in the real program's window under a virtual display, driven only by the
// program's own event replay, in the shipped free-play park entered on foot (the "outdoor" state):
// the avatar arrives in the park's middle beside the trade office; a click on the office makes it
// the command ring's target, the ring's "talk" (slid in once the ring has chosen it) greets with
// the keeper's name and opens the office's shop, the two goods it offers a new avatar are bought
// (the lantern, then the unique map, which leaves the grid), and the inventory bar's "tool" button
// shows both in the inventory. The run's copy of the park holds money; the quick save keeps the
// deposit less the two prices. The shop's and the inventory's panels, cut from window captures,
// match their references (tests/e2e/trade; MENAGERIE_UPDATE_SCREENSHOTS=1 makes them again).
// No error-log line is written. The avatar does not walk: no player input moves it yet, so the
// office stands within its reach where it arrives.
#include "DocumentLeaves.h"
#include "EventReplay.h"
#include "LayoutTable.h"
#include "LevelGround.h"
#include "ParkPointer.h"
#include "ParkRun.h"
#include "ProgramRun.h"
#include "TempFolder.h"
#include "XDisplay.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <regex>
#include <string>
#include <vector>

// A named namespace: the unity build puts this file beside the other window tests.
namespace trade_test
{
using namespace std::chrono_literals;

// The office's middle above the ground (its type is 350 high).
constexpr float kOfficeMiddleHeight = 175.0f;
// Where the pointer rests between the steps: open ground away from the window's edges (which
// would scroll the camera), the shop's panel on the left and the ring at the foot.
constexpr int kRestX = 700;
constexpr int kRestY = 200;
constexpr long long kStartDeposit = 1000;
constexpr float kTicksFrom = 1.0f;
constexpr float kOfficeClick = 2.0f;
// The ring chooses its target once a second and then slides the talk in: it stands by the fourth
// choice at the latest.
constexpr float kTalkClick = 6.0f;
constexpr float kFirstCell = 6.6f, kFirstBuy = 6.9f;
constexpr float kSecondCell = 7.2f, kSecondBuy = 7.5f;
constexpr float kShopFrom = 7.7f, kShopTo = 8.4f;
constexpr float kToolsClick = 8.4f;
constexpr float kInventoryFrom = 8.9f, kInventoryTo = 9.6f;
// Saved before the park's first day ends at tick 500 (11 s into the replay), whose running costs
// would lower the deposit as well: the replay's ticks make the time of the save the same on every
// machine.
constexpr float kSave = 9.6f;
constexpr float kReplaySeconds = 12.0f;
// The captured panels may differ from their references in this many pixels (their text is drawn
// with smoothing) by more than the fuzz.
constexpr long kReferenceSlack = 40;
constexpr int kReferenceFuzzPercent = 6;
const std::string kSaveName = "traded";

std::string ReadOrEmpty(const std::filesystem::path& file)
{
    return testsupport::ReadFile(file);
}

// The "price" of a bundled shop good (shop\tradeoffice\<name>); -1 without one.
long long GoodsPrice(const std::string& name)
{
    const std::string text =
        ReadOrEmpty(std::filesystem::path(MENAGERIE_RUN_DIR) / "init" / "shop" / "tradeoffice" / (name + ".ini"));
    std::smatch match;
    const std::regex price("\\nprice = ([0-9]+)");
    return std::regex_search(text, match, price) ? std::stoll(match[1]) : -1;
}

// The layout's part cut from the capture (ImageMagick) and compared with the reference
// tests/e2e/trade/<layout>.png; with MENAGERIE_UPDATE_SCREENSHOTS set the cut becomes the
// reference instead.
::testing::AssertionResult MatchesReference(const std::filesystem::path& capture, const std::string& part,
                                            const std::string& layout, const std::filesystem::path& cut)
{
    const e2e::LayoutRect rect = e2e::FindLayoutRect(e2e::ReadBundledLayout(layout), part);
    if (rect.width <= 0.0)
    {
        return ::testing::AssertionFailure() << "the layout " << layout << " has no " << part;
    }
    const int x = static_cast<int>(rect.x * 1024);
    const int y = static_cast<int>(rect.y * 768);
    const int width = static_cast<int>(rect.width * 1024);
    const int height = static_cast<int>(rect.height * 768);
    const std::string crop = "convert " + capture.string() + " -crop " + std::to_string(width) + "x" +
                             std::to_string(height) + "+" + std::to_string(x) + "+" + std::to_string(y) + " +repage " +
                             cut.string();
    if (std::system(crop.c_str()) != 0)
    {
        return ::testing::AssertionFailure() << "ImageMagick could not cut " << capture;
    }
    const std::filesystem::path reference =
        std::filesystem::path(MENAGERIE_SOURCE_DIR) / "tests" / "e2e" / "trade" / (layout + ".png");
    if (std::getenv("MENAGERIE_UPDATE_SCREENSHOTS"))
    {
        std::filesystem::copy_file(cut, reference, std::filesystem::copy_options::overwrite_existing);
        return ::testing::AssertionSuccess();
    }
    const long differing = e2e::DifferingPixels(cut, reference, kReferenceFuzzPercent);
    if (differing < 0 || differing > kReferenceSlack)
    {
        const std::filesystem::path folder = std::filesystem::path(MENAGERIE_RUN_DIR).parent_path() / "tests" / "e2e";
        const std::filesystem::path kept = folder / ("trade_" + layout + ".png");
        std::error_code ignored;
        std::filesystem::copy_file(cut, kept, std::filesystem::copy_options::overwrite_existing, ignored);
        return ::testing::AssertionFailure() << differing << " pixels of " << layout << " differ from " << reference
                                             << " (the cut is kept as " << kept << ")";
    }
    return ::testing::AssertionSuccess();
}

void RunTradeInsideDisplay()
{
    e2e::XDisplay x;
    ASSERT_TRUE(x.Open()) << "libX11 and the display are needed inside the display";
    testsupport::TempFolder root;
    const std::filesystem::path executable = e2e::CopyRunFolderStartingIn(root.Path(), "outdoor", "freeplay");
    ASSERT_FALSE(executable.empty()) << "packdef refused the version file";
    const std::filesystem::path runFolder = root.Path() / "run";
    const std::filesystem::path level = runFolder / "levels" / "freeplay.loc";

    // The run's own copy of the park holds money; the shipped one starts with none.
    std::string text = testsupport::ReadFile(level);
    const std::regex deposit("<deposit\\.ll>-?[0-9]+</deposit\\.ll>");
    ASSERT_TRUE(std::regex_search(text, deposit)) << "the park has a deposit";
    text = std::regex_replace(text, deposit, "<deposit.ll>" + std::to_string(kStartDeposit) + "</deposit.ll>");
    std::ofstream(level, std::ios::binary | std::ios::trunc) << text;

    e2e::LevelGround ground;
    ASSERT_TRUE(e2e::ReadLevelGround(level, ground));
    const std::vector<e2e::DocumentLeaf> before = e2e::ReadDocumentLeaves(text);
    std::map<std::string, std::string> office = e2e::ObjectLeaves(before, "tradeoffice", "building");
    ASSERT_FALSE(office.empty()) << "the shipped park has its trade office";
    const float officeX = std::strtof(office["translation/x.f"].c_str(), nullptr);
    const float officeY = std::strtof(office["translation/y.f"].c_str(), nullptr);

    CameraPlacement camera;
    ASSERT_TRUE(ParseCameraPlacement(e2e::kFreePlayStartCamera, camera));
    e2e::EventReplay replay;
    e2e::ParkPointer pointer(replay, camera, e2e::kParkWindowWidth, e2e::kParkWindowHeight);
    const NiPoint3 officeMiddle(officeX, officeY, ground.HeightAt(officeX, officeY) + kOfficeMiddleHeight);
    int officePixelX = 0, officePixelY = 0;
    ASSERT_TRUE(pointer.Pixel(officeMiddle, officePixelX, officePixelY)) << "the office lies in the start view";
    int talkX = 0, talkY = 0, buyX = 0, buyY = 0, toolsX = 0, toolsY = 0;
    ASSERT_TRUE(e2e::LayoutCentre("command", "talk", talkX, talkY));
    ASSERT_TRUE(e2e::LayoutCentre("shopping", "buy", buyX, buyY));
    ASSERT_TRUE(e2e::LayoutCentre("frontmenu_inventory", "tool", toolsX, toolsY));
    const std::vector<e2e::LayoutRect> shopping = e2e::ReadBundledLayout("shopping");
    const e2e::LayoutRect cell = e2e::FindLayoutRect(shopping, "inventoryitem");
    ASSERT_GE(cell.rest.size(), 4u) << "the shop's cells are a vector";
    const double cellStepX = std::strtod(cell.rest[2].c_str(), nullptr);
    const int firstX = cell.CentreX();
    const int firstY = cell.CentreY();
    const int secondX = static_cast<int>((cell.x + cellStepX + cell.width / 2) * 1024);

    replay.SetTicksFrom(kTicksFrom);
    replay.Move(0.0f, kRestX, kRestY);
    ASSERT_TRUE(pointer.Click(kOfficeClick, officeMiddle));
    replay.Move(kOfficeClick + 0.4f, kRestX, kRestY);
    replay.Click(kTalkClick, talkX, talkY);
    replay.Click(kFirstCell, firstX, firstY);
    replay.Click(kFirstBuy, buyX, buyY);
    replay.Click(kSecondCell, secondX, firstY);
    replay.Click(kSecondBuy, buyX, buyY);
    replay.Move(kSecondBuy + 0.2f, kRestX, kRestY);
    replay.Click(kToolsClick, toolsX, toolsY);
    replay.Move(kToolsClick + 0.2f, kRestX, kRestY);
    replay.QuickSave(kSave, kSaveName);
    const std::filesystem::path home = root.Path() / "home";
    replay.Write(home / "Documents" / "Menagerie" / "log" / "trade.rec", kReplaySeconds);

    const std::filesystem::path settings = home / "Documents" / "Menagerie" / "Settings";
    std::filesystem::create_directories(settings);
    std::ofstream(settings / "config.ini") << "replay=trade.rec\neventlog=events.log\n";
    e2e::ProgramRun run(home, runFolder);
    run.SetExecutable(executable);
    run.SetEnv("SDL_VIDEODRIVER", "x11");
    run.SetEnv("DISPLAY", std::getenv("DISPLAY"));
    ASSERT_TRUE(run.Start());
    const std::filesystem::path console = run.LogFolder() / "console.log";
    ASSERT_TRUE(e2e::ConsoleReaches(run, "Perform state change to state outdoor succeed")) << ReadOrEmpty(console);
    const std::filesystem::path eventLog = run.LogFolder() / "events.log";
    std::string title;
    const unsigned long window = x.WaitForTitledWindow(title, 10s);
    ASSERT_NE(window, 0u);
    const std::filesystem::path shopShot = root.Path() / "shop.png";
    const std::filesystem::path inventoryShot = root.Path() / "inventory.png";
    EXPECT_TRUE(e2e::CaptureWhileReplayRests(run, window, eventLog, kShopFrom, kShopTo, shopShot));
    EXPECT_TRUE(e2e::CaptureWhileReplayRests(run, window, eventLog, kInventoryFrom, kInventoryTo, inventoryShot));
    EXPECT_TRUE(e2e::ConsoleReaches(run, "\\" + kSaveName + ".sav' succeed.")) << ReadOrEmpty(console);
    const std::string log = ReadOrEmpty(console);
    EXPECT_TRUE(e2e::TextHolds(log, e2e::kFreePlayStartCamera)) << "the clicks were aimed through the start camera";
    run.Signal(SIGTERM);
    EXPECT_TRUE(run.Wait(e2e::kProgramWait).exited) << ReadOrEmpty(console);
    EXPECT_EQ(ReadOrEmpty(run.LogFolder() / "error.log"), "");

    // The shop after the two purchases (the unique map gone, nothing chosen) and the inventory's
    // tools with the two goods, each panel cut from its capture where its layout places it and
    // compared with its reference.
    EXPECT_TRUE(MatchesReference(shopShot, "shoppingback", "shopping", root.Path() / "shop_panel.png"));
    EXPECT_TRUE(MatchesReference(inventoryShot, "inventoryback", "inventory", root.Path() / "inventory_panel.png"));

    // Two goods were paid from the deposit: the saved park holds the start less both prices.
    const std::string saved = e2e::ReadSavedDocument(home, kSaveName + ".sav");
    ASSERT_FALSE(saved.empty()) << "the park was saved";
    // The first cell holds the lantern, the second the map (the badge asks for a quest level the new
    // avatar has not reached, so the shop leaves it out).
    const long long lantern = GoodsPrice("lantern");
    const long long map = GoodsPrice("parkmap");
    ASSERT_GT(lantern, 0);
    ASSERT_GT(map, 0);
    EXPECT_EQ(e2e::SavedDeposit(saved), kStartDeposit - lantern - map);
}
} // namespace trade_test

TEST(TradeUnderXvfb, TheAvatarTalksToTheTradeOfficeBuysTwoGoodsAndTheInventoryShowsThem)
{
    e2e::RunUnderXvfb("TradeUnderXvfb.TheAvatarTalksToTheTradeOfficeBuysTwoGoodsAndTheInventoryShowsThem",
                      &trade_test::RunTradeInsideDisplay);
}
