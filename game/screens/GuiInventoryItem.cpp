/*
 * Empties a pooled inventory button; ClearForReuse alone leaves its marker and indices standing.
 */
#include "game/screens/GuiInventoryItem.h"

void GuiInventoryItem::Reset()
{
    GuiItem::Reset();
    attachedMarker = nullptr;
    furTextureIndex = -1;
    textureIndex = -1;
}
