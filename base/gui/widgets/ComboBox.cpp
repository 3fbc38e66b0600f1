/*
 * Closes a drop-down list on a press elsewhere: PressedOutsideL decides whether the press counts
 * and Close hides the parts that have been filled in.
 */
#include "base/gui/widgets/ComboBox.h"

#include "base/gui/widgets/ScrollBar.h"
#include "base/gui/widgets/ScrollableContainer.h"

namespace gui
{
ComboBox::ComboBox() : ComboBox(nullptr) {}

ComboBox::ComboBox(Container* parentContainer) : Container(parentContainer, GuiTypeComboBox) {}

void ComboBox::PressedOutsideL()
{
    if (keepOpenA && keepOpenA->IsMouseOver())
    {
        return;
    }
    if (keepOpenB && keepOpenB->IsMouseOver())
    {
        return;
    }
    Close();
}

void ComboBox::Close()
{
    if (!list)
    {
        return;
    }
    list->SetVisible(false);
    if (hideWithList)
    {
        hideWithList->SetVisible(false);
    }
    // The bar is optional; resetting it here makes the next opening start at the first entry.
    if (list->verticalBar)
    {
        list->verticalBar->SetPosition(0.0f);
    }
}
} // namespace gui
