#pragma once
// The button of one inventory entry: besides the item's fields it holds the marker that shows
// the entry is attached, and the entry's indices in the focused object's fur-texture and texture
// lists (-1 unless the entry stands for such a texture).
#include "game/screens/GuiItem.h"

#include <cstdint>

class GuiInventoryItem : public GuiItem
{
public:
    GuiInventoryItem() = default;
    ~GuiInventoryItem() override = default;

    // The item's reset, then no marker and both indices -1.
    void Reset() override;

    // Not owned by the item.
    gui::Component* attachedMarker = nullptr;
    std::int32_t furTextureIndex = -1;
    std::int32_t textureIndex = -1;
};
