#include "game/screens/GuiRadarMap.h"

GuiRadarMap* GUIRADARMAP()
{
    return GuiRadarMap::Access();
}

bool GuiRadarMap::OnInit()
{
    for (gui::Component* child : children)
    {
        child->acceptsClicks = false;
    }
    return true;
}

// The layer's show runs through OnShow: a body without the container's show would leave the
// frame hidden whatever shows it.
void GuiRadarMap::OnShow()
{
    gui::Container::Show();
}

void GuiRadarMap::OnHide()
{
    gui::Container::Hide();
}
