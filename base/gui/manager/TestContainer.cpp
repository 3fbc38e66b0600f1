#include "base/gui/manager/TestContainer.h"

#include "base/gui/controls/StandardButtonControllers.h"
#include "base/gui/controls/Text.h"

#include <vector>

namespace gui
{
TestContainer::TestContainer(Container* parent) : Container(parent, GuiTypeTestContainer) {}

void TestContainer::PressedL()
{
    Container::PressedL();
    Hide();
}

void TestContainer::PrepareTestLayout()
{
    std::vector<Component*> buttons;
    CollectByType(buttons, GuiTypeButton);
    for (Component* button : buttons)
    {
        AddStandardButtonControllers(button);
    }
    std::vector<Component*> texts;
    CollectByType(texts, GuiTypeText);
    for (Component* component : texts)
    {
        // SetText leaves an equal text alone and waits for the render thread only for a change.
        if (auto* text = dynamic_cast<Text*>(component))
        {
            text->SetText(text->name, true);
        }
    }
}
} // namespace gui
