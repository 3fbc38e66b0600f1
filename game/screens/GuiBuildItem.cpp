/*
 * Returns a build-list button to its default state for reuse.
 */
#include "game/screens/GuiBuildItem.h"

void GuiBuildItem::Reset()
{
    selectable = true;
    hasVariants = false;
    GuiItem::Reset();
}
