#pragma once
// What the inventory and shop grids share: the cell pictures of their layouts kept as texture,
// texel size and place in a cell, the icon of an item button (an animation of numbered frames,
// else the item's icon, else the cell background) and its markers, all taken from the screens'
// pools, and the selection look of a button.
#include "base/gui/components/ComponentPool.h"
#include "base/gui/controls/Animation.h"
#include "base/gui/controls/Picture.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

class GuiItem;

namespace gui
{
class Container;
class GuiTexture;
} // namespace gui

// A part of the shop's or the inventory's layout by name and type, without creating or warning
// (the screens log what they miss themselves).
gui::Component* GuiFindLayoutPart(gui::Container* layer, const wchar_t* name, gui::GuiTypeId type);
template <class T> T* GuiFindItemPart(gui::Container* layer, const wchar_t* name, gui::GuiTypeId type)
{
    return dynamic_cast<T*>(GuiFindLayoutPart(layer, name, type));
}

struct GuiCellPicture
{
    gui::GuiTexture* texture = nullptr;
    float u = 1.0f;
    float v = 1.0f;
    // x, y, width, height relative to the cell.
    std::array<float, 4> rect{0.0f, 0.0f, 1.0f, 1.0f};
};

// The picture's texture and texel size, and its rectangle inside the cell's pixel rectangle.
GuiCellPicture GuiTakeCellPicture(const gui::Picture& picture, const gui::Component& cell);
// The block counts of a template cell: its vector size; a single picture counts as one cell.
void GuiCellBlockCounts(const gui::Component& cell, std::int32_t& columns, std::int32_t& rows);
// Deletes the templates baseName_x_y of the block that are still there.
void GuiDeleteCellTemplates(gui::Container* layer, const std::wstring& baseName, std::int32_t columns,
                            std::int32_t rows);

// The item's icon from the icon folder (ending in "\menu\icon\") and the item's alternative icon:
// the numbered frames of its object name there as an animation over the cell background, else
// the "icon" icon of its name and folder, else the cell background. Answers the animation (null
// for a still icon); the background takes the item's rectangle, the animation the whole item.
gui::Animation* GuiPutItemIcon(GuiItem& item, gui::ComponentPool<gui::Picture>& pictures,
                               gui::ComponentPool<gui::Animation>& animations, const GuiCellPicture& cell,
                               const std::wstring& iconFolder);
// A pooled picture of the template, child of the item at the template's place.
gui::Picture* GuiPutCellMarker(GuiItem& item, gui::ComponentPool<gui::Picture>& pictures, const GuiCellPicture& marker,
                               bool visible);
// Whether an animated icon plays while the button rests (selected) or only under the mouse, with
// the selection marker (the overlay) shown or hidden; nothing for null.
void GuiSetItemMarked(GuiItem* item, bool marked);
// The pooled pictures of the last fill leave the item (their controllers with them).
void GuiDetachItemChildren(GuiItem& item);

// Every pooled button, picture and animation goes back to its pool for the next fill, each button
// without the pictures of the last one.
template <class Item>
void GuiRewindItemPools(gui::ComponentPool<Item>& items, gui::ComponentPool<gui::Picture>& pictures,
                        gui::ComponentPool<gui::Animation>& animations)
{
    items.Rewind();
    pictures.Rewind();
    animations.Rewind();
    items.ForEach([](Item& item) { GuiDetachItemChildren(item); });
}

// The shown button the sender is; nullptr for any other component.
template <class Item> Item* GuiFindShownItem(const std::vector<Item*>& shown, gui::Component* sender)
{
    auto* item = dynamic_cast<Item*>(sender);
    return item && std::find(shown.begin(), shown.end(), item) != shown.end() ? item : nullptr;
}
