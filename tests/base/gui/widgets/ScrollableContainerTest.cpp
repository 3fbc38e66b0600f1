// The scrollable container: content measured from the items, offsets from the bar, the pixel
// offset kept when the content changes, paging and the wheel, clipping with items outside
// skipped, DeleteItems, and a container without bars.
#include "DrawFixture.h"

#include "base/gui/controls/Button.h"
#include "base/gui/controls/Picture.h"
#include "base/gui/widgets/ScrollBar.h"
#include "base/gui/widgets/ScrollableContainer.h"
#include "base/gui/widgets/Slider.h"

#include <cmath>
#include <vector>

using namespace gui;

namespace
{
// An item that counts its draws and wheel turns.
class CountingItem : public Component
{
public:
    explicit CountingItem(Container* parentContainer) : Component(parentContainer, GuiTypePicture) {}
    void Draw() override { ++draws; }
    // Claiming the turn makes the item a probe: had the container offered it the wheel, the count
    // would show it.
    bool MouseWheel(std::int32_t, bool) override
    {
        ++wheels;
        return true;
    }

    int draws = 0;
    int wheels = 0;
};

class ScrollableContainerTest : public GuiDrawTest
{
protected:
    // A 300 x 200 container at (100, 100) with a vertical bar at its right edge.
    ScrollableContainer* MakeContainer(bool withBar = true, std::int32_t y = 100)
    {
        auto* container = new ScrollableContainer(Gui());
        container->SetPixelRect(100, y, 300, 200, true);
        if (withBar)
        {
            auto* bar = new ScrollBar(nullptr);
            // The bar's x is 100 + 300 - 20, which puts its right edge on the container's.
            bar->SetPixelRect(380, y, 20, 200, true);
            auto* up = new Button(nullptr);
            up->SetPixelRect(380, y, 20, 20, true);
            auto* down = new Button(nullptr);
            down->SetPixelRect(380, y + 180, 20, 20, true);
            bar->SetDecreaseButton(up);
            bar->SetIncreaseButton(down);
            auto* slider = new Slider(nullptr);
            // The slider takes what the arrows leave: it starts 20 below the top and is 200 - 2 *
            // 20 = 160 high.
            slider->SetPixelRect(380, y + 20, 20, 160, true);
            auto* thumb = new Button(nullptr);
            thumb->SetPixelRect(380, y + 20, 20, 20, true);
            slider->SetThumb(thumb);
            auto* track = new Picture();
            track->SetPixelRect(380, y + 20, 20, 160, true);
            slider->SetTrack(track);
            bar->SetSlider(slider);
            // The bar is handed over complete with arrows, thumb and track, and becomes a child of
            // the container.
            container->SetVerticalScrollBar(bar);
        }
        return container;
    }

    // Items of 280 x height stacked from the container's top (unscrolled), then the recount.
    std::vector<CountingItem*> AddItems(ScrollableContainer* container, int count, std::int32_t height,
                                        std::int32_t firstTop = 0)
    {
        std::vector<CountingItem*> items;
        for (int i = 0; i < count; ++i)
        {
            auto* item = new CountingItem(container);
            // The place ignores the current scroll offset. With the view scrolled by 150, an item
            // at firstTop 600 and 200 high must still bring the content to 800, not to 950.
            item->SetPixelRect(container->pixelX, container->pixelY + firstTop + i * height, 280, height, true);
            items.push_back(item);
        }
        // An item joins the container in its constructor, before it has a rectangle, so the
        // recount has to come after the loop to see the final sizes.
        container->ChildrenChanged();
        return items;
    }
};
} // namespace

TEST_F(ScrollableContainerTest, OffsetsFollowTheBarAndKeepTheirPixelsWhenTheContentGrows)
{
    ScrollableContainer* container = MakeContainer();
    const std::vector<CountingItem*> items = AddItems(container, 3, 200);
    EXPECT_EQ(container->contentHeight, 600);
    EXPECT_TRUE(container->verticalBar->enabled);
    EXPECT_EQ(container->children.front(), container->verticalBar);

    // The position is a fraction of the hidden height: content 600 less view 200 leaves 400, and
    // half of that is 200 pixels.
    container->SetScrollPosition(0.5f);
    EXPECT_EQ(container->scrollOffsetY, 200);
    EXPECT_EQ(items[1]->pixelY, 100 + 200 - 200);
    EXPECT_EQ(items[2]->pixelY, 100 + 400 - 200);
    EXPECT_EQ(container->pixelY, 100) << "the container itself never moves";

    // This picks an offset of exactly 150 pixels. With a fourth item the hidden height grows to
    // 600, so keeping those pixels means the position drops from 0.375 to 150 / 600 = 0.25.
    container->SetScrollPosition(150.0f / 400.0f);
    ASSERT_EQ(container->scrollOffsetY, 150);
    AddItems(container, 1, 200, 600);
    EXPECT_EQ(container->contentHeight, 800);
    EXPECT_EQ(container->scrollOffsetY, 150);
    EXPECT_FLOAT_EQ(container->GetScrollPosition(), 0.25f);
    // One arrow step is 10 pixels, given to the bar as a fraction of the hidden height, so it has
    // to be worked out again when the content grows.
    EXPECT_FLOAT_EQ(container->verticalBar->step, 10.0f / 600.0f);

    container->SetScrollPosition(1.7f);
    EXPECT_EQ(container->scrollOffsetY, 600);
    container->SetScrollPosition(-1.0f);
    EXPECT_EQ(container->scrollOffsetY, 0);
    // Scrolling away from the top first makes the reset by the NaN visible.
    container->SetScrollPosition(0.5f);
    container->SetScrollPosition(std::nanf(""));
    EXPECT_EQ(container->scrollOffsetY, 0);

    // Pages move by the view's height.
    container->PageDown();
    // The view is 200 high, so one page leads from 0 to 200.
    EXPECT_EQ(container->scrollOffsetY, 200);
    container->PageUp();
    EXPECT_EQ(container->scrollOffsetY, 0);
}

TEST_F(ScrollableContainerTest, ContentThatFitsDisablesTheBarWithAZeroStep)
{
    // The first total fills the view exactly and the second falls short of it. The content height
    // does not drop below the view's, so 120 also reports 200.
    for (std::int32_t total : {200, 120})
    {
        ScrollableContainer* container = MakeContainer();
        container->autoShowVerticalBar = true;
        AddItems(container, 2, total / 2);
        EXPECT_EQ(container->contentHeight, 200) << total;
        EXPECT_FALSE(container->verticalBar->enabled) << total;
        EXPECT_FALSE(container->verticalBar->visible) << total;
        // The hidden height is 0 here, so the step cannot come from dividing by it and has to be a
        // plain zero.
        EXPECT_FLOAT_EQ(container->verticalBar->step, 0.0f) << total;
        container->SetScrollPosition(1.0f);
        EXPECT_EQ(container->scrollOffsetY, 0) << total;
        // Each pass builds its container at the same place on the manager, so the old one goes
        // first.
        delete container;
    }
}

TEST_F(ScrollableContainerTest, PageClicksOnTheTrackAndTheWheelOverAnItemScrollTheContainer)
{
    ScrollableContainer* container = MakeContainer();
    const std::vector<CountingItem*> items = AddItems(container, 3, 200);
    Slider* slider = container->verticalBar->slider;
    // MakeContainer does not set this flag, so it was turned on when the container took the bar.
    EXPECT_TRUE(slider->pageClicks);

    // The thumb rests at the top, from 120 to 140, so a press at y = 250 hits the track below it
    // and pages down by the view's 200 pixels.
    PlaceMouse(390, 250);
    ASSERT_TRUE(slider->MousePressL(390, 250, false));
    EXPECT_EQ(container->scrollOffsetY, 200);
    slider->MouseReleaseL(390, 250, false);

    PlaceMouse(200, 150);
    EXPECT_TRUE(container->MouseWheel(-1, false));
    // The step is 10 / 400 = 0.025, so the position goes from 0.5 to 0.525, which is 210 pixels.
    EXPECT_EQ(container->scrollOffsetY, 210) << "one arrow step of scrollStep pixels";
    EXPECT_TRUE(container->MouseWheel(1, false));
    EXPECT_EQ(container->scrollOffsetY, 200);
    for (const CountingItem* item : items)
    {
        // The mouse stood over an item that would have accepted the turn, so a zero shows that the
        // container kept it for itself.
        EXPECT_EQ(item->wheels, 0);
    }
    // With the second argument true the turn is refused, although the mouse is still over the
    // container.
    EXPECT_FALSE(container->MouseWheel(1, true));
    PlaceMouse(600, 500);
    EXPECT_FALSE(container->MouseWheel(1, false));
}

TEST_F(ScrollableContainerTest, DrawingClipsToTheScreenAndSkipsItemsOutside)
{
    // The container reaches 100 pixels below the 600-pixel screen.
    ScrollableContainer* container = MakeContainer(true, 500);
    // The tops lie at 500, 550, 600, 650, 700 and 750, while the container spans 500 to 700.
    const std::vector<CountingItem*> items = AddItems(container, 6, 50);
    // The log is emptied so that the counts below belong to this one Draw.
    renderer.calls.clear();
    container->Draw();

    const std::vector<RendererCall> viewports = renderer.CallsOf("SetViewport");
    ASSERT_EQ(viewports.size(), 1u);
    // The rectangle holds left, top, right and bottom. The bottom is the screen's 600 and not the
    // container's 700.
    EXPECT_EQ(viewports[0].rect, (GuiTextRect{100, 500, 400, 600}));
    // The viewport set for the children must be put back once, or the clip would stay on for
    // whatever is drawn next.
    EXPECT_EQ(renderer.CallsOf("RestoreViewport").size(), 1u);
    // Items at 500 and 550 meet the clip; the others start at or below the screen's edge.
    EXPECT_EQ(items[0]->draws, 1);
    EXPECT_EQ(items[1]->draws, 1);
    // The third item starts at exactly 600, so sharing an edge with the clip does not count as
    // meeting it.
    for (std::size_t i = 2; i < items.size(); ++i)
    {
        EXPECT_EQ(items[i]->draws, 0) << i;
    }

    // Without clipping the container leaves the viewport alone.
    container->clipChildren = false;
    renderer.calls.clear();
    container->Draw();
    EXPECT_TRUE(renderer.CallsOf("SetViewport").empty());
}

TEST_F(ScrollableContainerTest, DeleteItemsKeepsTheBarsAtTheFrontAndScrollsToTheTop)
{
    ScrollableContainer* container = MakeContainer();
    AddItems(container, 4, 100);
    // The content is 400 high in a view of 200, so the end of the range is an offset of 200.
    container->SetScrollPosition(1.0f);
    ASSERT_EQ(container->scrollOffsetY, 200);

    container->DeleteItems();
    // The scroll bar is a child like the items, so the one entry left shows that it was spared.
    // The size is asserted first because front() needs an entry.
    ASSERT_EQ(container->children.size(), 1u);
    EXPECT_EQ(container->children.front(), container->verticalBar);
    EXPECT_EQ(container->verticalBar->parent, container);
    EXPECT_EQ(container->scrollOffsetY, 0);
    EXPECT_FLOAT_EQ(container->GetScrollPosition(), 0.0f);
}

TEST_F(ScrollableContainerTest, WithoutBarsItMeasuresAndClipsButNeverScrolls)
{
    ScrollableContainer* container = MakeContainer(false);
    const std::vector<CountingItem*> items = AddItems(container, 3, 200);
    EXPECT_EQ(container->contentHeight, 600);
    // Without a bar there is nothing to hold a position, so this call and the page below must
    // leave the offset at 0.
    container->SetScrollPosition(0.5f);
    container->PageDown();
    PlaceMouse(200, 150);
    // The turn is still claimed, although nothing moves.
    EXPECT_TRUE(container->MouseWheel(-1, false));
    EXPECT_EQ(container->scrollOffsetY, 0);
    // The second item stays at its unscrolled place, 100 + 200 = 300, which is also the bottom
    // edge of the view.
    EXPECT_EQ(items[1]->pixelY, 300);
    EXPECT_FLOAT_EQ(container->GetScrollPosition(), 0.0f);

    renderer.calls.clear();
    container->Draw();
    EXPECT_EQ(renderer.CallsOf("SetViewport").size(), 1u);
    EXPECT_EQ(items[0]->draws, 1);
    EXPECT_EQ(items[1]->draws, 0) << "an item only touching the bottom edge is skipped";
    EXPECT_EQ(items[2]->draws, 0);
}

TEST_F(ScrollableContainerTest, RepeatedRecountsDoNotCreepTheOffset)
{
    // 700 * (29 / 700) is 28.999998 in single precision; truncating lost a pixel at each recount.
    ScrollableContainer* container = MakeContainer();
    // Nine items of 100 in a view of 200 leave the 700 hidden pixels that the fraction below is
    // based on.
    AddItems(container, 9, 100);
    container->SetScrollPosition(29.0f / 700.0f);
    ASSERT_EQ(container->scrollOffsetY, 29);
    // A recount turns the offset into a position and back. Losing one pixel in each pass would
    // bring 29 down to 9 after 20 passes.
    for (int i = 0; i < 20; ++i)
    {
        container->ChildrenChanged();
    }
    EXPECT_EQ(container->scrollOffsetY, 29);
}
