#pragma once
// The component with children: an ordered list whose front child gets input first and is drawn
// last. It passes geometry, colours, text settings, input and the per-frame update down the tree,
// finds and collects descendants, lays children out on a relative grid, and carries the show
// states hidden -> showing -> shown -> hiding -> hidden through which layers, windows and screens
// appear, optionally modal with a nested message loop. Every layer, window, button and screen is
// a container; the GUI manager is the root one.
#include "base/gui/components/Component.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace gui
{
class Container : public Component
{
public:
    Container(Container* parent, GuiTypeId typeId);
    // Deletes the children it owns.
    ~Container() override;

    void SetEnabled(bool flag) override;
    // Depth-first, front first. A missing child with createWhenMissing is reported ("GUI Warning:
    // Container [#] could not get [#]" when warn), and the GUI factory's placeholder of the kind
    // becomes an owned child and the answer (null for a kind the factory cannot make).
    Component* FindChild(const std::wstring& childName, GuiTypeId type, bool createWhenMissing, bool warn) override;
    // The direct child hit first (front to back), never the container itself.
    Component* HitTest(std::int32_t x, std::int32_t y) override;
    void CollectByType(std::vector<Component*>& list, GuiTypeId type) override;
    void GetScreenOverlap(std::int32_t& dx, std::int32_t& dy) override;
    void KeepOnScreen(bool update) override;
    void UpdateLayout() override;
    // Whether any child intersects (the container's own rectangle does not count).
    bool Intersects(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom) override;
    void UpdateInheritedColor() override;
    void SetTextColors(const GuiColor& color, const GuiColor& shadowColor) override;
    void SetHoverTextColor(const GuiColor& color) override;
    void SetPressedTextColor(const GuiColor& color) override;
    void SetFont(const std::wstring& fontName, std::int32_t size) override;
    void SetTextAlignment(const std::wstring& horizontal, const std::wstring& vertical,
                          const std::wstring& clipping) override;
    void SetAlphaSensitive(bool flag) override;
    void ResetControllers() override;
    void EndModalLoop() override;
    bool MouseMove(std::int32_t x, std::int32_t y, bool handled) override;
    bool MousePressL(std::int32_t x, std::int32_t y, bool handled) override;
    bool MouseReleaseL(std::int32_t x, std::int32_t y, bool handled) override;
    bool MouseDoubleClickL(std::int32_t x, std::int32_t y, bool handled) override;
    bool MousePressR(std::int32_t x, std::int32_t y, bool handled) override;
    bool MouseReleaseR(std::int32_t x, std::int32_t y, bool handled) override;
    bool MouseDoubleClickR(std::int32_t x, std::int32_t y, bool handled) override;
    bool MouseWheel(std::int32_t delta, bool handled) override;
    bool KeyPressChar(std::uint16_t character, bool handled) override;
    bool KeyPress(std::uint16_t key, bool handled) override;
    bool KeyRepeat(std::uint16_t key, bool handled) override;
    bool KeyRelease(std::uint16_t key, bool handled) override;
    void LoseFocus() override;
    // Nothing while invisible. Sorts the children (stable, descending sortKey), updates each of
    // a copy of the list (children added or removed meanwhile do not disturb the walk, deleted
    // ones are skipped), then its own controllers.
    void Update() override;
    // Nothing while invisible; the children from the back of the list to the front.
    void Draw() override;

    // The container's own virtual operations, in their slot order.
    virtual bool Reload() { return false; }
    virtual void Unload();
    // Code that adds or removes children calls it; it climbs to the root (scrollable containers
    // recompute their content size).
    virtual void ChildrenChanged();
    // The extent of the children from the container's left and top, plus the margin.
    virtual void GetContentSize(std::int32_t margin, std::int32_t& width, std::int32_t& height);
    virtual void Show();
    virtual void FinishShow();
    virtual void Hide();
    virtual void FinishHide();

    // Null: false. With reparent the child leaves its old parent's list and takes this one
    // (fractions stored, colours inherited); it enters the list once, at the front or the back.
    bool AddChild(Component* child, bool reparent, bool atFront);
    void BringChildToFront(Component* child);
    // Clears every child's parent, deletes those it owns, empties the list.
    void DeleteChildren();
    // Takes every entry of the child out of the list (the child keeps its parent pointer).
    void RemoveChildEntries(const Component* child);
    bool HasChild(const Component* child) const;

    // The grid: columns of relative widths (1/n for new columns, existing ones kept), cells
    // placed row by row from (gridLeft, gridTop). A count below 1 leaves no columns, like a grid
    // that was never set up.
    void SetNrColls(std::int32_t count);
    // Adds the child; places it in the next cell (keepSize: position only).
    void AddToGrid(Component* child, bool atFront, bool keepSize);
    void NextGridCell();
    float GetGridWidth() const;
    void ResetGrid();

    // Runs the manager's message and frame callbacks until the container ends the loop (Hide),
    // with the event system's blocking level at 3 meanwhile.
    void RunModalLoop();

    bool IsShowing() const { return showing; }
    bool IsShown() const { return shown; }
    bool IsHiding() const { return hiding; }
    bool IsHidden() const { return hidden; }

    GuiColor blinkColor;
    std::uint32_t blinkInterval = 0;
    // Front first: offered input first, drawn last.
    std::vector<Component*> children;
    bool loaded = false;
    bool showing = false;
    bool hiding = false;
    bool shown = false;
    bool hidden = true;
    bool modal = false;
    bool showOnTop = true;
    bool modalLoopRunning = false;
    float gridLeft = 0.0f;
    float gridTop = 0.0f;
    std::int32_t columnCount = 0;
    // Empty until SetNrColls.
    std::vector<float> columnWidths;
    float columnSpacing = 0.0f;
    float rowHeight = 0.1f;
    float rowSpacing = 0.0f;
    float gridX = 0.0f;
    float gridY = 0.0f;
    std::int32_t gridColumn = 0;
    bool childCreated = false;

protected:
    // Calls the function on each child of a copy of the list, skipping children deleted
    // meanwhile; false when the container itself was deleted (the caller returns at once).
    template <class Visit> bool ForEachChild(Visit&& visit);

private:
    // Moves the cell on; false (with the log line) when the grid has no columns. The column of
    // the cell taken is written to column.
    bool AdvanceGridCell(std::int32_t& column);
};

// One child of a walk over a copy of a child list, watched for its deletion.
struct ChildWalkEntry
{
    Component* child = nullptr;
    LifeGuard guard;
};

template <class Visit> bool Container::ForEachChild(Visit&& visit)
{
    const std::size_t count = children.size();
    if (count == 0)
    {
        return true;
    }
    // A few children are walked from a list on the stack: most containers allocate nothing here.
    constexpr std::size_t kWalkInPlace = 8;
    ChildWalkEntry inPlace[kWalkInPlace];
    std::unique_ptr<ChildWalkEntry[]> onHeap(count > kWalkInPlace ? new ChildWalkEntry[count] : nullptr);
    ChildWalkEntry* walk = onHeap ? onHeap.get() : inPlace;
    for (std::size_t i = 0; i < count; ++i)
    {
        walk[i].child = children[i];
        walk[i].guard.Watch(children[i]->lifeMark);
    }
    LifeGuard self(lifeMark);
    for (std::size_t i = 0; i < count; ++i)
    {
        if (walk[i].guard.Destroyed())
        {
            continue;
        }
        visit(walk[i].child);
        if (self.Destroyed())
        {
            return false;
        }
    }
    return true;
}
} // namespace gui
