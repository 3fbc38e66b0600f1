#include "base/gui/controls/Box.h"

namespace gui
{
Box::Box() : Box(nullptr) {}

Box::Box(Container* parentContainer) : Container(parentContainer, GuiTypeBox) {}

void Box::SetPicture(Component* background)
{
    if (!background)
    {
        return;
    }
    AddChild(background, true, false);
    picture = background;
    background->movable = false;
}

void Box::Draw()
{
    if (!visible)
    {
        return;
    }
    // The picture may have left the box (or been deleted with its new parent) since it was set.
    const bool ownsPicture = picture && HasChild(picture);
    if (ownsPicture)
    {
        picture->Draw();
    }
    for (auto child = children.rbegin(); child != children.rend(); ++child)
    {
        if (*child != picture)
        {
            (*child)->Draw();
        }
    }
}
} // namespace gui
