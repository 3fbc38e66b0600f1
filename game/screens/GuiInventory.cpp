#include "game/screens/GuiInventory.h"

void GuiInventory::ShowCategory(std::int32_t category)
{
    m_category = category;
    Show();
}

void GuiInventory::Show()
{
    // Open without a layout: the states only, nothing drawn.
    showing = false;
    shown = true;
    hiding = false;
    hidden = false;
}

void GuiInventory::Hide()
{
    showing = false;
    shown = false;
    hiding = false;
    hidden = true;
}

GuiInventory* GUIINVENTORY()
{
    return GuiInventory::Access();
}
