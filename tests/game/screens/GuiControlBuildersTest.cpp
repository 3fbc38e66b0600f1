// Controls built from the template components of a loaded layout: scroll bars, edit fields,
// drop-down lists with their text buttons, and life bars.
#include "ScreenTest.h"

#include "base/Application/LanguageImpl.h"
#include "base/gui/components/Manager.h"
#include "base/gui/controls/Button.h"
#include "base/gui/controls/Picture.h"
#include "base/gui/controls/Text.h"
#include "base/gui/core/StdValues.h"
#include "base/gui/drawing/GuiTexture.h"
#include "base/gui/layers/Layer.h"
#include "base/gui/widgets/EditText.h"
#include "base/gui/widgets/LifeBar.h"
#include "base/gui/widgets/ScrollBar.h"
#include "base/gui/widgets/ScrollableContainer.h"
#include "base/gui/widgets/Slider.h"
#include "game/screens/GuiDropDownLists.h"
#include "game/screens/GuiEditTexts.h"
#include "game/screens/GuiLifeBars.h"
#include "game/screens/GuiScrollBars.h"

#include <algorithm>
#include <map>

namespace
{
// Gives each test an initialised layer read from a small table, holding the template pictures and
// the thumb button, with a scrollable list inside it. The builders look their templates up in the
// layer by name, so the layer must be loaded before any of them is called. `textures` lets a test
// tell from which template a built control took its picture.
class GuiControlBuildersTest : public ScreenTest
{
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        // The rows are placed so that the pieces meet: the top arrow ends at 0.1 + 0.05 = 0.15,
        // where the back begins, and the back ends at 0.15 + 0.65 = 0.8, where the bottom arrow
        // begins. The two level pictures share one rectangle, so a fill can be measured against
        // its frame.
        WriteTable("menu/panel.txt", "Type|Name|Parent|Texture|UVPosX|UVPosY|UVSizeX|UVSizeY\n"
                                     "Picture|scroll_top||top|0.9|0.1|0.025|0.05\n"
                                     "Picture|scroll_bottom||bottom|0.9|0.8|0.025|0.05\n"
                                     "Picture|scroll_back||back|0.9|0.15|0.025|0.65\n"
                                     "Button|scroll_thumb||thumb|0.9|0.2|0.025|0.05\n"
                                     "Picture|levelfull||full|0.1|0.1|0.25|0.05\n"
                                     "Picture|levelempty||empty|0.1|0.1|0.25|0.05\n");
        for (const char* name : {"top", "bottom", "back", "thumb", "full", "empty"})
        {
            // Each template has a texture of its own, so a control built from the wrong template
            // is noticed even where the rectangles agree.
            textures[name] = AddPicture(std::string("cast/menu/panel/") + name + ".tga", 32, 32);
        }
        // The layer's name has to match the table menu/panel.txt and the picture folder
        // cast/menu/panel written above.
        layer = std::make_unique<gui::Layer>(nullptr, L"panel", gui::GuiTypeContainer);
        ASSERT_TRUE(layer->Init(false));
        // The list hangs below the layer and is not deleted here, so `list` must not be used once
        // the layer has been reset.
        list = new gui::ScrollableContainer(layer.get());
        list->SetPixelRect(100, 60, 600, 400, true);
    }
    void TearDown() override
    {
        // The layer goes first. Left to the destructor it would outlive ScreenTest::TearDown,
        // because the test framework destroys the fixture only after TearDown.
        layer.reset();
        ScreenTest::TearDown();
    }

    // The type has to be given with the name: the thumb template is a Button, the others are
    // Pictures.
    gui::Component* Child(const std::wstring& name, gui::GuiTypeId type) const
    {
        return layer->FindChild(name, type, false, false);
    }
    // Compares position and size in pixels. A null pointer ends only this helper, not the test
    // that called it, because ASSERT returns from the function it stands in.
    static void ExpectSameRect(const gui::Component* actual, const gui::Component* expected)
    {
        ASSERT_NE(actual, nullptr);
        ASSERT_NE(expected, nullptr);
        EXPECT_EQ(actual->pixelX, expected->pixelX);
        EXPECT_EQ(actual->pixelY, expected->pixelY);
        EXPECT_EQ(actual->pixelWidth, expected->pixelWidth);
        EXPECT_EQ(actual->pixelHeight, expected->pixelHeight);
    }
    // Counts direct children only. The predicate returns the cast pointer itself, which counts as
    // true when the child is a scroll bar and as false when the cast gives null.
    std::size_t BarsOf(const gui::Container& container) const
    {
        return static_cast<std::size_t>(std::count_if(container.children.begin(), container.children.end(),
                                                      [](const gui::Component* child)
                                                      { return dynamic_cast<const gui::ScrollBar*>(child); }));
    }

    std::map<std::string, std::wstring> textures;
    std::unique_ptr<gui::Layer> layer;
    gui::ScrollableContainer* list = nullptr;
};
} // namespace

TEST_F(GuiControlBuildersTest, AttachedScrollBarShowsCopiesOfTheTemplates)
{
    ASSERT_TRUE(
        GuiAttachScrollBar(list, layer.get(), L"scroll_top", L"scroll_bottom", L"scroll_back", L"scroll_thumb", true));

    gui::ScrollBar* bar = list->verticalBar;
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->parent, list);
    EXPECT_TRUE(list->autoShowVerticalBar);
    EXPECT_EQ(bar->orientation, 1);
    // The bar covers just the rectangle of the back; its arrows keep the rectangles of their own
    // templates and so lie above and below it.
    ExpectSameRect(bar, Child(L"scroll_back", gui::GuiTypePicture));
    // The top arrow lowers the position, the bottom one raises it.
    ExpectSameRect(bar->decreaseButton, Child(L"scroll_top", gui::GuiTypePicture));
    ExpectSameRect(bar->increaseButton, Child(L"scroll_bottom", gui::GuiTypePicture));
    EXPECT_EQ(TextureOf(bar->decreaseButton->GetPicture(0)), textures["top"]);
    EXPECT_EQ(TextureOf(bar->increaseButton->GetPicture(0)), textures["bottom"]);
    ASSERT_NE(bar->slider, nullptr);
    EXPECT_EQ(bar->slider->vertical, 1);
    ASSERT_NE(bar->slider->thumb, nullptr);
    EXPECT_EQ(TextureOf(bar->slider->thumb->GetPicture(0)), textures["thumb"]);
    EXPECT_EQ(TextureOf(bar->slider->track), textures["back"]);
    // The slider lies between the arrows.
    EXPECT_EQ(bar->slider->pixelY, bar->decreaseButton->pixelY + bar->decreaseButton->pixelHeight);
    // In pixels of the 600-pixel high screen: the top arrow runs from 60 to 90 and the bottom
    // arrow starts at 480, so the slider reaches from 90 to 480.
    EXPECT_EQ(bar->slider->pixelY + bar->slider->pixelHeight, bar->increaseButton->pixelY);
    // The bar holds copies in the same places, so a template left visible would be drawn together
    // with its copy.
    for (const wchar_t* name : {L"scroll_top", L"scroll_bottom", L"scroll_back"})
    {
        EXPECT_FALSE(Child(name, gui::GuiTypePicture)->visible) << "template " << testing::PrintToString(name);
    }
    EXPECT_FALSE(Child(L"scroll_thumb", gui::GuiTypeButton)->visible);

    // A second bar takes the first one's place; only one is left to draw and hit.
    ASSERT_TRUE(
        GuiAttachScrollBar(list, layer.get(), L"scroll_top", L"scroll_bottom", L"scroll_back", L"scroll_thumb", false));
    // The second call finds the templates although the first one has hidden them. Its last
    // argument lands in autoShowVerticalBar, which is why the flag is off afterwards.
    EXPECT_NE(list->verticalBar, nullptr);
    EXPECT_FALSE(list->autoShowVerticalBar);
    // verticalBar alone could not show a first bar left behind, so the children are counted. The
    // layer must have none, because an attached bar belongs to the list.
    EXPECT_EQ(BarsOf(*list), 1u);
    EXPECT_EQ(BarsOf(*layer), 0u);
}

// A refused bar must leave no trace: no bar in the list, no flag set, no extra child in the layer
// and no hidden template.
TEST_F(GuiControlBuildersTest, ScrollBarThatCannotBeBuiltChangesNothing)
{
    const struct
    {
        const wchar_t* up;
        const wchar_t* down;
        const wchar_t* back;
        const wchar_t* thumb;
        // Whether a warning is expected. An empty name is refused quietly, while a name the layer
        // does not hold is warned about once.
        bool warned;
    } cases[] = {
        {L"", L"scroll_bottom", L"scroll_back", L"scroll_thumb", false},
        {L"scroll_top", L"", L"scroll_back", L"scroll_thumb", false},
        {L"scroll_top", L"scroll_bottom", L"", L"scroll_thumb", false},
        {L"scroll_top", L"scroll_bottom", L"scroll_back", L"", false},
        {L"scroll_top", L"scroll_bottom", L"scroll_missing", L"scroll_thumb", true},
        {L"scroll_top", L"scroll_bottom", L"scroll_back", L"thumb_missing", true},
    };
    // Taken before the calls, so that a piece of a half-built bar left in the layer would change
    // the number.
    const std::size_t layerChildren = layer->children.size();
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::PrintToString(std::wstring(c.back) + L"/" + c.thumb));
        // Emptied for each case, so that a warning from an earlier row is not counted again.
        console.clear();
        EXPECT_FALSE(GuiAttachScrollBar(list, layer.get(), c.up, c.down, c.back, c.thumb, true));
        EXPECT_EQ(list->verticalBar, nullptr);
        EXPECT_FALSE(list->autoShowVerticalBar);
        EXPECT_EQ(layer->children.size(), layerChildren);
        EXPECT_EQ(ConsoleLinesWith(L"could not get"), c.warned ? 1u : 0u);
        EXPECT_TRUE(Child(L"scroll_top", gui::GuiTypePicture)->visible);
    }
    EXPECT_FALSE(GuiAttachScrollBar(nullptr, layer.get(), L"scroll_top", L"scroll_bottom", L"scroll_back",
                                    L"scroll_thumb", true));
    EXPECT_FALSE(
        GuiAttachScrollBar(list, nullptr, L"scroll_top", L"scroll_bottom", L"scroll_back", L"scroll_thumb", true));
}

TEST_F(GuiControlBuildersTest, HorizontalScrollBarStaysInTheLayerAtTheFront)
{
    // A colour bar: left arrow lowers, right arrow raises, empty range until the screen sets it.
    gui::ScrollBar* bar =
        GuiCreateScrollBar(layer.get(), L"scroll_bottom", L"scroll_back", L"scroll_thumb", L"scroll_top", 0, 0);
    ASSERT_NE(bar, nullptr);
    // The layer already holds the templates and the list, so appending the bar would not put it at
    // the front of the children.
    EXPECT_EQ(layer->children.front(), bar);
    EXPECT_EQ(bar->orientation, 0);
    EXPECT_EQ(bar->slider->vertical, 0);
    EXPECT_EQ(bar->slider->minimum, 0.0f);
    EXPECT_EQ(bar->slider->maximum, 0.0f);
    // The name order differs from GuiAttachScrollBar: the first name given becomes the increase
    // button and the last one the decrease button.
    EXPECT_EQ(TextureOf(bar->decreaseButton->GetPicture(0)), textures["top"]);
    EXPECT_EQ(TextureOf(bar->increaseButton->GetPicture(0)), textures["bottom"]);
    // The templates stand one above the other, yet a horizontal slider starts at the right edge of
    // the decrease button: 0.9 and 0.025 of 800 pixels give 720 + 20 = 740.
    EXPECT_EQ(bar->slider->pixelX, bar->decreaseButton->pixelX + bar->decreaseButton->pixelWidth);
}

TEST_F(GuiControlBuildersTest, EditFieldTakesTheTemplatesLook)
{
    auto* label = new gui::Text(layer.get());
    label->SetPixelRect(40, 300, 120, 18, true);
    label->SetFontHandle(3);
    // The second colour is white, so the black shadow colour expected below cannot have been
    // copied from the label.
    label->SetTextColors({0.2f, 0.4f, 0.6f, 1.0f}, {1.0f, 1.0f, 1.0f, 1.0f});

    gui::EditText* edit = nullptr;
    ASSERT_TRUE(GuiCreateEditText(layer.get(), label, edit));
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->parent, layer.get());
    ExpectSameRect(edit, label);
    EXPECT_EQ(edit->fontIndex, 3);
    EXPECT_EQ(edit->ownColor, (gui::GuiColor{0.2f, 0.4f, 0.6f, 1.0f}));
    EXPECT_EQ(edit->ownShadowColor, (gui::GuiColor{0.0f, 0.0f, 0.0f, 1.0f}));
    ASSERT_NE(edit->caret, nullptr);
    EXPECT_EQ(dynamic_cast<gui::Picture*>(edit->caret)->texture, Gui()->fillTexture);

    // The caret fades out while the field does not have the input.
    for (int tick = 0; tick < 60; ++tick)
    {
        // Sixty ticks give the fade time to finish. Only its end value is checked, not its speed.
        edit->Update();
    }
    EXPECT_FLOAT_EQ(edit->caret->ownColor.a, 0.0f);

    // Starts out as a valid pointer, so the null found afterwards proves that a refused call
    // clears the output instead of leaving the earlier field in it.
    gui::EditText* none = edit;
    EXPECT_FALSE(GuiCreateEditText(layer.get(), nullptr, none));
    EXPECT_EQ(none, nullptr);
}

TEST_F(GuiControlBuildersTest, TextButtonsFillADropDownListRowByRow)
{
    gui::StdValues* style = gui::STDVALUES();
    // Set before the buttons are built, because their captions for the over and pressed states are
    // coloured from the highlight colour.
    style->comboBoxHighlightColor = {0.95f, 0.5f, 0.2f, 0.5f};
    style->comboBoxBackColor = {0.1f, 0.2f, 0.3f, 0.9f};
    // The captions are looked up in the selected folder: the label "first" comes out as "The first
    // notice" below.
    LANGUAGE()->SelectFolder(L"message");

    // The buttons start without a parent and get their place only when AddToGrid puts them into
    // the list.
    gui::Button* first = GuiCreateTextButton(L"first");
    gui::Button* second = GuiCreateTextButton(L"second");
    EXPECT_EQ(first->parent, nullptr);
    const struct
    {
        std::int32_t state;
        gui::GuiColor color;
    } looks[] = {
        {gui::Button::kStateNormal, gui::kGuiWhite},
        {gui::Button::kStateOver, {0.95f, 0.5f, 0.2f, 0.5f}},
        // Brightened by a tenth, clamped, opaque.
        {gui::Button::kStatePressed, {1.0f, 0.6f, 0.3f, 1.0f}},
    };
    // For the pressed state 0.95 + 0.1 = 1.05 is cut to 1, 0.5 becomes 0.6, 0.2 becomes 0.3 and
    // the alpha rises from 0.5 to 1. The small tolerance is there because such sums are not exact
    // in float.
    for (const auto& look : looks)
    {
        SCOPED_TRACE(look.state);
        const auto* caption = dynamic_cast<const gui::Text*>(first->GetItem(look.state));
        ASSERT_NE(caption, nullptr);
        EXPECT_EQ(caption->text, L"The first notice");
        EXPECT_NEAR(caption->ownColor.r, look.color.r, 1e-6f);
        EXPECT_NEAR(caption->ownColor.g, look.color.g, 1e-6f);
        EXPECT_NEAR(caption->ownColor.b, look.color.b, 1e-6f);
        EXPECT_NEAR(caption->ownColor.a, look.color.a, 1e-6f);
    }

    auto* field = new gui::Text(layer.get());
    field->SetPixelRect(200, 100, 100, 20, true);
    // The builder hands the list to its caller, so the test has to delete it; the unique_ptr does
    // so while the layer still exists.
    std::unique_ptr<gui::Container> dropDown(GuiCreateDropDownList(field));
    ASSERT_NE(dropDown, nullptr);
    EXPECT_FALSE(dropDown->visible);
    EXPECT_EQ(dropDown->pixelWidth, 140);
    EXPECT_EQ(dropDown->pixelHeight, 100);
    EXPECT_TRUE(dropDown->drawsBackground);
    EXPECT_EQ(dropDown->ownBackgroundColor, (gui::GuiColor{0.1f, 0.2f, 0.3f, 0.9f}));
    dropDown->AddToGrid(first, false, false);
    dropDown->AddToGrid(second, false, false);
    // Half a row in from the top and the left, one template height a row.
    EXPECT_EQ(first->pixelY, dropDown->pixelY + 10);
    EXPECT_EQ(first->pixelX, dropDown->pixelX + 10);
    // The margin of 10 pixels plus one row of 20 gives 30 for the second row.
    EXPECT_EQ(second->pixelY, dropDown->pixelY + 30);
    EXPECT_EQ(second->pixelHeight, 20);

    EXPECT_EQ(GuiCreateDropDownList(nullptr), nullptr);
}

TEST_F(GuiControlBuildersTest, LifeBarOverItsFrameTemplate)
{
    auto* frame = dynamic_cast<gui::Picture*>(Child(L"levelfull", gui::GuiTypePicture));
    const gui::Component* empty = Child(L"levelempty", gui::GuiTypePicture);
    // Position and width are noted before the call, because the builder takes the frame itself
    // into the bar.
    const std::int32_t frameX = frame->pixelX;
    const std::int32_t frameWidth = frame->pixelWidth;

    gui::LifeBar* bar = GuiCreateLifeBar(layer.get(), frame, L"levelempty", false, 1);
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->parent, layer.get());
    EXPECT_EQ(bar->pixelX, frameX);
    EXPECT_EQ(bar->pixelWidth, frameWidth);
    // Unlike the scroll bar, the life bar makes no copies of its templates: it uses both pictures
    // themselves, and the frame's parent changes from the layer to the bar.
    EXPECT_EQ(bar->fullPicture, frame);
    EXPECT_EQ(bar->fillPicture, empty);
    EXPECT_EQ(frame->parent, bar);
    // The last argument decides this: 1 switches the value tooltip on here, 0 leaves it off for
    // the second bar.
    EXPECT_TRUE(bar->valueToolTip);
    EXPECT_FALSE(frame->alphaSensitive);
    EXPECT_EQ(bar->growthSide, gui::LifeBar::kFromLeft);
    bar->SetFillFraction(0.5f);
    // The frame is 0.25 of 800 pixels, so 200 wide; a fill of one half is 100 wide and keeps the
    // left edge.
    EXPECT_EQ(bar->fillPicture->pixelWidth, frameWidth / 2);
    EXPECT_EQ(bar->fillPicture->pixelX, frameX);

    // A fill the layout lacks: an empty picture, with the warning.
    console.clear();
    // `frame` now belongs to the first bar, so the second bar needs a picture of its own in the
    // layer.
    auto* frameCopy = gui::ClonePicture(*frame);
    layer->AddChild(frameCopy, true, false);
    gui::LifeBar* plain = GuiCreateLifeBar(layer.get(), frameCopy, L"nofill", true, 0);
    ASSERT_NE(plain, nullptr);
    EXPECT_NE(plain->fillPicture, nullptr);
    EXPECT_FALSE(plain->valueToolTip);
    EXPECT_EQ(ConsoleLinesWith(L"could not get"), 1u);

    EXPECT_EQ(GuiCreateLifeBar(layer.get(), nullptr, L"levelempty", true, 1), nullptr);
    EXPECT_EQ(GuiCreateLifeBar(nullptr, frame, L"levelempty", true, 1), nullptr);
}

TEST_F(GuiControlBuildersTest, LifeBarFromTwoPicturesGrowsFromItsSide)
{
    // Frame and fill share one rectangle, 40 pixels high from 200 to 240, so changes of the fill
    // can be read off directly.
    auto* frame = new gui::Picture(gui::GuiTypePicture, layer.get());
    frame->SetPixelRect(300, 200, 20, 40, true);
    auto* fill = new gui::Picture(gui::GuiTypePicture, layer.get());
    fill->SetPixelRect(300, 200, 20, 40, true);

    gui::LifeBar* bar = GuiCreateLifeBarFrom(frame, layer.get(), fill, 0, gui::LifeBar::kFromBottom);
    ASSERT_NE(bar, nullptr);
    EXPECT_FALSE(bar->valueToolTip);
    EXPECT_TRUE(fill->alphaSensitive);
    bar->SetFillFraction(0.25f);
    // A quarter of 40 is 10. Growing from the bottom keeps the lower edge at 240, so the upper
    // edge moves to 240 - 10 = 230.
    EXPECT_EQ(fill->pixelHeight, 10);
    EXPECT_EQ(fill->pixelY, 230);

    EXPECT_EQ(GuiCreateLifeBarFrom(nullptr, layer.get(), fill, 1, 3), nullptr);
}
