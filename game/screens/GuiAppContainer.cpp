#include "game/screens/GuiAppContainer.h"

#include "game/screens/GuiScreenRegistry.h"

GuiAppContainer::GuiAppContainer(gui::Container* parent, const std::wstring& name, gui::GuiTypeId typeId)
    : gui::Layer(parent, name, typeId)
{
}

GuiAppContainer::~GuiAppContainer()
{
    UnregisterGuiScreen(this);
}

bool GuiAppContainer::Init(bool defer)
{
    const bool result = gui::Layer::Init(defer);
    RegisterGuiScreen(this);
    return result;
}

void GuiAppContainer::HideIfInitialized()
{
    if (loaded)
    {
        Hide();
    }
}
