// Combo boxes: a press elsewhere closes the list (hiding its companion and scrolling it back to
// the top) unless the mouse is over one of the two parts that keep it open; a combo box without
// parts ignores it.
#include "GuiFixture.h"

#include "base/Application/EventData.h"
#include "base/gui/components/GuiFactory.h"
#include "base/gui/controls/Button.h"
#include "base/gui/controls/Picture.h"
#include "base/gui/widgets/ComboBox.h"
#include "base/gui/widgets/ScrollBar.h"
#include "base/gui/widgets/ScrollableContainer.h"
#include "base/gui/widgets/Slider.h"

#include <memory>

using namespace gui;

namespace
{
class ComboBoxTest : public GuiTest
{
protected:
    // A combo box with a face at (0, 0, 200, 30) whose list below it holds 300 pixels in 100 and is
    // scrolled half-way; a button at (300, 0) keeps it open, a picture goes with the list.
    void SetUp() override
    {
        GuiTest::SetUp();
        combo = new ComboBox(Gui());
        combo->SetPixelRect(0, 0, 200, 30, true);
        auto* face = new Picture(GuiTypePicture, combo);
        face->SetPixelRect(0, 0, 200, 30, true);
        list = new ScrollableContainer(Gui());
        list->SetPixelRect(0, 30, 200, 100, true);
        auto* bar = new ScrollBar(nullptr);
        bar->SetPixelRect(180, 30, 20, 100, true);
        auto* slider = new Slider(nullptr);
        slider->SetPixelRect(180, 30, 20, 100, true);
        auto* thumb = new Button(nullptr);
        thumb->SetPixelRect(180, 30, 20, 20, true);
        slider->SetThumb(thumb);
        bar->SetSlider(slider);
        list->SetVerticalScrollBar(bar);
        auto* item = new Picture(GuiTypePicture, list);
        item->SetPixelRect(0, 30, 180, 300, true);
        list->ChildrenChanged();
        list->SetScrollPosition(0.5f);
        keeper = new Button(Gui());
        keeper->SetPixelRect(300, 0, 40, 40, true);
        companion = new Picture(GuiTypePicture, Gui());
        companion->SetPixelRect(0, 130, 200, 10, true);
        combo->list = list;
        combo->hideWithList = companion;
        PlaceMouse(600, 500);
    }

    void PressAt(std::int32_t x, std::int32_t y)
    {
        MoveMouse(x, y);
        PressKey(kKeyMouseLeft);
        ReleaseKey(kKeyMouseLeft);
    }

    bool Open() const { return list->visible && companion->visible; }

    ComboBox* combo = nullptr;
    ScrollableContainer* list = nullptr;
    Button* keeper = nullptr;
    Picture* companion = nullptr;
};
} // namespace

TEST_F(ComboBoxTest, APressElsewhereClosesTheListUnlessAKeeperIsUnderTheMouse)
{
    ASSERT_FLOAT_EQ(list->GetScrollPosition(), 0.5f);
    PressAt(100, 10);
    EXPECT_TRUE(Open()) << "a press on the combo box itself";

    struct Case
    {
        bool keeperIsA;
        bool stayOpen;
    };
    for (const Case c : {Case{true, true}, Case{false, true}})
    {
        combo->keepOpenA = c.keeperIsA ? keeper : nullptr;
        combo->keepOpenB = c.keeperIsA ? nullptr : keeper;
        PressAt(310, 10);
        EXPECT_EQ(Open(), c.stayOpen) << (c.keeperIsA ? "A" : "B");
        EXPECT_FLOAT_EQ(list->GetScrollPosition(), 0.5f);
    }

    PressAt(500, 400);
    EXPECT_FALSE(list->visible);
    EXPECT_FALSE(companion->visible);
    EXPECT_FLOAT_EQ(list->GetScrollPosition(), 0.0f) << "closed back at the top";

    // Without a list Close does nothing, without a companion only the list goes.
    list->visible = true;
    combo->hideWithList = nullptr;
    companion->visible = true;
    combo->Close();
    EXPECT_FALSE(list->visible);
    EXPECT_TRUE(companion->visible);
}

TEST_F(ComboBoxTest, AFactoryComboBoxHasNoPartsAndIgnoresPressesElsewhere)
{
    std::unique_ptr<Component> made(GuiFactory::Create(GuiTypeComboBox));
    auto* bare = dynamic_cast<ComboBox*>(made.get());
    ASSERT_NE(bare, nullptr);
    EXPECT_EQ(bare->typeId, GuiTypeComboBox);
    EXPECT_EQ(bare->list, nullptr);
    EXPECT_EQ(bare->keepOpenA, nullptr);
    EXPECT_EQ(bare->hideWithList, nullptr);
    Gui()->AddChild(made.release(), true, true);
    combo->list = nullptr;
    PressAt(500, 400);
    EXPECT_TRUE(Open()) << "nothing to close";
}
