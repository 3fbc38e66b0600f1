/*
 * Holds the behaviour shared by GUI elements: their place under a parent, their colours, raising,
 * and the conversion of pixels to fractions of a container. A component keeps its own colours
 * apart from the effective ones, which are worked out from the parent's effective colours. Parent
 * and child refer to each other, so SetParent has to keep the pointer here and the container's
 * child entries in step. Raising also depends on the manager's foreground list, which can hold
 * everything but its first entry back.
 */
#include "base/gui/components/Component.h"

#include "base/gui/components/Container.h"
#include "base/gui/components/Manager.h"
#include "base/gui/components/ToolTip.h"
#include "base/gui/core/GuiApplication.h"

namespace gui
{
Component::Component(Container* parentContainer, GuiTypeId type) : typeId(type)
{
    // The screen size is only a starting value; with a parent, its rectangle replaces it below.
    if (const IGuiApplication* application = GetGuiApplication())
    {
        pixelWidth = application->GetScreenWidth();
        pixelHeight = application->GetScreenHeight();
    }
    if (parentContainer)
    {
        parent = parentContainer;
        // Prevents a second entry if the container already lists this component.
        if (!parentContainer->HasChild(this))
        {
            parentContainer->children.push_back(this);
        }
        pixelX = parentContainer->pixelX;
        pixelY = parentContainer->pixelY;
        pixelWidth = parentContainer->pixelWidth;
        pixelHeight = parentContainer->pixelHeight;
    }
}

const std::wstring& Component::GetText() const
{
    // Static, so the returned reference stays valid after the call.
    static const std::wstring empty;
    return empty;
}

void Component::SetToolTip(const std::wstring& text)
{
    toolTip = text;
    hasToolTip = !text.empty();
}

void Component::ShowToolTip(std::int32_t x, std::int32_t y)
{
    if (hasToolTip)
    {
        TOOLTIP()->Show(this, toolTip, x, y);
    }
}

Component* Component::FindChild(const std::wstring& childName, GuiTypeId type, bool, bool)
{
    // Answers for itself alone: both type and name must match, and the two unnamed flags have no
    // effect here.
    return typeId == type && name == childName ? this : nullptr;
}

void Component::CollectByType(std::vector<Component*>& list, GuiTypeId type)
{
    if (typeId == type)
    {
        list.push_back(this);
    }
}

void Component::UpdateInheritedColor()
{
    // Reads the parent's effective colours, so the parent has to be updated before its children.
    // Starting from the own colours each time means repeated calls do not darken or brighten
    // further. This method does not pass the result on to children.
    if (parent)
    {
        effectiveColor = MultipliedColor(ownColor, parent->effectiveColor);
        effectiveAddColor = AddedColor(ownAddColor, parent->effectiveAddColor);
        effectiveBackgroundColor = inheritsBackgroundColor
                                       ? MultipliedColor(ownBackgroundColor, parent->effectiveBackgroundColor)
                                       : ownBackgroundColor;
    }
    else
    {
        effectiveColor = ownColor;
        effectiveAddColor = ownAddColor;
        effectiveBackgroundColor = ownBackgroundColor;
    }
}

// This and the empty setters below let callers set text properties on a component without checking
// whether it has any use for them.
void Component::SetTextColors(const GuiColor&, const GuiColor&) {}

void Component::SetHoverTextColor(const GuiColor&) {}

void Component::SetPressedTextColor(const GuiColor&) {}

void Component::SetFont(const std::wstring&, std::int32_t) {}

void Component::SetTextAlignment(const std::wstring&, const std::wstring&, const std::wstring&) {}

void Component::SetAlphaSensitive(bool) {}

bool Component::MatchesLinked() const
{
    // Without a linked component there is no match, whatever the name.
    return linked && name == linked->name;
}

void Component::Update()
{
    UpdateControllers();
}

void Component::SetParent(Container* newParent, bool removeFromOld, bool addToNew, bool storeFractions,
                          bool updateColors)
{
    // The old parent is reached through the pointer, so its entries have to go before the pointer
    // changes. With removeFromOld false they stay, and the caller has to deal with them.
    if (parent && removeFromOld)
    {
        parent->RemoveChildEntries(this);
    }
    parent = newParent;
    if (newParent && addToNew)
    {
        newParent->AddChild(this, false, true);
    }
    if (storeFractions)
    {
        StoreRelRect(true);
    }
    // Comes after the parent change, because the colours are combined with those of the new
    // parent; with none, the own colours apply.
    if (updateColors)
    {
        UpdateInheritedColor();
    }
}

void Component::SetColor(float r, float g, float b, float a, bool update)
{
    ownColor = ClampedColor({r, g, b, a});
    // With update false the effective colour stays as it was until UpdateInheritedColor next runs.
    if (update)
    {
        UpdateInheritedColor();
    }
}

void Component::SetColors(const GuiColor& color, const GuiColor& addColor, const GuiColor& backgroundColor)
{
    ownColor = ClampedColor(color);
    ownAddColor = ClampedColor(addColor);
    ownBackgroundColor = ClampedColor(backgroundColor);
    UpdateInheritedColor();
}

void Component::BringToFront()
{
    if (!raisable || !visible || !enabled)
    {
        return;
    }
    Manager* manager = GUIMANAGER();
    // While the foreground list has entries, only its first one may be raised; a press on any
    // other component leaves the order alone.
    if (!manager->foregroundList.empty() && manager->foregroundList.front() != this)
    {
        return;
    }
    if (parent)
    {
        parent->BringChildToFront(this);
    }
    else if (manager != this)
    {
        manager->BringChildToFront(this);
    }
}

bool Component::IsForemost() const
{
    const Manager* manager = GUIMANAGER();
    return !manager->foregroundList.empty() && manager->foregroundList.front() == this;
}

bool Component::GetVectorIndex(std::int32_t& x, std::int32_t& y) const
{
    // A negative value in either field means there is no index, and x and y are then left
    // unwritten; 0 is a valid index.
    if (vectorSizeX < 0 || vectorSizeY < 0)
    {
        return false;
    }
    x = vectorSizeX;
    y = vectorSizeY;
    return true;
}

void PixelToRelative(std::int32_t x, std::int32_t y, const Container& container, float& fx, float& fy)
{
    // A container without area leaves both outputs as they were, so callers should set them
    // beforehand.
    if (container.pixelWidth == 0 || container.pixelHeight == 0)
    {
        return;
    }
    // With a container at x 100 and 400 wide, pixel 300 gives (300 - 100) / 400 = 0.5. Points
    // outside the container give values below 0 or above 1.
    fx = static_cast<float>(x - container.pixelX) / static_cast<float>(container.pixelWidth);
    fy = static_cast<float>(y - container.pixelY) / static_cast<float>(container.pixelHeight);
}

float PixelXToRelative(std::int32_t x, const Container& container)
{
    // Returns 0 for a container without width, where the two-value form leaves its outputs alone.
    if (container.pixelWidth == 0)
    {
        return 0.0f;
    }
    return static_cast<float>(x - container.pixelX) / static_cast<float>(container.pixelWidth);
}

void PixelSizeToRelative(const Container& container, float& fw, float& fh, std::int32_t width, std::int32_t height)
{
    if (container.pixelWidth == 0 || container.pixelHeight == 0)
    {
        return;
    }
    // A size does not depend on the container's position, so no origin is subtracted: 100 pixels
    // in a width of 400 give 0.25.
    fw = static_cast<float>(width) / static_cast<float>(container.pixelWidth);
    fh = static_cast<float>(height) / static_cast<float>(container.pixelHeight);
}
} // namespace gui
