// The menu buttons' ready-made looks: the selection tints by priority (linked first, a press that
// left the button idle) and the keyboard focus acting like the mouse.
#include "ScreenTest.h"

#include "base/gui/controls/Button.h"
#include "base/gui/controls/Picture.h"
#include "base/gui/controls/Text.h"
#include "game/screens/GuiButtonAnimations.h"

namespace
{
// Puts controls into a known input state, lets their controllers run for a fixed number of updates
// and compares the colours and sizes they settle on with a table of cases. Each case builds fresh
// controls, runs a setup function and sets the input by hand. The input has to be in place before
// the steps, because only the end state is checked.
class GuiButtonAnimationsTest : public ScreenTest
{
protected:
    // The checks that follow allow 1e-4, so the count must be large enough for a gradual change to
    // have finished.
    static void Steps(gui::Component& component, int count = 10)
    {
        for (int i = 0; i < count; ++i)
        {
            component.Update();
        }
    }
    static void ExpectColor(const gui::GuiColor& actual, const gui::GuiColor& expected)
    {
        EXPECT_NEAR(actual.r, expected.r, 1e-4f);
        EXPECT_NEAR(actual.g, expected.g, 1e-4f);
        EXPECT_NEAR(actual.b, expected.b, 1e-4f);
        EXPECT_NEAR(actual.a, expected.a, 1e-4f);
    }
};

TEST_F(GuiButtonAnimationsTest, SelectionColorsGiveTheLinkedButtonItsTintFirst)
{
    struct Case
    {
        const char* what;
        bool linked;
        bool over;
        bool pressed;
        gui::GuiColor tint;
    };
    // A press counts only while the mouse is over the button, and the linked tint wins over both.
    // Idle and hovered share the same blue and differ in alpha, 0 against 1.
    const Case cases[] = {
        {"idle", false, false, false, {0, 0, 0.5f, 0}},
        {"hovered", false, true, false, {0, 0, 0.5f, 1}},
        {"pressed over it", false, true, true, {0, 0, 0.3f, 1}},
        {"still pressed after the mouse left", false, false, true, {0, 0, 0.5f, 0}},
        {"linked", true, false, false, {0, 0, 0.8f, 1}},
        {"linked, hovered and pressed", true, true, true, {0, 0, 0.8f, 1}},
    };
    // A null button has to be accepted without a crash.
    GuiSetupSelectionColors(nullptr);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        gui::Text holder;
        // The holder is set as the link in every case, so the name alone decides: "7" matches the
        // row, "8" does not.
        holder.name = c.linked ? L"7" : L"8";
        gui::Button row;
        row.name = L"7";
        row.linked = &holder;
        GuiSetupSelectionColors(&row);
        ASSERT_EQ(row.controllers.size(), 4u);
        row.mouseOver = c.over;
        row.pressedLeft = c.pressed;
        Steps(row);
        ExpectColor(row.ownBackgroundColor, c.tint);
        // The tint goes to the background only; the button's own colours stay neutral.
        ExpectColor(row.ownColor, gui::kGuiWhite);
        ExpectColor(row.ownAddColor, gui::kGuiTransparentBlack);
    }
}

TEST_F(GuiButtonAnimationsTest, KeyboardFocusLooksHoveredAndEnterPresses)
{
    struct Case
    {
        const char* what;
        bool over;
        bool focused;
        bool enter;
        gui::GuiColor color;
        gui::GuiColor addColor;
        float width;
    };
    // The picture starts 0.5 wide: hover or focus gives 0.5 * 1.025 = 0.5125, Enter gives 0.5 *
    // 0.8 = 0.4.
    const Case cases[] = {
        {"at rest", false, false, false, gui::kGuiWhite, gui::kGuiTransparentBlack, 0.5f},
        {"hovered", true, false, false, gui::kGuiWhite, {0.05f, 0.05f, 0.05f, 0}, 0.5f * 1.025f},
        {"focused", false, true, false, gui::kGuiWhite, {0.05f, 0.05f, 0.05f, 0}, 0.5f * 1.025f},
        {"focused with Enter held", false, true, true, {0.5f, 0.5f, 0.5f, 1}, gui::kGuiTransparentBlack, 0.5f * 0.8f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        gui::Button button;
        button.SetPixelRect(100, 100, 100, 40, true);
        auto* picture = new gui::Picture();
        button.AddChild(picture, true, true);
        picture->SetRelRect(0.25f, 0.25f, 0.5f, 0.5f, true);
        GuiSetupKeyboardButtonAnimation(&button, picture, nullptr, 0.8f);
        EXPECT_EQ(button.controllers.size(), 3u);
        EXPECT_EQ(picture->controllers.size(), 3u) << "a null second picture has no rows";
        button.mouseOver = c.over;
        if (c.focused)
        {
            Gui()->focused = &button;
        }
        if (c.enter)
        {
            PressKey(13);
        }
        Steps(button);
        ExpectColor(button.ownColor, c.color);
        ExpectColor(button.ownAddColor, c.addColor);
        EXPECT_NEAR(picture->relWidth, c.width, 1e-4f);
        // Scaling keeps the centre: at width 0.4 the left edge must move from 0.25 to 0.3.
        EXPECT_NEAR(picture->relX + picture->relWidth / 2.0f, 0.5f, 1e-4f);
        if (c.enter)
        {
            ReleaseKey(13);
        }
        // The focus outlives the loop body but the button does not, so it is cleared before the
        // button is destroyed.
        Gui()->focused = nullptr;
    }
    GuiSetupKeyboardButtonAnimation(nullptr, nullptr, nullptr, 0.8f);
}
} // namespace
