#pragma once
// A container whose drop-down list closes when the player presses elsewhere, unless the press is
// on one of the two components that keep it open. The code that builds a combo box fills the
// parts; a combo box without them ignores presses elsewhere.
#include "base/gui/components/Container.h"

namespace gui
{
class ScrollableContainer;

class ComboBox : public Container
{
public:
    ComboBox();
    explicit ComboBox(Container* parentContainer);

    // Nothing while the mouse is over keepOpenA or keepOpenB; otherwise Close.
    void PressedOutsideL() override;

    // Hides the list and hideWithList and scrolls the list back to the top; nothing without a
    // list.
    void Close();

    ScrollableContainer* list = nullptr;
    Component* keepOpenA = nullptr;
    Component* keepOpenB = nullptr;
    Component* hideWithList = nullptr;
};
} // namespace gui
