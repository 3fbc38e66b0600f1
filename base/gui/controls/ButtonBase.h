#pragma once
// The container behind every clickable element: one picture and one caption item per visual
// state, an optional background shared by all states, the cursors shown while hovering and
// pressing, and the shortcut keys. It draws and hit-tests only what belongs to the current state.
// Pictures, items and the background are ordinary children as well (the button owns them); one
// component may serve several states.
#include "base/gui/components/Container.h"
#include "base/gui/core/GuiCursors.h"

#include <cstdint>
#include <vector>

namespace gui
{
class ButtonBase : public Container
{
public:
    ButtonBase(Container* parentContainer, std::int32_t count, GuiTypeId type);
    // Leaves the manager's button registry.
    ~ButtonBase() override;

    // The background or the state's picture hit: the button; the state's item hit: the item;
    // nothing at all for the state: the plain rectangle.
    Component* HitTest(std::int32_t x, std::int32_t y) override;
    // Copied into every state picture and the background.
    void SetAlphaSensitive(bool flag) override;
    // The hover and press cursors.
    void MouseOver() override;
    void MouseDrag() override;
    // Background fill, background, the state's picture and item, then every other child.
    void Draw() override;

    // Null clears it.
    void SetBackground(Component* component);
    // The picture of every state; null clears them all.
    void SetPicture(Component* component);
    // Null for a state index out of range.
    Component* GetPicture(std::int32_t index) const;
    Component* GetItem(std::int32_t index) const;
    // The item of one state, centred (a text's alignment becomes exactly centre + middle).
    void SetItem(Component* component, std::int32_t index);
    // The button's rectangle becomes the measured caption of the current state.
    void FitToCaption();
    // Return (13) clicks the button while it has the focus.
    void AddReturnShortcut();
    bool IsShortcutKey(std::uint16_t key) const;

    std::int32_t hoverCursor = kCursorHover;
    std::int32_t pressCursor = kCursorPressing;
    Component* background = nullptr;
    std::vector<Component*> pictures;
    std::vector<Component*> items;
    std::int32_t state = 0;
    std::int32_t stateCount = 0;
    bool alphaSensitive = true;
    std::vector<std::uint16_t> shortcutKeys;

protected:
    // Leaves its old parent, becomes a child at the front (fractions stored, colours inherited).
    void Attach(Component* component);
    bool ValidState() const { return state >= 0 && state < stateCount; }
};

// Sets a cursor of the cursor system (forced).
void SetGuiCursor(std::int32_t cursor);
} // namespace gui
