// The standard controller sets: who owns the colours and the picture's rectangle in which state,
// the fixed set's pressed look while dragging off, a second set that never acts, and fades.
#include "DrawFixture.h"

#include "base/gui/controllers/ControllerSet.h"
#include "base/gui/controls/Button.h"
#include "base/gui/controls/Picture.h"
#include "base/gui/controls/StandardButtonControllers.h"
#include "base/gui/controls/Text.h"
#include "base/gui/core/StdValues.h"

#include <algorithm>
#include <cmath>

using namespace gui;

namespace
{
::testing::AssertionResult Near(const GuiColor& a, const GuiColor& b)
{
    // Takes the largest difference of any channel, alpha included, so a single wrong channel is
    // enough to fail.
    const float d = std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b), std::abs(a.a - b.a)});
    if (d < 1e-5f)
    {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "(" << a.r << "," << a.g << "," << a.b << "," << a.a << ") vs (" << b.r
                                         << "," << b.g << "," << b.b << "," << b.a << ")";
}

// Builds buttons and runs their controllers by calling Update directly. The tests set the input
// flags by hand, let enough steps pass for the fades to finish, and compare the colours and sizes
// reached.
class StandardButtonControllersTest : public GuiDrawTest
{
protected:
    Button* MakeButton(bool withPicture)
    {
        auto* button = new Button(Gui());
        button->SetPixelRect(100, 100, 100, 100, true);
        if (withPicture)
        {
            // Created without a parent and then handed to the button. It has the same rectangle as
            // the button, so its relative width at rest is 1.0.
            auto* picture = new Picture(GuiTypePicture, nullptr);
            picture->SetTextureByName(L"opaque64x32", 0.0f, 0.0f, 1.0f, 1.0f);
            picture->SetPixelRect(100, 100, 100, 100, true);
            button->SetPicture(picture);
        }
        return button;
    }
    // Fades are counted in Update calls and not in time, so the number of steps decides how far
    // one gets. Stepping a button also runs the controllers of its picture.
    static void Steps(Component* component, int count)
    {
        for (int i = 0; i < count; ++i)
        {
            component->Update();
        }
    }
};
} // namespace

TEST_F(StandardButtonControllersTest, EachStateOwnsTheColoursAndThePictureRectangle)
{
    // Expected colours and sizes are read from the style, so the table keeps up when the style
    // values change.
    const StdValues* style = STDVALUES();
    Button* button = MakeButton(true);
    Component* picture = button->GetPicture(0);
    AddStandardButtonControllers(button);
    ASSERT_EQ(button->controllers.size(), 4u);
    // The picture has one set fewer than the button, as being disabled changes only the button's
    // colours.
    ASSERT_EQ(picture->controllers.size(), 3u);

    struct Case
    {
        const char* name;
        bool enabled, over, pressed;
        GuiColor color;
        GuiColor addColor;
        float width; // of the picture, relative
    };
    // The same button goes through all rows without a reset, so each row also tests the change
    // from the one before. "Dragged off", for example, has to bring back white and full size after
    // the pressed look.
    const Case cases[] = {
        {"rest", true, false, false, kGuiWhite, kGuiTransparentBlack, 1.0f},
        {"hovered", true, true, false, kGuiWhite, style->highlightColor, style->componentResizeOver},
        {"pressed over", true, true, true, style->pressedColor, kGuiTransparentBlack, style->componentResizePressed},
        {"dragged off", true, false, true, kGuiWhite, kGuiTransparentBlack, 1.0f},
        // Disabled wins; the picture rests at its own rectangle.
        {"disabled", false, false, false, style->disabledColor, kGuiTransparentBlack, 1.0f},
    };
    for (const Case& c : cases)
    {
        button->enabled = c.enabled;
        button->mouseOver = c.over;
        button->pressedLeft = c.pressed;
        // Enough steps for the fades to reach their end values, whichever state came before.
        Steps(button, 30);
        EXPECT_TRUE(Near(button->ownColor, c.color)) << c.name;
        EXPECT_TRUE(Near(button->ownAddColor, c.addColor)) << c.name;
        EXPECT_NEAR(picture->relWidth, c.width, 1e-5f) << c.name;
    }

    // A second set never acts while the first one's conditions hold.
    AddStandardButtonControllers(button);
    // A repeated call adds four more sets behind the first four instead of replacing them.
    ASSERT_EQ(button->controllers.size(), 8u);
    // The last row left the button disabled, so it is enabled and hovered again to give both sets
    // a condition that holds.
    button->enabled = true;
    button->mouseOver = true;
    Steps(button, 30);
    // Sets 4 to 7 come from the second call. None may start, or two sets would write the same
    // colours.
    for (std::size_t i = 4; i < 8; ++i)
    {
        EXPECT_FALSE(static_cast<ControllerSet*>(button->controllers[i])->started) << i;
    }
}

TEST_F(StandardButtonControllersTest, TheFixedSetStaysPressedWhenDraggedOff)
{
    Button* standard = MakeButton(true);
    Button* fixed = MakeButton(true);
    AddStandardButtonControllers(standard);
    AddFixedButtonControllers(fixed);
    // Both buttons get the same flags, held but no longer hovered, so any difference comes from
    // the controllers alone.
    for (Button* button : {standard, fixed})
    {
        button->pressedLeft = true;
        button->mouseOver = false;
        Steps(button, 30);
    }
    EXPECT_EQ(standard->ownColor, kGuiWhite);
    // The fixed set uses its own numbers here and not the style: half brightness and a picture
    // shrunk to 0.875.
    EXPECT_EQ(fixed->ownColor, (GuiColor{0.5f, 0.5f, 0.5f, 1.0f}));
    EXPECT_NEAR(fixed->GetPicture(0)->relWidth, 0.875f, 1e-5f);

    // Hovered: the fixed set's own highlight and growth.
    fixed->pressedLeft = false;
    fixed->mouseOver = true;
    Steps(fixed, 30);
    EXPECT_EQ(fixed->ownAddColor, (GuiColor{0.01f, 0.01f, 0.01f, 0.0f}));
    EXPECT_NEAR(fixed->GetPicture(0)->relWidth, 1.125f, 1e-5f);

    // The scaled set: quick rectangle steps with the caller's factors.
    Button* scaled = MakeButton(true);
    AddScaledButtonControllers(scaled, 1.3f, 0.7f);
    scaled->mouseOver = true;
    // Two steps are enough for the full factor, while the tests of the other sets allow 30.
    Steps(scaled, 2);
    EXPECT_NEAR(scaled->GetPicture(0)->relWidth, 1.3f, 1e-5f);
}

TEST_F(StandardButtonControllersTest, WithoutAPictureOnlyTheColourRows)
{
    Button* button = MakeButton(false);
    // Without a picture there is nothing to resize, and only the four colour sets are added.
    AddStandardButtonControllers(button);
    EXPECT_EQ(button->controllers.size(), 4u);
    // A null component must be accepted by all three functions. There is nothing to compare, as
    // returning normally is the whole test.
    AddStandardButtonControllers(nullptr);
    AddFadeShowHideControllers(nullptr, 1.0f, 1, 1);
    AddHoverFadeControllers(nullptr, 0.5f);
}

TEST_F(StandardButtonControllersTest, FadesFollowTheShowStatesAndTheHover)
{
    auto* window = new Container(Gui(), GuiTypeContainer);
    window->showOnTop = false;
    // Fades to an alpha of 0.8 with 0 steps for showing and 10 for hiding.
    AddFadeShowHideControllers(window, 0.8f, 0, 10);
    window->Show();
    ASSERT_TRUE(window->IsShowing());
    window->Update();
    EXPECT_TRUE(window->IsShown()) << "0 steps complete the show on the step after it begins";
    EXPECT_FLOAT_EQ(window->ownColor.a, 0.8f);

    window->Hide();
    // Half of the 10 hiding steps, so the alpha must lie strictly between 0 and 0.8.
    Steps(window, 5);
    EXPECT_GT(window->ownColor.a, 0.0f);
    EXPECT_LT(window->ownColor.a, 0.8f);
    // Makes 15 steps in all, past the end of the fade, where the window has to count as hidden and
    // not just be transparent.
    Steps(window, 10);
    EXPECT_TRUE(window->IsHidden());
    EXPECT_FLOAT_EQ(window->ownColor.a, 0.0f);

    auto* hover = new Container(Gui(), GuiTypeContainer);
    // The alpha rests at 0.25 and rises to 1 while the mouse is over the container.
    AddHoverFadeControllers(hover, 0.25f);
    Steps(hover, 25);
    EXPECT_FLOAT_EQ(hover->ownColor.a, 0.25f);
    hover->mouseOver = true;
    Steps(hover, 25);
    EXPECT_FLOAT_EQ(hover->ownColor.a, 1.0f);
}

TEST_F(StandardButtonControllersTest, DimmedWhileAnotherWindowIsInFront)
{
    auto* back = new Container(Gui(), GuiTypeContainer);
    auto* front = new Container(Gui(), GuiTypeContainer);
    back->showOnTop = false;
    front->showOnTop = false;
    AddDimWhenNotForemostController(back);
    AddUndimWhenForemostController(front, 0.9f);
    // With no foreground window there is nothing to step back for, so the rear window keeps its
    // full alpha.
    Steps(back, 25);
    EXPECT_FLOAT_EQ(back->ownColor.a, 1.0f) << "nothing in the foreground";
    // Now another window is registered as foreground and also lies in front, which is when the
    // rear one has to dim.
    Gui()->AddForeground(front);
    Gui()->BringChildToFront(front);
    Steps(back, 25);
    // Steps updates only the component it is given, so each window needs its own call.
    Steps(front, 25);
    EXPECT_FLOAT_EQ(back->ownColor.a, 0.5f);
    EXPECT_FLOAT_EQ(front->ownColor.a, 0.9f);
}

TEST_F(StandardButtonControllersTest, ListEntriesShowTheMatchingCaptionInBlue)
{
    Button* entry = MakeButton(false);
    auto* caption = new Text(nullptr);
    caption->SetText(L"park one", false);
    entry->SetTextComponent(caption);
    auto* typed = new Text(Gui());
    // Links the caption to the typed text, and the entry's controllers compare the two. The typed
    // text is still empty, so nothing matches yet.
    caption->linked = typed;
    AddListEntryControllers(entry);
    ASSERT_EQ(entry->controllers.size(), 5u);

    Steps(entry, 10);
    // At rest the blue is already set but its alpha is 0, so hovering only has to raise the alpha.
    EXPECT_EQ(entry->ownBackgroundColor, (GuiColor{0.0f, 0.0f, 0.6f, 0.0f}));
    entry->mouseOver = true;
    Steps(entry, 10);
    EXPECT_EQ(entry->ownBackgroundColor, (GuiColor{0.0f, 0.0f, 0.6f, 1.0f}));
    // Now the typed text equals the caption, and the blue goes from 0.6 to 1.0 while the entry is
    // still hovered.
    typed->SetText(L"park one", false);
    Steps(entry, 10);
    EXPECT_EQ(entry->ownBackgroundColor, (GuiColor{0.0f, 0.0f, 1.0f, 1.0f}));
    // Cuts the link before the fixture is torn down, so the caption does not point to a text that
    // may be gone first.
    caption->linked = nullptr;
}
