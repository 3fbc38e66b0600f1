// Windows: centring on show, presses that bring a window to the front, drag handles, the close
// button, and layout "Window" rows.
#include "LayoutTestSupport.h"

#include "base/Application/EventData.h"
#include "base/gui/controls/Button.h"
#include "base/gui/controls/Picture.h"
#include "base/gui/layers/ContainerLoad.h"
#include "base/gui/widgets/GuiWindow.h"

#include <memory>

using namespace gui;

namespace
{
// Tests that need the mouse build their windows with MakeWindow and send input through PressAt.
// The others create a window without a parent and call it directly.
class GuiWindowTest : public LayoutTest
{
protected:
    // A loaded window on the manager without a table or default controllers, with an opaque
    // background picture over its whole rectangle.
    GuiWindow* MakeWindow(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height)
    {
        // The parent passed here enters the window in the manager's children, whose order the
        // tests read as front to back.
        auto* window = new GuiWindow(Gui(), GuiTypeWindow);
        window->createDefaultControllers = false;
        EXPECT_TRUE(window->Init(false));
        window->SetPixelRect(x, y, width, height, true);
        auto* back = new Picture();
        back->SetTextureByName(L"opaque64x32", 0.0f, 0.0f, 1.0f, 1.0f);
        // Positions are screen pixels, not offsets into the window, so the background takes the
        // same x and y as the window it covers.
        back->SetPixelRect(x, y, width, height, true);
        window->SetBackground(back);
        return window;
    }
    void PressAt(std::int32_t x, std::int32_t y)
    {
        // The press carries no position of its own, so the mouse has to stand at the target first.
        MoveMouse(x, y);
        PressKey(kKeyMouseLeft);
    }
};
} // namespace

TEST_F(GuiWindowTest, ShowCentresOnTheScreenWhenAsked)
{
    Gui()->screenWidth = 1024;
    Gui()->screenHeight = 768;
    struct Case
    {
        bool center;
        std::int32_t width;
        std::int32_t height;
        std::int32_t x;
        std::int32_t y;
    };
    // The odd width pins the rounding: 1024 - 301 leaves 723 spare pixels, half of that is 361.5,
    // and the window must land on 362. The height leaves 568, so y is 284. The last case has
    // centring off and keeps the 5, 6 set below.
    for (const Case& c : {Case{true, 301, 200, 362, 284}, Case{true, 1024, 768, 0, 0}, Case{false, 301, 200, 5, 6}})
    {
        auto window = std::make_unique<GuiWindow>(nullptr, GuiTypeWindow);
        window->createDefaultControllers = false;
        window->Init(false);
        window->SetPixelRect(5, 6, c.width, c.height, true);
        window->centerOnShow = c.center;
        window->Show();
        EXPECT_TRUE(window->IsShowing());
        EXPECT_EQ(window->pixelX, c.x) << c.width << " " << c.center;
        EXPECT_EQ(window->pixelY, c.y) << c.height << " " << c.center;
        EXPECT_EQ(window->pixelWidth, c.width);
        // The window dies at the end of this pass, so the manager must hold no entry for it by
        // then.
        Gui()->RemoveChildEntries(window.get());
    }

    // Init is not called on this one, which is what leaves it not loaded.
    GuiWindow unloaded(nullptr, GuiTypeWindow);
    unloaded.Show();
    EXPECT_FALSE(unloaded.IsShowing()) << "a window that is not loaded is not shown";
}

TEST_F(GuiWindowTest, PressesBringTheWindowToTheFrontAndItsBackgroundDragsIt)
{
    GuiWindow* below = MakeWindow(100, 100, 200, 100);
    GuiWindow* above = MakeWindow(150, 150, 200, 100);
    // The order is forced first, so that the press further down has something to change.
    Gui()->BringChildToFront(above);
    ASSERT_EQ(Gui()->children.front(), above);

    PlaceMouse(0, 0);
    // Only the lower window lies under (120, 120): it spans 100 to 300 across, while the other
    // starts at 150. The press therefore reaches it although it is not in front.
    PressAt(120, 120);
    EXPECT_EQ(Gui()->children.front(), below) << "pressed: in front";
    EXPECT_TRUE(below->dragging) << "the background is a drag handle";
    // The mouse goes 20 right and 10 down from the press, and the window moves from (100, 100) by
    // the same amount.
    MoveMouse(140, 130);
    EXPECT_EQ(below->pixelX, 120);
    EXPECT_EQ(below->pixelY, 110);
    EXPECT_EQ(below->background->pixelX, 120) << "the parts follow";
    ReleaseKey(kKeyMouseLeft);
    EXPECT_FALSE(below->dragging);
    MoveMouse(300, 300);
    EXPECT_EQ(below->pixelX, 120) << "released: no more dragging";

    // A part that is not a drag handle still raises the window.
    // (Beside the background, which covers the window and would take the press first.)
    auto* close = new Button(nullptr);
    // The window ends at x = 350, so a button at 360 lies outside both the window's rectangle and
    // its background.
    close->SetPixelRect(360, 160, 10, 10, true);
    above->AddChild(close, true, true);
    above->SetCloseButton(close);
    EXPECT_EQ(close->parent, above);
    EXPECT_EQ(above->children.back(), close) << "a part moves to the back of the window's children";
    PressAt(365, 165);
    EXPECT_EQ(Gui()->children.front(), above);
    EXPECT_FALSE(above->dragging);
    // The window is put in the shown state between press and release, so the hide set off by the
    // release starts from a window that is showing.
    above->Show();
    ReleaseKey(kKeyMouseLeft);
    EXPECT_TRUE(above->IsHiding()) << "a click on the close button hides the window";

    // Only the close button is compared afterwards; for the background and the title it is enough
    // that the calls return.
    above->SetBackground(nullptr);
    above->SetTitle(nullptr);
    above->SetCloseButton(nullptr);
    EXPECT_EQ(above->closeButton, close) << "null parts are ignored";
}

TEST_F(GuiWindowTest, APressStillRaisesTheWindowAfterAReload)
{
    GuiWindow* below = MakeWindow(100, 100, 200, 100);
    GuiWindow* above = MakeWindow(150, 150, 200, 100);
    EXPECT_TRUE(below->Reload());
    // Reload puts the layer at its move-in start: back to where it was. The background lost its
    // drag handlers with the reload; a screen's OnInit would set it again.
    below->SetPixelRect(100, 100, 200, 100, true);
    // The press below has to land on the background, so its position is checked first: moving the
    // window must have brought it along.
    ASSERT_EQ(below->background->pixelX, 100);
    Gui()->BringChildToFront(above);
    PlaceMouse(0, 0);
    PressAt(120, 120);
    ReleaseKey(kKeyMouseLeft);
    // Raising and dragging part ways here: the same press that did both before the reload now only
    // raises, so raising must not depend on the background's drag handlers.
    EXPECT_EQ(Gui()->children.front(), below);
    EXPECT_FALSE(below->dragging);

    GuiWindow unloaded(nullptr, GuiTypeWindow);
    // The count is taken from the window itself, since the constructor may already have added
    // handlers.
    const std::int32_t handlers = unloaded.CountEventHandlers();
    EXPECT_FALSE(unloaded.Reload());
    EXPECT_EQ(unloaded.CountEventHandlers(), handlers) << "nothing was removed, nothing is added";
}

TEST_F(GuiWindowTest, LayoutWindowRowsAreContainersOfTheirTable)
{
    // An empty Parent cell hangs a row directly under the root. The second row names the first as
    // its parent, so the window row has to come before it.
    const std::wstring table =
        WriteTable("menu/desk.txt", "Type|Name|Parent|Texture|PixelPosX|PixelPosY|PixelSizeX|PixelSizeY\n"
                                    "Window|panel||x|10|20|300|200\n"
                                    "Text|inside|panel||15|25|50|10\n");
    // The root is created without a parent, so the test owns it.
    std::unique_ptr<Container> root(LoadContainerTable(table, nullptr, L"desk", {}, false));
    ASSERT_NE(root, nullptr);
    // The search asks for the container type, so it is the cast that proves the row became a
    // window.
    auto* panel = dynamic_cast<GuiWindow*>(root->FindChild(L"panel", GuiTypeContainer, false, false));
    ASSERT_NE(panel, nullptr) << "a window of type Container";
    EXPECT_TRUE(panel->layerName.empty());
    EXPECT_EQ(panel->pixelWidth, 300);
    Component* inside = root->FindChild(L"inside", GuiTypeText, false, false);
    ASSERT_NE(inside, nullptr);
    EXPECT_EQ(inside->parent, panel) << "windows are parents of later rows";
}
