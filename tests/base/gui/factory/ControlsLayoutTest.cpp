// The layout rows of the edit text, the slider and the scrollable container.
#include "LayoutTestSupport.h"

#include "base/Application/LanguageImpl.h"
#include "base/gui/controllers/ControllerSetColor.h"
#include "base/gui/controllers/ControllerSirenColor.h"
#include "base/gui/controls/Picture.h"
#include "base/gui/controls/Text.h"
#include "base/gui/layers/ContainerLoad.h"
#include "base/gui/widgets/EditText.h"
#include "base/gui/widgets/ScrollableContainer.h"
#include "base/gui/widgets/Slider.h"

#include <memory>

using namespace gui;

TEST_F(LayoutTest, EditFieldsSlidersAndScrollableContainersComeFromTheirRows)
{
    // The rows sit in the folder "form", which is also the layer name passed to the load below;
    // the loader selects it to look up labels.
    temp.Write("lang/en.txt", Utf16LeBytes("folder\tlabel\ttextual\ttextualplural\thint\n"
                                           "form\tname\tYour name\tNames\tType a name\n"
                                           "form\tvolume\tVolume\tVolumes\tLoudness\n"));
    ASSERT_TRUE(LANGUAGE()->SetLanguage(L"en", {ProgramPathOf("lang")}, false));
    // EditText and EditBox are two type names for the same class. "row" names "list" as its parent
    // and stands after it, as a parent has to exist before its children's rows are read.
    const std::wstring table = WriteTable("menu/form.txt", "Type|Name|Parent|Texture|PixelPosX|PixelPosY|PixelSizeX|"
                                                           "PixelSizeY\n"
                                                           "ScrollableContainer|list|||10|20|300|100\n"
                                                           "Text|row|list||10|120|100|16\n"
                                                           "EditText|name|||40|300|160|20\n"
                                                           "EditBox|note|||40|340|160|20\n"
                                                           "Slider|volume|||40|400|200|20\n");
    std::unique_ptr<Container> root(LoadContainerTable(table, nullptr, L"form", {}, false));
    ASSERT_NE(root, nullptr);

    // The search goes by type id and the dynamic_cast by class, so the row has to give both the
    // right id and the right object.
    auto* list = dynamic_cast<ScrollableContainer*>(root->FindChild(L"list", GuiTypeScrollableContainer, false, false));
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->pixelWidth, 300);
    Component* row = root->FindChild(L"row", GuiTypeText, false, false);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->parent, list) << "a scrollable container is a parent for later rows";

    for (const wchar_t* name : {L"name", L"note"})
    {
        auto* field = dynamic_cast<EditText*>(root->FindChild(name, GuiTypeEditText, false, false));
        ASSERT_NE(field, nullptr) << name;
        // The row has no columns for these values: the line count of -1 and the opaque black are
        // what the loader gives each edit field. The box width is taken from PixelSizeX.
        EXPECT_EQ(field->maxLines, -1);
        EXPECT_EQ(field->ownColor, (GuiColor{0.0f, 0.0f, 0.0f, 1.0f}));
        EXPECT_EQ(field->boxWidth, 160);
        auto* caret = dynamic_cast<Picture*>(field->caret);
        ASSERT_NE(caret, nullptr);
        EXPECT_EQ(caret->texture, Gui()->fillTexture);
        // The order matters to this test: the blink is the first controller and the fade the
        // second. The fade ends in white with alpha 0, so the caret of an inactive field vanishes.
        ASSERT_EQ(caret->controllers.size(), 2u);
        auto* blink = dynamic_cast<ControllerSirenColor*>(caret->controllers[0]);
        auto* fade = dynamic_cast<ControllerSetColor*>(caret->controllers[1]);
        ASSERT_TRUE(blink && fade);
        EXPECT_EQ(blink->halfPeriod, 60);
        EXPECT_EQ(fade->duration, 50);
        EXPECT_EQ(fade->target.color, (GuiColor{1.0f, 1.0f, 1.0f, 0.0f}));
        // The blink runs while the field is active, the fade while it is not.
        field->Deactivate();
        // The field is first deactivated and then activated, so the result does not hang on its
        // state after loading. The qualified name calls the check of the Condition base directly,
        // without virtual dispatch. Exactly one of the two conditions holds in either state, so
        // the controllers do not work against each other.
        EXPECT_FALSE(blink->Condition::Check());
        EXPECT_TRUE(fade->Condition::Check());
        field->Activate();
        EXPECT_TRUE(blink->Condition::Check());
        EXPECT_FALSE(fade->Condition::Check());
    }
    auto* name = static_cast<EditText*>(root->FindChild(L"name", GuiTypeEditText, false, false));
    // For an edit field the language text becomes its content, while the slider below takes it as
    // its caption.
    EXPECT_EQ(name->text, L"Your name");
    EXPECT_EQ(name->toolTip, L"Type a name");

    auto* slider = dynamic_cast<Slider*>(root->FindChild(L"volume", GuiTypeSlider, false, false));
    ASSERT_NE(slider, nullptr);
    EXPECT_EQ(slider->caption, L"Volume");
    EXPECT_EQ(slider->pixelWidth, 200);
}
