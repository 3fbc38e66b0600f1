#pragma once
// The button of the item grids (build options, inventory, shop, customisation), standing for a
// catalogue object (object name and folder) and possibly a live game object (object id), whose
// values are read first. It carries what the grids show and compare of an item (icon, texts,
// price, attractiveness and its bar, build index) and its hover, press and fade-in animation.
// Pooled buttons are reused: Reset empties one, and Setup animates it again.
#include "base/gui/controls/AnimButton.h"

#include <cstdint>
#include <string>

namespace gui
{
class LifeBar;
} // namespace gui

class GuiItem : public gui::AnimButton
{
public:
    GuiItem();
    ~GuiItem() override = default;

    // Removes the controllers and the children (the owned ones are deleted; the button's picture,
    // item and background pointers are cleared with them), resets the animated-button flags and
    // re-applies the state, clears the parent pointer (the grid that held the item takes it out of
    // its list) and the owned-by-parent flag, and empties the item's fields; the attachment's
    // parent pointer is cleared and it is hidden. The bar, its background, the handlers and the
    // ready flag stay.
    virtual void Reset();
    // Reset without removing the controllers: what a pooled item that keeps its animation (and
    // the pictures it animates) takes before its next use.
    virtual void ClearForReuse();
    // The hover, press, fade-in and selection animation (times in GUI updates, scales 1 =
    // unchanged); nothing with a null linked component.
    virtual void Setup(gui::Component* linkedComponent, std::int32_t delaySteps, float hoverScale, float pressedScale,
                       std::int32_t resizeSteps, std::int32_t fadeSteps);
    // The catalogue entry's "unique"; false without one.
    virtual bool IsUnique() const;
    // The stage list under the "fit_in_showthemes" label followed by the description, or the
    // description alone when the catalogue entry has no "stagelist"; empty for an empty list.
    // Leaves the item's folder selected.
    virtual std::wstring GetStageText() const;
    // The language text of the object name in that folder (the item's folder); the folder
    // selected before is selected again.
    virtual std::wstring GetNameTextInFolder(const std::wstring& languageFolder) const;
    virtual std::wstring GetNameText() const;
    // 0 when owned; else the live object's resale value; else the shop catalogue's price.
    virtual std::int32_t GetPrice() const;
    virtual std::wstring GetPriceText() const;
    // The live object's BUILDINDEX, else the catalogue entry's "buildindex"; value 0 and false
    // when neither has one.
    virtual bool GetBuildIndex(std::uint32_t& value) const;
    // The live object's computed attractiveness (a staff member's completed skills; false for
    // one with fewer than two skills), else the catalogue entry's "attractiveness"; value 0 and
    // false without either.
    virtual bool GetAttractiveness(float& value) const;
    // The attractiveness as text; empty without one.
    virtual std::wstring GetAttractivenessText() const;
    // Five steps of attractiveness fill the bar; nothing without a bar.
    virtual void UpdateAttractivenessBar();
    // The bool of that name: the object's variable when the object exists, else the catalogue
    // entry's; false when it has none.
    virtual bool GetBoolByName(const char* keyName) const;
    virtual bool IsSelectable() const { return true; }
    virtual bool IsHighlighted() const { return false; }

    // Not owned by the item.
    gui::Component* overlay = nullptr;
    gui::Component* attachment = nullptr;
    gui::LifeBar* attractivenessBar = nullptr;
    // The bar's background picture, placed by the screen; the item itself never reads it.
    gui::Component* attractivenessBackground = nullptr;
    std::wstring iconPath;
    std::wstring alternativeIcon;
    std::wstring objectName;
    std::wstring folder;
    std::uint32_t objectId = 0;
    bool owned = false;
    // Filled by whoever fills the item; -1 after Reset.
    std::int32_t buildIndex = -1;
};

// The animation of the inventory and customisation grids' items: a fixed wait, the disabled
// colour following the enabled flag, and the item's marker (a GuiInventoryItem's or
// GuiCustomizeItem's) animated with its pictures. Nothing for a null item or linked component.
void GuiSetupItemAnimation(GuiItem* item, gui::Component* linkedComponent, float hoverScale, float pressedScale,
                           std::int32_t resizeSteps, std::int32_t fadeSteps);
// The rectangle controllers GuiSetupItemAnimation gives each of the item's pictures (held at the
// picture's rectangle as it is now while linked or at rest, scaled while pressed or hovered), for
// a picture the item shows after its animation was made. Nothing for a null item or picture.
void GuiSetupItemPictureAnimation(GuiItem* item, gui::Component* picture, float hoverScale, float pressedScale,
                                  std::int32_t resizeSteps);
