// Radio buttons from two template buttons: the looks and tool tips per state, the hidden
// templates, the group, the toggle handler, the place in the container's order; a missing template
// makes none.
#include "ScreenTest.h"

#include "base/gui/controls/Button.h"
#include "base/gui/controls/Picture.h"
#include "base/gui/layers/Layer.h"
#include "game/screens/GuiRadioButtons.h"

#include <algorithm>

namespace
{
// Gives each test a loaded layer with two pairs of template buttons, and records the senders that
// the toggle handler receives.
class GuiRadioButtonsTest : public ScreenTest
{
public:
    // Public because the test bodies are derived classes that take its address through this
    // class's name, which protected access would not allow.
    void Toggled(gui::Component* sender) { toggled.push_back(sender); }

protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        // The on and off templates of a pair sit at different x positions, 0.1 and 0.3, so a test
        // can tell which of them gave the radio button its place.
        WriteTable("menu/options.txt", "Type|Name|Parent|Texture|UVPosX|UVPosY|UVSizeX|UVSizeY\n"
                                       "Button|fast_on||on|0.1|0.1|0.1|0.05\n"
                                       "Button|fast_off||off|0.3|0.1|0.1|0.05\n"
                                       "Button|slow_on||on|0.1|0.2|0.1|0.05\n"
                                       "Button|slow_off||off|0.3|0.2|0.1|0.05\n");
        on = AddPicture("cast/menu/options/on.tga");
        off = AddPicture("cast/menu/options/off.tga");
        layer = std::make_unique<gui::Layer>(nullptr, L"options", gui::GuiTypeContainer);
        // Loads at once instead of deferred, because binding looks up the templates among the
        // layer's children.
        ASSERT_TRUE(layer->Init(false));
    }
    void TearDown() override
    {
        // The layer is destroyed before the base class tears down what it was built on.
        layer.reset();
        ScreenTest::TearDown();
    }

    std::wstring on;
    std::wstring off;
    std::unique_ptr<gui::Layer> layer;
    std::vector<gui::Component*> toggled;
};
} // namespace

TEST_F(GuiRadioButtonsTest, TemplatesGiveTheLooksAndStayHidden)
{
    auto group = std::make_shared<gui::RadiobuttonGroup>();
    gui::Radiobutton* fast = nullptr;
    gui::Radiobutton* slow = nullptr;
    ASSERT_TRUE(
        GuiBindRadioButtonWithSender(layer.get(), L"fast_on", L"fast_off", group, fast,
                                     NewCallback<MethodCallback1Param<GuiRadioButtonsTest, void, gui::Component*>>(
                                         this, &GuiRadioButtonsTest::Toggled)));
    // The false comes back as allowUncheck. The variant with a sender takes no such argument and
    // allows unchecking.
    ASSERT_TRUE(GuiBindRadioButton(layer.get(), L"slow_on", L"slow_off", group, false, slow, nullptr));

    EXPECT_EQ(fast->name, L"fast_on");
    EXPECT_EQ(fast->parent, layer.get());
    EXPECT_EQ(group->size(), 2u);
    EXPECT_TRUE(fast->allowUncheck);
    EXPECT_FALSE(slow->allowUncheck);
    // Two textures serve four states: the disabled looks reuse those of the enabled ones.
    EXPECT_EQ(TextureOf(fast->GetPicture(gui::Radiobutton::kStateUnchecked)), off);
    EXPECT_EQ(TextureOf(fast->GetPicture(gui::Radiobutton::kStateChecked)), on);
    EXPECT_EQ(TextureOf(fast->GetPicture(gui::Radiobutton::kStateDisabledUnchecked)), off);
    EXPECT_EQ(TextureOf(fast->GetPicture(gui::Radiobutton::kStateDisabledChecked)), on);
    // The radio button carries the same name as its on template, so the search also names the
    // button type to reach the template.
    const gui::Component* onTemplate = layer->FindChild(L"fast_on", gui::GuiTypeButton, false, false);
    EXPECT_FALSE(onTemplate->visible);
    EXPECT_EQ(fast->pixelX, onTemplate->pixelX);
    EXPECT_EQ(fast->pixelWidth, onTemplate->pixelWidth);

    // Fires the event directly, without a click. Exactly one entry must follow, with the radio
    // button itself as sender.
    fast->FireEvent(gui::GuiEventRadiobuttonToggled);
    EXPECT_EQ(toggled, std::vector<gui::Component*>{fast});

    // Starts as a non-null dummy that is never dereferenced, so the null afterwards shows that a
    // failed bind resets the output.
    gui::Radiobutton* missing = reinterpret_cast<gui::Radiobutton*>(1);
    EXPECT_FALSE(GuiBindRadioButtonWithSender(nullptr, L"fast_on", L"fast_off", group, missing, nullptr));
    EXPECT_EQ(missing, nullptr);
}

TEST_F(GuiRadioButtonsTest, ARadioButtonTakesItsTemplatesPlaceInFrontOfTheBackgroundBeforeThem)
{
    // Later rows end up nearer the front, so the expected order from the front is cover, the radio
    // button, its two templates, then back.
    WriteTable("menu/panel.txt", "Type|Name|Parent|Texture|UVPosX|UVPosY|UVSizeX|UVSizeY\n"
                                 "Picture|back||back|0|0|1|1\n"
                                 "Button|tab_on||on|0.1|0.1|0.1|0.05\n"
                                 "Button|tab_off||off|0.1|0.1|0.1|0.05\n"
                                 "Picture|cover||back|0|0|0.05|0.05\n");
    AddPicture("cast/menu/panel/back.tga");
    AddPicture("cast/menu/panel/on.tga");
    AddPicture("cast/menu/panel/off.tga");
    gui::Layer panel(nullptr, L"panel", gui::GuiTypeContainer);
    ASSERT_TRUE(panel.Init(false));
    gui::Radiobutton* tab = nullptr;
    ASSERT_TRUE(GuiBindRadioButton(&panel, L"tab_on", L"tab_off", std::make_shared<gui::RadiobuttonGroup>(), true, tab,
                                   nullptr));

    // Front first: the front child is offered input first and drawn last.
    const auto place = [&](const wchar_t* name, gui::GuiTypeId type)
    {
        // A null name stands for the radio button itself, which a search by name could confuse
        // with tab_on; the type is then ignored.
        const gui::Component* child = name ? panel.FindChild(name, type, false, false) : tab;
        const auto at = std::find(panel.children.begin(), panel.children.end(), child);
        return at == panel.children.end() ? -1 : static_cast<int>(at - panel.children.begin());
    };
    const int radio = place(nullptr, gui::GuiTypeButton);
    // An index of -1 means not found and would make the comparisons below meaningless.
    ASSERT_GE(radio, 0);
    // The search above stops at the first match, so a button entered twice in the list would go
    // unnoticed without this count.
    EXPECT_EQ(std::count(panel.children.begin(), panel.children.end(), tab), 1);
    EXPECT_LT(radio, place(L"back", gui::GuiTypePicture)) << "in front of the background laid out before it";
    EXPECT_LT(radio, place(L"tab_on", gui::GuiTypeButton));
    EXPECT_LT(radio, place(L"tab_off", gui::GuiTypeButton));
    EXPECT_GT(radio, place(L"cover", gui::GuiTypePicture)) << "behind what the layout put in front of its templates";
}
