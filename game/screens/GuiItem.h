#pragma once
// The button of the item grids, standing for a catalogue object (object name and folder) and
// possibly a live game object (object id). So far the least of it: its fields, its price and
// attractiveness read from the catalogue entry, and their texts; pooling, animation and the
// attractiveness bar come with the item grids.
#include "base/gui/controls/AnimButton.h"

#include <cstdint>
#include <string>

class GuiItem : public gui::AnimButton
{
public:
    GuiItem() = default;

    // Empties the item for reuse.
    virtual void Reset();
    // 0 when owned; else the catalogue entry's "price" (0 when absent).
    virtual std::int32_t GetPrice();
    virtual std::wstring GetPriceText();
    // The catalogue entry's "attractiveness" when it has one; value 0 and false otherwise.
    virtual bool GetAttractiveness(float& value);
    // The attractiveness as text; empty without one.
    virtual std::wstring GetAttractivenessText();
    virtual bool IsSelectable() { return true; }
    virtual bool IsHighlighted() { return false; }

    gui::Component* overlay = nullptr;
    gui::Component* attachment = nullptr;
    std::wstring iconPath;
    std::wstring alternativeIcon;
    std::wstring objectName;
    std::wstring folder;
    std::int32_t objectId = 0;
    bool owned = false;
    std::int32_t buildIndex = -1;
};
