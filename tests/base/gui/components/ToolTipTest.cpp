// The tool tip: the delay and fades frame by frame, restarts, the held left button, placement at
// the screen's edges and wrapping of a long text.
#include "DrawFixture.h"

#include "base/Application/EventData.h"
#include "base/gui/components/ToolTip.h"

using namespace gui;

namespace
{
class ToolTipTest : public GuiDrawTest
{
protected:
    void SetUp() override
    {
        GuiDrawTest::SetUp();
        TOOLTIP()->Init();
        left = Tipped(L"left help", 0, 0);
        right = Tipped(L"right help", 200, 0);
    }
    Component* Tipped(const wchar_t* tip, std::int32_t x, std::int32_t y)
    {
        auto* component = new Component(Gui(), GuiTypeButton);
        component->SetPixelRect(x, y, 100, 100, true);
        component->SetToolTip(tip);
        return component;
    }
    // A move straight through the manager's listener (no timer tick of the event system).
    void Hover(std::int32_t x, std::int32_t y)
    {
        PlaceMouse(x, y);
        Gui()->MouseMove(EventData{});
    }
    // One frame: the manager's update counts, its drawing ticks; the tip's text draws, if any.
    std::vector<RendererCall> Frame()
    {
        Gui()->UpdateGui(EventData{});
        renderer.calls.clear();
        Gui()->Draw();
        std::vector<RendererCall> texts = renderer.CallsOf("DrawText");
        return texts;
    }
    // Frames until the tip's text draws; -1 when it does not within the limit.
    int FramesUntilShown(int limit)
    {
        for (int frame = 1; frame <= limit; ++frame)
        {
            if (!Frame().empty())
            {
                return frame;
            }
        }
        return -1;
    }

    Component* left = nullptr;
    Component* right = nullptr;
};
} // namespace

TEST_F(ToolTipTest, FadesInAfterMoreThanTheDelayAndOutWhenTheMouseLeaves)
{
    ToolTip* tip = TOOLTIP();
    Hover(50, 50);
    EXPECT_TRUE(tip->active && tip->waiting);
    EXPECT_EQ(FramesUntilShown(100), 71) << "nothing for 70 frames";
    EXPECT_TRUE(tip->fadingIn);

    // Fading in over 10 frames: the text alpha grows to the full one, then the tip stands.
    std::vector<float> alphas;
    for (int frame = 0; frame < 11; ++frame)
    {
        const std::vector<RendererCall> texts = Frame();
        ASSERT_EQ(texts.size(), 2u);
        EXPECT_EQ(texts[1].text, L"left help");
        EXPECT_EQ(texts[1].alignment, 232u);
        EXPECT_EQ(texts[0].rect.left, texts[1].rect.left + 1) << "the shadow one pixel right";
        alphas.push_back(texts[1].color.a);
    }
    EXPECT_FLOAT_EQ(alphas[0], 0.1f);
    EXPECT_FLOAT_EQ(alphas[4], 0.5f);
    EXPECT_FLOAT_EQ(alphas[9], 1.0f);
    EXPECT_FALSE(tip->fadingIn);
    EXPECT_EQ(renderer.CallsOf("DrawRect").size(), 1u) << "the outline";
    EXPECT_EQ(renderer.CallsOf("DrawImage").back().texture, tip->backgroundTexture);

    // Away from every tipped component it fades out over 10 frames, then hides.
    Hover(500, 500);
    EXPECT_TRUE(tip->fadingOut);
    EXPECT_FLOAT_EQ(Frame().at(1).color.a, 0.9f);
    for (int frame = 0; frame < 9; ++frame)
    {
        Frame();
    }
    EXPECT_TRUE(Frame().empty() || !tip->active);
    Frame();
    EXPECT_FALSE(tip->active);
    EXPECT_TRUE(Frame().empty());
}

TEST_F(ToolTipTest, AnotherComponentOrAHeldButtonRestartsTheDelay)
{
    ToolTip* tip = TOOLTIP();
    Hover(50, 50);
    for (int frame = 0; frame < 50; ++frame)
    {
        Frame();
    }
    Hover(250, 50); // onto the other component while waiting
    EXPECT_EQ(tip->requested, right);
    EXPECT_EQ(tip->counter, 0);
    EXPECT_EQ(FramesUntilShown(100), 71);
    EXPECT_EQ(Frame().at(1).text, L"right help");

    // Leaving while waiting hides at once (once the shown tip has faded in and out).
    for (int frame = 0; frame < 11; ++frame)
    {
        Frame();
    }
    Hover(500, 500);
    for (int frame = 0; frame < 12; ++frame)
    {
        Frame();
    }
    ASSERT_FALSE(tip->active);
    Hover(60, 60);
    EXPECT_TRUE(tip->waiting);
    Hover(500, 500);
    EXPECT_FALSE(tip->active);

    // While the left button is held the delay does not run out.
    Hover(60, 60);
    Gui()->leftButtonDown = true;
    EXPECT_EQ(FramesUntilShown(200), -1);
    Gui()->leftButtonDown = false;
    EXPECT_EQ(FramesUntilShown(100), 71);
}

TEST_F(ToolTipTest, PlacedInsideTheScreenAndWrappedAtFourHundredPixels)
{
    ToolTip* tip = TOOLTIP();
    // Beside the mouse: offsets 17 and 24, a margin of 3.
    tip->Show(left, L"Help", 100, 100);
    EXPECT_EQ(tip->textRect, (GuiTextRect{117, 124, 117 + 4 * 8, 124 + 16}));
    EXPECT_EQ(tip->boxRect, (GuiTextRect{114, 121, 152, 143}));

    // At the lower right corner: above and to the left of the mouse.
    tip->requested = nullptr;
    tip->Show(left, L"Help", 790, 590);
    EXPECT_EQ(tip->boxRect, (GuiTextRect{749, 565, 787, 587}));
    EXPECT_LT(tip->boxRect.right, 790);
    EXPECT_LT(tip->boxRect.bottom, 590);

    // A component already asked during this move: the later one is ignored.
    tip->Show(right, L"Other", 10, 10);
    EXPECT_EQ(tip->text, L"Help");

    // 60 characters of 8 pixels: wrapped before it is measured.
    tip->requested = nullptr;
    std::wstring words;
    for (int i = 0; i < 12; ++i)
    {
        words += L"word ";
    }
    tip->Show(left, words, 10, 10);
    EXPECT_NE(tip->text.find(L'\n'), std::wstring::npos);
    EXPECT_LE(tip->textRect.right - tip->textRect.left, ToolTip::kMaxTextWidth);
    EXPECT_EQ(tip->textRect.bottom - tip->textRect.top, 2 * RecordingRenderer::kFixedLineHeight);
}
