// The scroll bar: positions clamped and the arrows enabled by them, event 0 on every change, the
// wheel, an arrow held under the mouse, the slider laid out between the arrows, and clones.
#include "GuiFixture.h"

#include "base/Application/EventData.h"
#include "base/gui/controls/Button.h"
#include "base/gui/controls/Picture.h"
#include "base/gui/widgets/ScrollBar.h"
#include "base/gui/widgets/Slider.h"

#include <cmath>
#include <memory>

using namespace gui;

namespace
{
class ScrollBarTest : public GuiTest
{
protected:
    // A vertical bar at (700, 100), 20 x 200: arrows of 20 x 20 at its ends, the slider between
    // them with a 20 x 20 thumb over a track picture.
    ScrollBar* MakeBar(Container* parentContainer)
    {
        auto* bar = new ScrollBar(parentContainer);
        bar->SetPixelRect(700, 100, 20, 200, true);
        bar->orientation = 1;
        auto* up = new Button(nullptr);
        up->SetPixelRect(700, 100, 20, 20, true);
        auto* down = new Button(nullptr);
        down->SetPixelRect(700, 280, 20, 20, true);
        bar->SetDecreaseButton(up);
        bar->SetIncreaseButton(down);
        auto* slider = new Slider(nullptr);
        auto* track = new Picture();
        track->SetPixelRect(700, 120, 20, 160, true);
        slider->SetPixelRect(700, 120, 20, 160, true);
        slider->SetTrack(track);
        auto* thumb = new Button(nullptr);
        thumb->SetPixelRect(700, 120, 20, 20, true);
        slider->SetThumb(thumb);
        bar->SetSlider(slider);
        bar->AddEventHandler(GuiEventShow,
                             NewCallback<MethodCallback<ScrollBarTest, void>>(this, &ScrollBarTest::CountNotice));
        return bar;
    }

    void CountNotice() { ++notices; }

    int notices = 0;
};
} // namespace

TEST_F(ScrollBarTest, PositionsAreClampedAndTheArrowsFollowThem)
{
    ScrollBar* bar = MakeBar(Gui());
    bar->SetPosition(0.0f);
    EXPECT_FALSE(bar->decreaseButton->enabled);
    EXPECT_TRUE(bar->increaseButton->enabled);
    EXPECT_EQ(notices, 1);

    bar->SetPosition(1.0f);
    EXPECT_TRUE(bar->decreaseButton->enabled);
    EXPECT_FALSE(bar->increaseButton->enabled);

    bar->SetPosition(1.5f);
    EXPECT_FLOAT_EQ(bar->GetPosition(), 1.0f);
    bar->SetPosition(std::nanf(""));
    EXPECT_FLOAT_EQ(bar->GetPosition(), 0.0f);
    bar->SetPosition(0.25f);
    EXPECT_TRUE(bar->decreaseButton->enabled);
    EXPECT_TRUE(bar->increaseButton->enabled);
    EXPECT_EQ(bar->slider->thumb->pixelY, 120 + 35);
    EXPECT_EQ(notices, 5) << "every change fires event 0 on the bar";

    // A value set on the slider reaches the bar's listeners as well.
    bar->slider->SetValue(0.5f);
    EXPECT_EQ(notices, 6);

    // The range ends move without re-clamping; a disabled bar ignores everything.
    bar->SetMaximum(0.4f);
    EXPECT_FLOAT_EQ(bar->slider->maximum, 0.4f);
    EXPECT_FLOAT_EQ(bar->GetPosition(), 0.4f) << "the thumb placement clamps";
    bar->SetEnabled(false);
    bar->SetPosition(0.1f);
    bar->SetMinimum(0.3f);
    EXPECT_FLOAT_EQ(bar->GetPosition(), 0.4f);
    EXPECT_FLOAT_EQ(bar->slider->minimum, 0.0f);
}

TEST_F(ScrollBarTest, TheWheelMovesFiveStepsOverTheBarOnly)
{
    ScrollBar* bar = MakeBar(Gui());
    bar->SetPosition(0.5f);
    PlaceMouse(710, 200);
    EXPECT_TRUE(bar->MouseWheel(1, false));
    EXPECT_NEAR(bar->GetPosition(), 0.45f, 1e-6f);
    bar->SetPosition(0.5f);
    EXPECT_TRUE(bar->MouseWheel(-1, false));
    EXPECT_NEAR(bar->GetPosition(), 0.55f, 1e-6f);

    EXPECT_FALSE(bar->MouseWheel(1, true));
    PlaceMouse(10, 10);
    EXPECT_FALSE(bar->MouseWheel(1, false));
    EXPECT_NEAR(bar->GetPosition(), 0.55f, 1e-6f);

    // Over the bar's own rectangle where no part lies: still over the bar.
    bar->SetPixelRect(700, 100, 40, 200, false);
    PlaceMouse(730, 200);
    EXPECT_TRUE(bar->MouseWheel(1, false));
    EXPECT_NEAR(bar->GetPosition(), 0.5f, 1e-6f);
}

TEST_F(ScrollBarTest, AnArrowHeldUnderTheMouseStepsEveryFrame)
{
    ScrollBar* bar = MakeBar(Gui());
    bar->SetPosition(0.0f);
    MoveMouse(710, 290);
    PressKey(kKeyMouseLeft);
    EXPECT_TRUE(bar->increaseHeld);
    EXPECT_NEAR(bar->GetPosition(), 0.01f, 1e-6f) << "the press steps once";
    for (int frame = 0; frame < 10; ++frame)
    {
        bar->Update();
    }
    EXPECT_NEAR(bar->GetPosition(), 0.11f, 1e-5f) << "ten held frames after the press: eleven steps";

    // Off the arrow the hold stays but nothing moves; the release elsewhere ends it.
    MoveMouse(400, 400);
    bar->Update();
    EXPECT_TRUE(bar->increaseHeld);
    EXPECT_NEAR(bar->GetPosition(), 0.11f, 1e-5f);
    ReleaseKey(kKeyMouseLeft);
    bar->Update();
    EXPECT_FALSE(bar->increaseHeld);

    // The decrease arrow steps down the same way.
    MoveMouse(710, 110);
    PressKey(kKeyMouseLeft);
    EXPECT_TRUE(bar->decreaseHeld);
    bar->Update();
    EXPECT_NEAR(bar->GetPosition(), 0.09f, 1e-5f);
    ReleaseKey(kKeyMouseLeft);
    EXPECT_FALSE(bar->decreaseHeld);
}

TEST_F(ScrollBarTest, TheSliderFillsTheSpaceBetweenTheArrowsAndClonesCopyTheParts)
{
    ScrollBar* bar = MakeBar(Gui());
    bar->slider->SetPixelRect(0, 0, 5, 5, true);
    bar->LayoutSlider();
    EXPECT_EQ(bar->slider->pixelX, 700);
    EXPECT_EQ(bar->slider->pixelY, 120);
    EXPECT_EQ(bar->slider->pixelWidth, 20);
    EXPECT_EQ(bar->slider->pixelHeight, 160);
    EXPECT_EQ(bar->slider->vertical, 1);

    auto horizontal = std::make_unique<ScrollBar>(nullptr);
    auto* left = new Button(nullptr);
    left->SetPixelRect(10, 50, 16, 12, true);
    auto* right = new Button(nullptr);
    right->SetPixelRect(200, 50, 16, 12, true);
    horizontal->SetDecreaseButton(left);
    horizontal->SetIncreaseButton(right);
    horizontal->SetSlider(new Slider(nullptr));
    horizontal->LayoutSlider();
    EXPECT_EQ(horizontal->slider->pixelX, 26);
    EXPECT_EQ(horizontal->slider->pixelWidth, 174);
    EXPECT_EQ(horizontal->slider->pixelHeight, 12);
    EXPECT_EQ(horizontal->slider->vertical, 0);

    std::unique_ptr<ScrollBar> copy(bar->Clone());
    EXPECT_EQ(copy->parent, nullptr);
    EXPECT_EQ(copy->orientation, 1);
    EXPECT_EQ(copy->pixelHeight, 200);
    ASSERT_NE(copy->decreaseButton, nullptr);
    ASSERT_NE(copy->increaseButton, nullptr);
    EXPECT_NE(copy->decreaseButton, bar->decreaseButton);
    ASSERT_NE(copy->slider, nullptr);
    EXPECT_EQ(copy->slider->vertical, 1);
    EXPECT_EQ(copy->slider->pixelHeight, 160);
    EXPECT_NE(copy->slider->thumb, nullptr);
    EXPECT_NE(copy->slider->track, nullptr);
    // The copy works on its own.
    copy->SetPosition(1.0f);
    EXPECT_FLOAT_EQ(copy->GetPosition(), 1.0f);
    EXPECT_FALSE(copy->increaseButton->enabled);
    EXPECT_FLOAT_EQ(bar->GetPosition(), 0.0f);
}
