// Radio buttons from two template buttons: the looks and tool tips per state, the hidden
// templates, the group, the toggle handler; a missing template makes none.
#include "ScreenTest.h"

#include "base/gui/controls/Button.h"
#include "base/gui/controls/Picture.h"
#include "base/gui/layers/Layer.h"
#include "game/screens/GuiRadioButtons.h"

namespace
{
class GuiRadioButtonsTest : public ScreenTest
{
public:
    void Toggled(gui::Component* sender) { toggled.push_back(sender); }

protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        WriteTable("menu/options.txt", "Type|Name|Parent|Texture|UVPosX|UVPosY|UVSizeX|UVSizeY\n"
                                       "Button|fast_on||on|0.1|0.1|0.1|0.05\n"
                                       "Button|fast_off||off|0.3|0.1|0.1|0.05\n"
                                       "Button|slow_on||on|0.1|0.2|0.1|0.05\n"
                                       "Button|slow_off||off|0.3|0.2|0.1|0.05\n");
        on = AddPicture("cast/menu/options/on.tga");
        off = AddPicture("cast/menu/options/off.tga");
        layer = std::make_unique<gui::Layer>(nullptr, L"options", gui::GuiTypeContainer);
        ASSERT_TRUE(layer->Init(false));
    }
    void TearDown() override
    {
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
    ASSERT_TRUE(GuiBindRadioButton(layer.get(), L"slow_on", L"slow_off", group, false, slow, nullptr));

    EXPECT_EQ(fast->name, L"fast_on");
    EXPECT_EQ(fast->parent, layer.get());
    EXPECT_EQ(group->size(), 2u);
    EXPECT_TRUE(fast->allowUncheck);
    EXPECT_FALSE(slow->allowUncheck);
    EXPECT_EQ(TextureOf(fast->GetPicture(gui::Radiobutton::kStateUnchecked)), off);
    EXPECT_EQ(TextureOf(fast->GetPicture(gui::Radiobutton::kStateChecked)), on);
    EXPECT_EQ(TextureOf(fast->GetPicture(gui::Radiobutton::kStateDisabledUnchecked)), off);
    EXPECT_EQ(TextureOf(fast->GetPicture(gui::Radiobutton::kStateDisabledChecked)), on);
    const gui::Component* onTemplate = layer->FindChild(L"fast_on", gui::GuiTypeButton, false, false);
    EXPECT_FALSE(onTemplate->visible);
    EXPECT_EQ(fast->pixelX, onTemplate->pixelX);
    EXPECT_EQ(fast->pixelWidth, onTemplate->pixelWidth);

    fast->FireEvent(gui::GuiEventRadiobuttonToggled);
    EXPECT_EQ(toggled, std::vector<gui::Component*>{fast});

    gui::Radiobutton* missing = reinterpret_cast<gui::Radiobutton*>(1);
    EXPECT_FALSE(GuiBindRadioButtonWithSender(nullptr, L"fast_on", L"fast_off", group, missing, nullptr));
    EXPECT_EQ(missing, nullptr);
}
