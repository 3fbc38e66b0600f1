// The slider: value clamping and its change event, the thumb's place, mouse positioning (with
// ranges and tracks that leave no room), page clicks and their repeat, and tool tips while
// disabled.
#include "GuiFixture.h"

#include "base/gui/components/ToolTip.h"
#include "base/gui/controls/Button.h"
#include "base/gui/controls/Picture.h"
#include "base/gui/widgets/Slider.h"

#include <cmath>
#include <vector>

using namespace gui;

namespace
{
class SliderTest : public GuiTest
{
protected:
    // A slider of 200 x 20 pixels at (100, 100) with a 20 x 20 thumb, or the vertical 20 x 200.
    Slider* MakeSlider(bool vertical = false)
    {
        auto* slider = new Slider(Gui());
        slider->vertical = vertical ? 1 : 0;
        slider->SetPixelRect(100, 100, vertical ? 20 : 200, vertical ? 200 : 20, true);
        auto* thumb = new Button(nullptr);
        thumb->SetPixelRect(100, 100, 20, 20, true);
        slider->SetThumb(thumb);
        auto* track = new Picture();
        track->SetPixelRect(100, 100, slider->pixelWidth, slider->pixelHeight, true);
        slider->SetTrack(track);
        slider->AddEventHandlerWithSender(
            GuiEventSliderChanged,
            NewCallback<MethodCallback1Param<SliderTest, void, Component*>>(this, &SliderTest::RecordValue));
        slider->AddEventHandler(GuiEventSliderPageDown,
                                NewCallback<MethodCallback<SliderTest, void>>(this, &SliderTest::RecordPageDown));
        slider->AddEventHandler(GuiEventSliderPageUp,
                                NewCallback<MethodCallback<SliderTest, void>>(this, &SliderTest::RecordPageUp));
        return slider;
    }

    void RecordValue(Component* sender) { values.push_back(static_cast<Slider*>(sender)->value); }
    void RecordPageDown() { pages.push_back(1); }
    void RecordPageUp() { pages.push_back(-1); }

    std::vector<float> values;
    std::vector<int> pages;
};
} // namespace

TEST_F(SliderTest, SetValueClampsBeforeTheEventAndDoesNothingWhileDisabled)
{
    Slider* slider = MakeSlider();
    slider->SetValue(1.7f);
    slider->SetValue(1.0f);
    slider->SetValue(-3.0f);
    slider->IncreaseValue(0.25f);
    slider->DecreaseValue(0.5f);
    EXPECT_EQ(values, (std::vector<float>{1.0f, 1.0f, 0.0f, 0.25f, 0.0f}));

    // The thumb moves along the free 180 pixels.
    slider->SetValue(0.5f);
    EXPECT_EQ(slider->thumb->pixelX, 190);
    EXPECT_EQ(slider->thumb->pixelY, 100);

    // A value that is no number gives the minimum.
    slider->SetValue(std::nanf(""));
    EXPECT_FLOAT_EQ(slider->value, 0.0f);
    EXPECT_EQ(slider->thumb->pixelX, 100);
    slider->SetValue(0.5f);

    values.clear();
    slider->SetEnabled(false);
    slider->SetValue(0.9f);
    EXPECT_TRUE(values.empty());
    EXPECT_FLOAT_EQ(slider->value, 0.5f);
}

TEST_F(SliderTest, MousePositioningCentresTheThumbAndPinsTheEnds)
{
    struct Case
    {
        std::int32_t x;
        float expected;
    };
    // Half a thumb (10 pixels) at either end gives the range's end.
    const Case cases[] = {{100, 0.0f}, {109, 0.0f}, {200, 100.0f / 180.0f - 0.05f}, {291, 1.0f}, {300, 1.0f}};
    Slider* slider = MakeSlider();
    for (const Case& c : cases)
    {
        slider->SetValueFromMouse(110, c.x);
        EXPECT_FLOAT_EQ(slider->value, c.expected) << c.x;
    }

    // Vertical sliders read y.
    Slider* vertical = MakeSlider(true);
    vertical->SetValueFromMouse(300, 0);
    EXPECT_FLOAT_EQ(vertical->value, 1.0f);
    EXPECT_EQ(vertical->thumb->pixelY, 280);

    // A press on the track positions as well; a drag follows.
    PlaceMouse(100, 110);
    slider->SetValue(0.6f);
    EXPECT_TRUE(slider->MousePressL(100, 110, false));
    EXPECT_FLOAT_EQ(slider->value, 0.0f);
    PlaceMouse(300, 110);
    slider->MouseDrag();
    EXPECT_FLOAT_EQ(slider->value, 1.0f);
}

TEST_F(SliderTest, RangesAndTracksWithoutRoomGiveTheMinimumAndFinitePlaces)
{
    struct Case
    {
        float minimum;
        float maximum;
        std::int32_t width;
    };
    const Case cases[] = {{2.0f, 2.0f, 200}, {3.0f, 1.0f, 200}, {0.0f, 1.0f, 20}, {0.0f, 1.0f, 10}};
    for (const Case& c : cases)
    {
        Slider* slider = MakeSlider();
        slider->minimum = c.minimum;
        slider->maximum = c.maximum;
        slider->SetPixelSize(c.width, 20, true);
        slider->thumb->SetPixelSize(20, 20, true);
        slider->thumb->StoreRelRect(false);
        for (std::int32_t x : {90, 100, 105, 200, 400})
        {
            slider->SetValueFromMouse(110, x);
            EXPECT_FLOAT_EQ(slider->value, c.minimum) << c.minimum << " " << c.maximum << " " << c.width;
            EXPECT_EQ(slider->thumb->pixelX, 100) << c.width;
            EXPECT_TRUE(std::isfinite(slider->thumb->relX));
        }
        slider->SetValue(0.7f);
        EXPECT_FALSE(std::isnan(slider->value));
        EXPECT_EQ(slider->thumb->pixelX, c.maximum > c.minimum ? 100 + std::max(0, (c.width - 20)) * 7 / 10 : 100);
    }
}

TEST_F(SliderTest, APageClickFiresAtOnceThenAfter56StepsThenEvery16UntilTheThumbPassesTheMouse)
{
    Slider* slider = MakeSlider(true);
    slider->pageClicks = true;
    slider->SetValue(0.0f);
    PlaceMouse(110, 250);
    ASSERT_TRUE(slider->MousePressL(110, 250, false));
    EXPECT_TRUE(slider->paging);
    EXPECT_EQ(pages, (std::vector<int>{1}));
    EXPECT_FLOAT_EQ(slider->value, 0.0f) << "page events do not move the value";

    std::vector<int> firedAt;
    for (int step = 1; step <= 56 + 16 * 2; ++step)
    {
        const std::size_t before = pages.size();
        slider->Update();
        if (pages.size() != before)
        {
            firedAt.push_back(step);
        }
    }
    EXPECT_EQ(firedAt, (std::vector<int>{56, 72, 88}));

    // The owner scrolled the thumb past the mouse: no more pages down.
    slider->SetValue(1.0f);
    for (int step = 0; step < 40; ++step)
    {
        slider->Update();
    }
    EXPECT_EQ(pages.size(), 4u);

    // The release ends paging; a press above the thumb pages up.
    slider->MouseReleaseL(110, 250, false);
    EXPECT_FALSE(slider->paging);
    ASSERT_TRUE(slider->MousePressL(110, 120, false));
    EXPECT_EQ(pages.back(), -1);
    EXPECT_FALSE(slider->pageDown);

    // Without page clicks a press on the track positions the thumb instead.
    slider->MouseReleaseL(110, 120, false);
    slider->pageClicks = false;
    PlaceMouse(110, 105);
    values.clear();
    ASSERT_TRUE(slider->MousePressL(110, 105, false));
    EXPECT_EQ(values.size(), 1u);
    EXPECT_FLOAT_EQ(slider->value, 0.0f);
}

TEST_F(SliderTest, ADisabledSliderStillShowsThePartsToolTips)
{
    Slider* slider = MakeSlider();
    slider->thumb->SetToolTip(L"thumb tip");
    slider->track->SetToolTip(L"track tip");
    slider->SetValue(0.0f);
    slider->SetEnabled(false);

    EXPECT_FALSE(slider->MouseMove(105, 110, false));
    EXPECT_EQ(TOOLTIP()->requested, slider->thumb);
    // A tip is requested once per mouse move (the manager clears the request before each).
    TOOLTIP()->requested = nullptr;
    EXPECT_FALSE(slider->MouseMove(250, 110, false));
    EXPECT_EQ(TOOLTIP()->requested, slider->track);

    // Taken in front, or invisible: nothing.
    TOOLTIP()->requested = nullptr;
    slider->MouseMove(105, 110, true);
    EXPECT_EQ(TOOLTIP()->requested, nullptr);
}
