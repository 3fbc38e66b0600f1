#include "game/screens/GuiAppContainer.h"

#include "base/utils/Singleton.h"
#include "game/screens/GuiFrontMenu.h"
#include "game/screens/GuiScreenRegistry.h"

GuiAppContainer::GuiAppContainer(gui::Container* parent, const std::wstring& name, gui::GuiTypeId typeId)
    : gui::Layer(parent, name, typeId)
{
}

GuiAppContainer::~GuiAppContainer()
{
    // The front menu's exclusive set holds plain pointers: a screen destroyed before the menu
    // must not be hidden through it later.
    if (SingletonExists<GuiFrontMenu>())
    {
        GUIFRONTMENU()->UnregisterExclusiveScreen(this);
    }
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
