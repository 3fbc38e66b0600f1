#pragma once
// A container with a background picture that is always drawn behind its other children, wherever
// the picture stands in the child list. It never fills its background colour.
#include "base/gui/components/Container.h"

namespace gui
{
class Box : public Container
{
public:
    Box();
    explicit Box(Container* parentContainer);

    // Nothing while invisible; the picture first, then the other children from the back of the
    // list to the front.
    void Draw() override;

    // Moves the picture into the box (fractions stored, colours inherited, at the back of the
    // children unless already one) and makes it the background, no longer draggable. Null is
    // ignored.
    void SetPicture(Component* background);

    Component* picture = nullptr;
};
} // namespace gui
