#pragma once
// The button of the item grids (build options, inventory, customisation), standing for a
// catalogue object (object name and folder) and possibly a live game object (object id), with
// what the grids show and compare of it. So far the least of it: its fields, its name, price and
// attractiveness read from the catalogue entry, and their texts; pooling, animation and the
// attractiveness bar come with the item grids. Pooled buttons are reused: Reset makes one as
// good as new.
#include "base/gui/controls/AnimButton.h"

#include <cstdint>
#include <string>

class GuiItem : public gui::AnimButton
{
public:
    GuiItem() = default;

    // Empties the item for reuse; the children, controllers and handlers stay.
    virtual void Reset();
    // The language text of the item's name (the current language folder).
    virtual std::wstring GetNameText() const;
    // 0 when owned; else the catalogue entry's "price" (0 when absent).
    virtual std::int32_t GetPrice();
    virtual std::wstring GetPriceText();
    // The catalogue entry's "attractiveness" when it has one; value 0 and false otherwise.
    virtual bool GetAttractiveness(float& value);
    // The attractiveness as text; empty without one.
    virtual std::wstring GetAttractivenessText();
    // The bool of that name: the object's variable when the object exists, else the catalogue
    // entry's; false when neither has it.
    virtual bool GetBoolByName(const char* keyName) const;
    virtual bool IsSelectable() { return true; }
    virtual bool IsHighlighted() { return false; }

    gui::Component* overlay = nullptr;
    gui::Component* attachment = nullptr;
    std::wstring iconPath;
    std::wstring alternativeIcon;
    std::wstring objectName;
    std::wstring folder;
    std::uint32_t objectId = 0;
    bool owned = false;
    std::int32_t buildIndex = -1;
};

// The controllers every item button of a grid has (the house style's button controllers so
// far; the grids' highlight and wait controllers join them with the item grids).
void GuiAddItemControllers(gui::Component* item);
