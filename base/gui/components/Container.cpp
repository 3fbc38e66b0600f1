/*
 * Keeps the child list in order and passes state, lookups, layout, updates and drawing down the
 * component tree. The list runs front to back: lookups and hit tests start at its head, Draw
 * starts at its tail, and Update restores the sortKey order before walking it. Passes that must
 * survive deletions during the walk go through ForEachChild, which works on a guarded copy. The
 * plain loops walk the live list, so the calls they make must not add or remove children of this
 * container.
 */
#include "base/gui/components/Container.h"
#include "base/gui/components/GuiFactory.h"

#include "base/gui/components/Manager.h"
#include "base/gui/core/StdValues.h"
#include "base/utils/LogFormat.h"

#include <algorithm>

namespace gui
{
Container::Container(Container* parentContainer, GuiTypeId type) : Component(parentContainer, type)
{
    // The standard values are read without a null check, so they have to exist before the first
    // container is built.
    const StdValues* values = STDVALUES();
    blinkColor = values->blinkColor;
    blinkInterval = values->blinkInterval;
}

Container::~Container()
{
    DeleteChildren();
}

bool Container::HasChild(const Component* child) const
{
    return std::find(children.begin(), children.end(), child) != children.end();
}

void Container::RemoveChildEntries(const Component* child)
{
    // The pointer is compared and not dereferenced. A child listed twice loses both entries.
    std::erase(children, child);
}

bool Container::AddChild(Component* child, bool reparent, bool atFront)
{
    if (!child)
    {
        return false;
    }
    if (reparent)
    {
        // This also runs when the old parent is this container, so adding a child again moves it:
        // with A, B, C listed, adding C at the front gives C, A, B. Without reparent a listed
        // child stays where it is.
        if (child->parent)
        {
            child->parent->RemoveChildEntries(child);
        }
        child->parent = this;
        // The new parent must be set by now: the inherited colour comes from it.
        child->StoreRelRect(true);
        child->UpdateInheritedColor();
    }
    if (!HasChild(child))
    {
        children.insert(atFront ? children.begin() : children.end(), child);
    }
    return true;
}

void Container::BringChildToFront(Component* child)
{
    if (!child)
    {
        return;
    }
    if (HasChild(child))
    {
        // A child already listed just changes places; its geometry and colours stay as they are.
        // The place lasts only among equal sort keys: moved ahead of a sibling with key 5, a child
        // with key 0 is behind it again after the next Update.
        RemoveChildEntries(child);
        children.insert(children.begin(), child);
        return;
    }
    if (child->parent)
    {
        child->parent->RemoveChildEntries(child);
    }
    child->parent = this;
    child->StoreRelRect(true);
    child->UpdateInheritedColor();
    AddChild(child, true, true);
}

void Container::DeleteChildren()
{
    std::vector<Component*> list;
    // The list is emptied and all parent pointers are cleared before the first delete, so a
    // child's destructor finds no parent to report to and no half-deleted siblings in this list.
    // Children with ownedByParent false, such as pooled ones, are merely detached.
    list.swap(children);
    for (Component* child : list)
    {
        child->parent = nullptr;
    }
    for (Component* child : list)
    {
        if (child->ownedByParent)
        {
            delete child;
        }
    }
    // The emptied list keeps its storage for the children to come (a reused container).
    if (children.empty())
    {
        list.clear();
        children.swap(list);
    }
}

void Container::Unload()
{
    DeleteChildren();
    loaded = false;
}

void Container::ChildrenChanged()
{
    if (parent)
    {
        parent->ChildrenChanged();
    }
}

void Container::GetContentSize(std::int32_t margin, std::int32_t& width, std::int32_t& height)
{
    std::int32_t right = 0;
    std::int32_t bottom = 0;
    // Child positions are absolute pixels, hence the subtraction of the container's own at the
    // end. With pixelX 100, children ending at 180 and 250 and a margin of 10, the width is 10 +
    // 250 - 100 = 160. Invisible children count too.
    for (const Component* child : children)
    {
        right = std::max(right, child->pixelX + child->pixelWidth);
        bottom = std::max(bottom, child->pixelY + child->pixelHeight);
    }
    width = margin + right - pixelX;
    height = margin + bottom - pixelY;
}

void Container::SetEnabled(bool flag)
{
    Component::SetEnabled(flag);
    // The flag overwrites the children's own: enabling a container also enables a child that had
    // been disabled singly.
    ForEachChild([flag](Component* child) { child->SetEnabled(flag); });
}

Component* Container::FindChild(const std::wstring& childName, GuiTypeId type, bool createWhenMissing, bool warn)
{
    if (typeId == type && name == childName)
    {
        return this;
    }
    for (Component* child : children)
    {
        // Descendants are asked without creation, so a placeholder is made at most once, by the
        // container the caller asked, after the whole subtree has failed.
        if (Component* found = child->FindChild(childName, type, false, true))
        {
            return found;
        }
    }
    if (!createWhenMissing)
    {
        return nullptr;
    }
    if (warn)
    {
        LogConsoleFormat(LOGSOURCE(), L"GUI Warning: Container [#] could not get [#]", name, childName);
        childCreated = true;
    }
    // A placeholder keeps the screen running on a table that lacks the part; it has no name, so
    // asking again makes another.
    Component* created = GuiFactory::Create(type);
    if (created)
    {
        AddChild(created, true, true);
    }
    return created;
}

Component* Container::HitTest(std::int32_t x, std::int32_t y)
{
    for (Component* child : children)
    {
        // The container's own rectangle is not tested, so a nested plain container is hit only
        // where one of its children is. The answer is still the direct child, not the deeper one.
        if (child->HitTest(x, y))
        {
            return child;
        }
    }
    return nullptr;
}

void Container::CollectByType(std::vector<Component*>& list, GuiTypeId type)
{
    Component::CollectByType(list, type);
    for (Component* child : children)
    {
        child->CollectByType(list, type);
    }
}

void Container::GetScreenOverlap(std::int32_t& dx, std::int32_t& dy)
{
    for (Component* child : children)
    {
        child->GetScreenOverlap(dx, dy);
    }
}

void Container::KeepOnScreen(bool update)
{
    // The children alone decide the shift; without children both offsets stay 0.
    std::int32_t dx = 0;
    std::int32_t dy = 0;
    GetScreenOverlap(dx, dy);
    SetPixelPos(pixelX + dx, pixelY + dy, update);
}

void Container::UpdateLayout()
{
    Component::UpdateLayout();
    for (Component* child : children)
    {
        child->UpdateLayout();
    }
}

bool Container::Intersects(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom)
{
    return std::any_of(children.begin(), children.end(),
                       [&](Component* child) { return child->Intersects(left, top, right, bottom); });
}

void Container::UpdateInheritedColor()
{
    Component::UpdateInheritedColor();
    for (Component* child : children)
    {
        // A child that does not inherit ends the pass for its whole subtree.
        if (child->inheritsColor)
        {
            child->UpdateInheritedColor();
        }
    }
}

void Container::SetTextColors(const GuiColor& color, const GuiColor& shadowColor)
{
    // The container keeps no copy of these text settings, here or in the similar setters below, so
    // a child added later does not receive them from it.
    for (Component* child : children)
    {
        child->SetTextColors(color, shadowColor);
    }
}

void Container::SetHoverTextColor(const GuiColor& color)
{
    for (Component* child : children)
    {
        child->SetHoverTextColor(color);
    }
}

void Container::SetPressedTextColor(const GuiColor& color)
{
    for (Component* child : children)
    {
        child->SetPressedTextColor(color);
    }
}

void Container::SetFont(const std::wstring& fontName, std::int32_t size)
{
    for (Component* child : children)
    {
        child->SetFont(fontName, size);
    }
}

void Container::SetTextAlignment(const std::wstring& horizontal, const std::wstring& vertical,
                                 const std::wstring& clipping)
{
    for (Component* child : children)
    {
        child->SetTextAlignment(horizontal, vertical, clipping);
    }
}

void Container::SetAlphaSensitive(bool flag)
{
    for (Component* child : children)
    {
        child->SetAlphaSensitive(flag);
    }
}

void Container::ResetControllers()
{
    Component::ResetControllers();
    ForEachChild([](Component* child) { child->ResetControllers(); });
}

void Container::EndModalLoop()
{
    modalLoopRunning = false;
    ForEachChild([](Component* child) { child->EndModalLoop(); });
}

void Container::LoseFocus()
{
    Component::LoseFocus();
    ForEachChild([](Component* child) { child->LoseFocus(); });
}

void Container::Update()
{
    if (!visible)
    {
        return;
    }
    const auto descending = [](const Component* a, const Component* b) { return a->sortKey > b->sortKey; };
    // The check spares the sort in frames where the order already holds. The sort is stable so
    // that equal keys keep their front-to-back order: keys 0, 5, 0 become 5, 0, 0 with the two
    // zeros in their old sequence. It comes before the walk because ForEachChild copies the list.
    if (!std::is_sorted(children.begin(), children.end(), descending))
    {
        std::stable_sort(children.begin(), children.end(), descending);
    }
    // False means a child's update deleted this container, so no member may be touched after it.
    if (!ForEachChild([](Component* child) { child->Update(); }))
    {
        return;
    }
    UpdateControllers();
}

void Container::Draw()
{
    if (!visible)
    {
        return;
    }
    // Filled before the children are drawn, so it lies beneath them.
    if (drawsBackground)
    {
        GUIMANAGER()->FillRect(pixelX, pixelY, pixelWidth, pixelHeight, effectiveBackgroundColor);
    }
    // Back to front, so the front child ends on top. Drawing changes nothing in the tree.
    for (auto child = children.rbegin(); child != children.rend(); ++child)
    {
        (*child)->Draw();
    }
}
} // namespace gui
