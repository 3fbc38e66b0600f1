/*
 * Shows children through the container's rectangle and shifts them by the positions of up to two
 * scroll bars. ChildrenChanged measures the items, sets the content size and so enables or
 * disables the bars. When the vertical bar moves, its notice calls UpdateScrollOffset, which turns
 * the positions from 0 to 1 into pixel offsets and places the items again. The bars are children
 * too, but IsItem keeps them out of measuring, shifting and clipped drawing. Call ChildrenChanged
 * after changing the items, since nothing else here measures them.
 */
#include "base/gui/widgets/ScrollableContainer.h"

#include "base/Application/EventSystem.h"
#include "base/gui/components/Manager.h"
#include "base/gui/controls/Picture.h"
#include "base/gui/drawing/GuiRenderer.h"
#include "base/gui/widgets/ScrollBar.h"
#include "base/gui/widgets/Slider.h"

#include <algorithm>
#include <cmath>

namespace gui
{
namespace
{
float BarPosition(const ScrollBar* bar)
{
    return bar ? bar->GetPosition() : 0.0f;
}

// The pixel offset of a bar's position over the part of the content beyond the view. Rounded to
// the nearest pixel: a position stored from a pixel offset (offset / extent) comes back a hair
// below it in single precision, and truncating would lose a pixel at every recount.
std::int32_t OffsetOf(const ScrollBar* bar, std::int32_t content, std::int32_t view)
{
    // Content of 500 in a view of 200 leaves 300 pixels to scroll, so position 0.5 gives 150.
    // Content that fits gives 0 whatever the bar says.
    if (!bar || content <= view)
    {
        return 0;
    }
    return static_cast<std::int32_t>(std::lround(static_cast<float>(content - view) * BarPosition(bar)));
}

void SetBarPosition(ScrollBar* bar, float position)
{
    if (bar)
    {
        // Not a number is tested first, as the comparisons in std::clamp would let it through.
        bar->SetPosition(std::isnan(position) ? 0.0f : std::clamp(position, 0.0f, 1.0f));
    }
}
} // namespace

ScrollableContainer::ScrollableContainer(Container* parentContainer, GuiTypeId type) : Container(parentContainer, type)
{
}

// Children that are not movable are left out as the bars are: they are not measured, shifted or
// drawn here. DeleteItems does not use this test and deletes such children too when the container
// owns them.
bool ScrollableContainer::IsItem(const Component* child) const
{
    return child->movable && child != horizontalBar && child != verticalBar;
}

Component* ScrollableContainer::HitTest(std::int32_t x, std::int32_t y)
{
    if (!visible)
    {
        return nullptr;
    }
    // The bars are asked before the rectangle test, so a bar placed outside the container's
    // rectangle can still be hit.
    if (horizontalBar)
    {
        if (Component* hit = horizontalBar->HitTest(x, y))
        {
            return hit;
        }
    }
    if (verticalBar)
    {
        if (Component* hit = verticalBar->HitTest(x, y))
        {
            return hit;
        }
    }
    if (x < pixelX || x > pixelX + pixelWidth || y < pixelY || y > pixelY + pixelHeight)
    {
        return nullptr;
    }
    // With this flag and a visible bar, the container itself answers for its whole rectangle and
    // the items under the point are not asked.
    if (barAreaHits && ((verticalBar && verticalBar->visible) || (horizontalBar && horizontalBar->visible)))
    {
        return this;
    }
    return Container::HitTest(x, y);
}

void ScrollableContainer::GetScreenOverlap(std::int32_t& dx, std::int32_t& dy)
{
    // Only the container's own rectangle counts, as scrolled items may lie far outside it.
    AddRectScreenOverlap(*this, dx, dy);
}

void ScrollableContainer::UpdateLayout()
{
    Container::UpdateLayout();
    // Runs after the base layout because the offsets depend on the pixel rectangle, which that
    // call may change.
    UpdateScrollOffset();
}

bool ScrollableContainer::MouseWheel(std::int32_t delta, bool handled)
{
    if (!enabled || !visible || handled)
    {
        return false;
    }
    const EventSystem* events = EVENTSYSTEM();
    if (!HitTest(events->GetMouseX(), events->GetMouseY()))
    {
        return false;
    }
    // A notch moves by one step, without the multiplier of the bar's own wheel handling. It counts
    // as taken even when there is no vertical bar.
    if (verticalBar)
    {
        verticalBar->MoveBy(delta > 0 ? -verticalBar->step : verticalBar->step);
    }
    return true;
}

void ScrollableContainer::Draw()
{
    if (!visible)
    {
        return;
    }
    const Manager* manager = GUIMANAGER();
    const std::int32_t left = std::max(pixelX, 0);
    const std::int32_t top = std::max(pixelY, 0);
    std::int32_t width = pixelWidth;
    std::int32_t height = pixelHeight;
    if (left + width > manager->screenWidth)
    {
        width = manager->screenWidth - left;
    }
    if (top + height > manager->screenHeight)
    {
        height = manager->screenHeight - top;
    }
    IGuiRenderer* renderer = GetGuiRenderer();
    const bool clip = clipChildren && renderer && width > 0 && height > 0;
    if (clip)
    {
        renderer->SetViewport(left, top, width, height);
    }
    // Drawn from the last child to the first, so earlier children lie on top; items that do not
    // touch the view are skipped.
    for (auto child = children.rbegin(); child != children.rend(); ++child)
    {
        if (IsItem(*child) && (*child)->Intersects(left, top, left + width, top + height))
        {
            (*child)->Draw();
        }
    }
    if (clip)
    {
        renderer->RestoreViewport();
    }
    // Drawn after the viewport is restored, so the bars are not clipped and lie over the items.
    if (horizontalBar)
    {
        horizontalBar->Draw();
    }
    if (verticalBar)
    {
        verticalBar->Draw();
    }
}

// Measures from the container's corner to the furthest item edges, so the items must stand at
// their unscrolled places. With the container at x 100 and the rightmost edge at 450 the width is
// 350. Without items it is -100, which SetContentWidth raises to the view's width.
void ScrollableContainer::GetContentSize(std::int32_t, std::int32_t& width, std::int32_t& height)
{
    std::int32_t right = 0;
    std::int32_t bottom = 0;
    for (const Component* child : children)
    {
        if (IsItem(child))
        {
            right = std::max(right, child->pixelX + child->pixelWidth);
            bottom = std::max(bottom, child->pixelY + child->pixelHeight);
        }
    }
    width = right - pixelX;
    height = bottom - pixelY;
}

void ScrollableContainer::ChildrenChanged()
{
    for (Component* child : children)
    {
        if (IsItem(child))
        {
            // Puts the items back at their unscrolled places, as pixelX and pixelY carry no offset
            // here; measured while shifted, the content would come out too small.
            child->ApplyRelPos(false);
        }
    }
    std::int32_t width = 0;
    std::int32_t height = 0;
    GetContentSize(0, width, height);
    SetContentWidth(width);
    SetContentHeight(height);

    // The content grew or shrank under the view: the same pixels stay in view where they still can.
    const std::int32_t oldOffsetX = scrollOffsetX;
    // Both offsets are saved now because UpdateScrollOffset overwrites them from the old positions
    // and the new content size.
    const std::int32_t oldOffsetY = scrollOffsetY;
    LifeGuard self(lifeMark);
    UpdateScrollOffset();
    if (oldOffsetX != 0 && contentWidth > pixelWidth)
    {
        SetBarPosition(horizontalBar, static_cast<float>(oldOffsetX) / static_cast<float>(contentWidth - pixelWidth));
    }
    if (self.Destroyed())
    {
        return;
    }
    // At offset 150 in a view of 200, content growing from 500 to 800 needs position 150 / 600 =
    // 0.25; the old 0.5 would jump to offset 300. The content height is set earlier because that
    // enables the bar, and a disabled bar ignores SetPosition.
    if (oldOffsetY != 0 && contentHeight > pixelHeight)
    {
        SetBarPosition(verticalBar, static_cast<float>(oldOffsetY) / static_cast<float>(contentHeight - pixelHeight));
    }
    if (self.Destroyed() || !verticalBar)
    {
        return;
    }
    // A step is scrollStep pixels as a share of the scrollable rest: 30 over 600 gives 0.05.
    // SetContentHeight keeps the content at least as high as the view, so equal heights are the
    // case that would divide by zero.
    verticalBar->step = contentHeight != pixelHeight
                            ? static_cast<float>(scrollStep) / static_cast<float>(contentHeight - pixelHeight)
                            : 0.0f;
    // Setting the position to itself clamps it, refreshes the arrows and sends the notice that
    // places the items.
    verticalBar->SetPosition(verticalBar->GetPosition());
}

void ScrollableContainer::SetVerticalScrollBar(ScrollBar* bar)
{
    if (!bar)
    {
        return;
    }
    if (verticalBar != bar)
    {
        // The container owns its bar, so replacing it deletes the old one; passing the current bar
        // again must not.
        delete verticalBar;
    }
    verticalBar = bar;
    AddChild(bar, true, true);
    bar->orientation = 1;
    bar->ApplyOrientation();
    bar->AddEventHandler(GuiEventShow, NewCallback<MethodCallback<ScrollableContainer, void>>(
                                           this, &ScrollableContainer::UpdateScrollOffset));
    if (Slider* slider = bar->slider)
    {
        slider->AddEventHandler(GuiEventSliderPageUp, NewCallback<MethodCallback<ScrollableContainer, void>>(
                                                          this, &ScrollableContainer::PageUp));
        slider->AddEventHandler(GuiEventSliderPageDown, NewCallback<MethodCallback<ScrollableContainer, void>>(
                                                            this, &ScrollableContainer::PageDown));
        if (slider->enabled)
        {
            // OffsetOf multiplies the position by the scrollable pixels, so the range has to be 0
            // to 1.
            slider->minimum = 0.0f;
            slider->maximum = 1.0f;
            slider->UpdateThumb();
        }
        slider->pageClicks = true;
    }
    bar->SetVisible(!autoShowVerticalBar);
    // Stays disabled until SetContentHeight finds content higher than the view.
    bar->SetEnabled(false);
    UpdateLayout();
}

void ScrollableContainer::DeleteItems()
{
    std::vector<Component*> list;
    // The children are taken out of the list and lose their parent before the first delete, so a
    // destructor meets neither the container nor a list that is being walked.
    list.swap(children);
    for (Component* child : list)
    {
        child->parent = nullptr;
    }
    for (Component* child : list)
    {
        // Children the container does not own are only detached; the bars are kept and added again
        // below.
        if (child->ownedByParent && child != horizontalBar && child != verticalBar)
        {
            delete child;
        }
    }
    // The list's storage comes back, so a grid filled again and again allocates no new list.
    list.clear();
    children.swap(list);
    AddChild(horizontalBar, true, true);
    AddChild(verticalBar, true, true);
    // Zeroed directly as well, because a missing or disabled bar sends no notice that would do it.
    scrollOffsetX = 0;
    scrollOffsetY = 0;
    SetBarPosition(horizontalBar, 0.0f);
    SetBarPosition(verticalBar, 0.0f);
}

// Smaller content counts as the view's size, so the difference used for offsets is not negative:
// 150 in a view of 200 is stored as 200 and disables the bar.
void ScrollableContainer::SetContentWidth(std::int32_t width)
{
    const bool larger = width > pixelWidth;
    contentWidth = larger ? width : pixelWidth;
    if (horizontalBar)
    {
        horizontalBar->SetEnabled(larger);
        if (autoShowHorizontalBar)
        {
            horizontalBar->SetVisible(larger);
        }
    }
}

void ScrollableContainer::SetContentHeight(std::int32_t height)
{
    const bool larger = height > pixelHeight;
    contentHeight = larger ? height : pixelHeight;
    if (verticalBar)
    {
        verticalBar->SetEnabled(larger);
        if (autoShowVerticalBar)
        {
            verticalBar->SetVisible(larger);
        }
    }
}

void ScrollableContainer::SetScrollPosition(float position)
{
    SetBarPosition(verticalBar, position);
}

float ScrollableContainer::GetScrollPosition() const
{
    return BarPosition(verticalBar);
}

void ScrollableContainer::ScrollToTop()
{
    if (verticalBar)
    {
        verticalBar->SetPosition(0.0f);
    }
}

// Negative pixels scroll down, which PageDown uses. The height test keeps the divisor above zero,
// and SetBarPosition clamps a result beyond either end: from position 0.1, 200 pixels of 600 give
// about -0.23 and so 0.
void ScrollableContainer::ScrollUpBy(std::int32_t pixels)
{
    if (verticalBar && pixelHeight < contentHeight)
    {
        SetBarPosition(verticalBar, GetScrollPosition() -
                                        static_cast<float>(pixels) / static_cast<float>(contentHeight - pixelHeight));
    }
}

void ScrollableContainer::PageUp()
{
    ScrollUpBy(pixelHeight);
}

void ScrollableContainer::PageDown()
{
    ScrollUpBy(-pixelHeight);
}

void ScrollableContainer::UpdateScrollOffset()
{
    scrollOffsetX = OffsetOf(horizontalBar, contentWidth, pixelWidth);
    scrollOffsetY = OffsetOf(verticalBar, contentHeight, pixelHeight);
    // The items follow the rectangle shifted by the offset; the rectangle itself stays.
    const std::int32_t x = pixelX;
    const std::int32_t y = pixelY;
    // Items take their place from the parent's position, so that is shifted for the loop: at y 100
    // with offset 150 they are placed as if the container stood at -50. Until it is restored
    // below, code called from the loop sees the shifted values.
    pixelX = x - scrollOffsetX;
    pixelY = y - scrollOffsetY;
    for (Component* child : children)
    {
        if (IsItem(child))
        {
            child->ApplyRelRect(true);
        }
    }
    pixelX = x;
    pixelY = y;
}

void ScrollableContainer::ShowVerticalBarWhenEnabled()
{
    if (verticalBar)
    {
        // SetContentHeight enables the bar only for content higher than the view, so this shows it
        // just when there is something to scroll.
        verticalBar->SetVisible(verticalBar->enabled);
    }
}
} // namespace gui
