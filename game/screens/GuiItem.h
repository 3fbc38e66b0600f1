#pragma once
// The base of the item buttons of the screens' grids (build options, inventory, customisation):
// a button that stands for a data-store definition or a game object, with what the grids show
// and compare of it. Pooled buttons are reused: Reset makes one as good as new.
#include "base/gui/controls/AnimButton.h"

#include <cstdint>
#include <string>

class GuiItem : public gui::AnimButton
{
public:
    GuiItem() = default;

    // Forgets what the item stood for; the children, controllers and handlers stay.
    virtual void Reset();
    // The language text of the item's name (the current language folder).
    virtual std::wstring GetNameText() const;
    // The bool of that name: the object's variable when the object exists, else the definition's
    // parameter; false when neither has it.
    bool GetBoolProperty(const char* propertyName) const;

    std::wstring iconName;
    std::wstring definitionPath;
    std::wstring itemName;
    std::wstring folder;
    std::uint32_t objectId = 0;
    bool isDefault = false;
    bool selected = false;
    gui::Component* selectionPicture = nullptr;
};

// The controllers every item button of a grid has (the house style's button controllers so
// far; the grids' highlight and wait controllers join them with the item grids).
void GuiAddItemControllers(gui::Component* item);
