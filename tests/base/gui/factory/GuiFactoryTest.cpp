// The factory's placeholders for the controls, windows and message boxes: every kind gives a parentless, nameless,
// zero-sized component of its class, which FindChild with create adds to the container.
#include "GuiFixture.h"

#include "base/gui/components/GuiFactory.h"
#include "base/gui/controls/AnimButton.h"
#include "base/gui/controls/Animation.h"
#include "base/gui/controls/Radiobutton.h"
#include "base/gui/widgets/GuiMessageBox.h"
#include "base/gui/widgets/GuiWindow.h"
#include "base/gui/widgets/ScrollBar.h"
#include "base/gui/widgets/ScrollableContainer.h"
#include "base/gui/widgets/Slider.h"

#include <functional>
#include <memory>

using namespace gui;

namespace
{
using GuiFactoryTest = GuiTest;

// One row per kind: the id given to the factory, a name for failure messages and a test of the
// class. The class test is stored as a function because a type cannot be kept in an array.
struct FactoryCase
{
    GuiTypeId type;
    const char* name;
    std::function<bool(Component*)> isClass;
};

// Builds the class test for T. A dynamic_cast also accepts classes derived from T, so the tests
// compare typeId as well.
template <class T> std::function<bool(Component*)> Is()
{
    return [](Component* component) { return dynamic_cast<T*>(component) != nullptr; };
}
} // namespace

TEST_F(GuiFactoryTest, ControlsComeAsZeroSizedPlaceholdersOfTheirClass)
{
    const FactoryCase cases[] = {
        {GuiTypeAnimation, "Animation", Is<Animation>()},
        {GuiTypeAnimButton, "AnimButton", Is<AnimButton>()},
        {GuiTypeRadiobutton, "Radiobutton", Is<Radiobutton>()},
        {GuiTypeWindow, "GuiWindow", Is<GuiWindow>()},
        {GuiTypeMessageBox, "GuiMessageBox", Is<GuiMessageBox>()},
        {GuiTypeScrollBar, "ScrollBar", Is<ScrollBar>()},
        {GuiTypeScrollableContainer, "ScrollableContainer", Is<ScrollableContainer>()},
        {GuiTypeSlider, "Slider", Is<Slider>()},
    };
    for (const FactoryCase& c : cases)
    {
        // The factory's result has no parent yet, so the caller has to delete it; the unique_ptr
        // does so even when an ASSERT leaves the test early.
        std::unique_ptr<Component> made(GuiFactory::Create(c.type));
        ASSERT_NE(made, nullptr) << c.name;
        EXPECT_TRUE(c.isClass(made.get())) << c.name;
        EXPECT_EQ(made->typeId, c.type) << c.name;
        EXPECT_EQ(made->parent, nullptr) << c.name;
        EXPECT_EQ(made->pixelWidth, 0) << c.name;
        EXPECT_EQ(made->pixelHeight, 0) << c.name;

        // A new container for each kind, so childCreated and the children cannot stem from the
        // case before.
        Container screen(nullptr, GuiTypeContainer);
        Component* first = screen.FindChild(L"part", c.type, true, true);
        // The name "part" is used for the search but not given to the placeholder. The second call
        // therefore finds nothing and makes another one, and the two pointers differ.
        Component* second = screen.FindChild(L"part", c.type, true, true);
        ASSERT_NE(first, nullptr) << c.name;
        EXPECT_NE(first, second) << c.name << ": a nameless placeholder is not found again";
        EXPECT_TRUE(c.isClass(first)) << c.name;
        EXPECT_EQ(first->parent, &screen) << c.name;
        EXPECT_TRUE(screen.childCreated) << c.name;
    }

    // The remaining checks read fields of the derived classes, so each object is made once more
    // and cast. They show the resting state: no group, no frames, no layer name and nothing
    // loaded. Each is deleted by hand, as nothing else owns it.
    auto* radio = dynamic_cast<Radiobutton*>(GuiFactory::Create(GuiTypeRadiobutton));
    ASSERT_NE(radio, nullptr);
    EXPECT_EQ(radio->group, nullptr);
    EXPECT_FALSE(radio->allowUncheck);
    delete radio;
    auto* animation = dynamic_cast<Animation*>(GuiFactory::Create(GuiTypeAnimation));
    ASSERT_NE(animation, nullptr);
    EXPECT_EQ(animation->frameCount, 0);
    delete animation;
    auto* window = dynamic_cast<GuiWindow*>(GuiFactory::Create(GuiTypeWindow));
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->layerName.empty());
    EXPECT_FALSE(window->loaded);
    delete window;
}
