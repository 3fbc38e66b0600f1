/*
 * Draws and hit-tests a button by using the state as index into two parallel lists, pictures and
 * items, each stateCount long. The setters make a component a child first and then store its
 * pointer in the lists, so one component is reachable both ways. Draw and HitTest therefore check
 * ValidState before indexing, and Draw filters the children so that components of other states
 * stay hidden.
 */
#include "base/gui/controls/ButtonBase.h"

#include "base/Application/ApplicationHooks.h"
#include "base/gui/components/Manager.h"
#include "base/gui/controls/Text.h"
#include "base/gui/core/RenderThreadWait.h"
#include "base/gui/core/StdValues.h"

#include <algorithm>

namespace gui
{
void SetGuiCursor(std::int32_t cursor)
{
    SetCursorShape(cursor, true);
}

// A negative count becomes zero: both lists are empty, no state is valid, and the button is
// neither drawn nor hit.
ButtonBase::ButtonBase(Container* parentContainer, std::int32_t count, GuiTypeId type)
    : Container(parentContainer, type), pictures(static_cast<std::size_t>(std::max(count, 0)), nullptr),
      items(static_cast<std::size_t>(std::max(count, 0)), nullptr), stateCount(std::max(count, 0))
{
}

ButtonBase::~ButtonBase()
{
    // The manager may not exist when a button is destroyed, so it is only looked up here, not
    // created.
    if (Manager* manager = ExistingGuiManager())
    {
        manager->UnregisterButton(this);
    }
}

Component* ButtonBase::HitTest(std::int32_t x, std::int32_t y)
{
    if (!ValidState())
    {
        return nullptr;
    }
    // The order decides who gets the mouse: where the background or the picture is hit, the button
    // answers and an item above it is not asked.
    if (background && background->HitTest(x, y))
    {
        return this;
    }
    Component* picture = pictures[static_cast<std::size_t>(state)];
    Component* item = items[static_cast<std::size_t>(state)];
    if (picture && picture->HitTest(x, y))
    {
        return this;
    }
    if (item)
    {
        if (Component* hit = item->HitTest(x, y))
        {
            return hit;
        }
    }
    // The plain rectangle counts only when the state has nothing to aim at. If there is artwork
    // and it was missed, for example on a transparent texel, the button is missed too.
    if (!picture && !item && !background)
    {
        return Component::HitTest(x, y);
    }
    return nullptr;
}

void ButtonBase::SetAlphaSensitive(bool flag)
{
    if (flag == alphaSensitive)
    {
        return;
    }
    // Kept as well as passed on, because SetPicture and SetBackground hand the stored flag to
    // components that arrive later.
    alphaSensitive = flag;
    for (Component* picture : pictures)
    {
        if (picture)
        {
            picture->SetAlphaSensitive(flag);
        }
    }
    if (background)
    {
        background->SetAlphaSensitive(flag);
    }
}

void ButtonBase::MouseOver()
{
    SetGuiCursor(hoverCursor);
    PostEvent(GuiEventMouseOver);
}

void ButtonBase::MouseDrag()
{
    // Dragging off the button leaves the cursor alone, but the drag event is posted either way.
    if (mouseOver)
    {
        SetGuiCursor(pressCursor);
    }
    PostEvent(GuiEventMouseDrag);
}

void ButtonBase::Draw()
{
    if (!visible || !ValidState())
    {
        return;
    }
    if (drawsBackground)
    {
        GUIMANAGER()->FillRect(pixelX, pixelY, pixelWidth, pixelHeight, effectiveBackgroundColor);
    }
    if (background)
    {
        background->Draw();
    }
    if (Component* picture = pictures[static_cast<std::size_t>(state)])
    {
        picture->Draw();
    }
    if (Component* item = items[static_cast<std::size_t>(state)])
    {
        item->Draw();
    }
    // Walks from the back of the list to the front, so the front child ends up on top.
    for (auto child = children.rbegin(); child != children.rend(); ++child)
    {
        Component* other = *child;
        const bool ofAState = std::find(pictures.begin(), pictures.end(), other) != pictures.end() ||
                              std::find(items.begin(), items.end(), other) != items.end();
        if (other != background && !ofAState)
        {
            other->Draw();
        }
    }
}

void ButtonBase::Attach(Component* component)
{
    AddChild(component, true, true);
}

void ButtonBase::SetBackground(Component* component)
{
    background = component;
    if (component)
    {
        Attach(component);
        component->SetAlphaSensitive(alphaSensitive);
    }
}

void ButtonBase::SetPicture(Component* component)
{
    if (component)
    {
        Attach(component);
        component->SetAlphaSensitive(alphaSensitive);
    }
    // Every slot gets the same pointer, so a change to the component shows in all states.
    std::fill(pictures.begin(), pictures.end(), component);
}

Component* ButtonBase::GetPicture(std::int32_t index) const
{
    return index >= 0 && index < stateCount ? pictures[static_cast<std::size_t>(index)] : nullptr;
}

Component* ButtonBase::GetItem(std::int32_t index) const
{
    return index >= 0 && index < stateCount ? items[static_cast<std::size_t>(index)] : nullptr;
}

void ButtonBase::SetItem(Component* component, std::int32_t index)
{
    if (!component || index < 0 || index >= stateCount)
    {
        return;
    }
    AddChild(component, true, true);
    if (auto* text = dynamic_cast<Text*>(component))
    {
        // SetAlignmentFlags waits for the render thread when the flags change.
        text->SetAlignmentFlags(kAlignCenter | kAlignMiddle);
    }
    items[static_cast<std::size_t>(index)] = component;
}

void ButtonBase::FitToCaption()
{
    WaitForGuiRenderThread();
    auto* text = dynamic_cast<Text*>(GetItem(state));
    if (!text)
    {
        return;
    }
    GuiTextRect measured;
    text->MeasureText(&measured);
    SetPixelRect(measured.left, measured.top, measured.right - measured.left, measured.bottom - measured.top, false);
    // The fractions are stored after the pixel rectangle is set, so they describe the new size: a
    // caption measured from 10 to 70 gives a width of 60.
    StoreRelRect(true);
}

void ButtonBase::AddReturnShortcut()
{
    constexpr std::uint16_t kReturn = 13;
    // The key goes into both lists: the shortcut entry is what makes Button::KeyReleaseNavigate
    // ask for focus before it clicks.
    AddHotKey(kReturn);
    shortcutKeys.push_back(kReturn);
}

bool ButtonBase::IsShortcutKey(std::uint16_t key) const
{
    return std::find(shortcutKeys.begin(), shortcutKeys.end(), key) != shortcutKeys.end();
}
} // namespace gui
