#pragma once
// A container whose items may reach beyond its own rectangle: it measures their extent, drives a
// vertical (and optionally a horizontal) scroll bar, shifts the items by the scroll offset and
// clips their drawing to its rectangle, skipping items wholly outside. Items are the movable
// children other than the two bars. The container's own rectangle never moves: items are placed
// by their fractions against it shifted by the offset. Without bars it measures and clips but
// never scrolls.
#include "base/gui/components/Container.h"

namespace gui
{
class ScrollBar;

class ScrollableContainer : public Container
{
public:
    ScrollableContainer(Container* parentContainer, GuiTypeId type = GuiTypeScrollableContainer);

    // The bars first; then, inside the rectangle, the container itself while a bar shows and
    // barAreaHits is set, else the children's hit.
    Component* HitTest(std::int32_t x, std::int32_t y) override;
    // Its own rectangle, as a picture's (the items are not asked).
    void GetScreenOverlap(std::int32_t& dx, std::int32_t& dy) override;
    void UpdateLayout() override;
    // Over the container (the pointer over an item too): one arrow step of the vertical bar,
    // towards the start for a positive delta; the items never see the wheel.
    bool MouseWheel(std::int32_t delta, bool handled) override;
    // The items that meet the clip rectangle (its rectangle cut to the screen), then the bars.
    void Draw() override;
    // Measures the items unscrolled, keeps the pixel offset where the content allows and sets
    // the vertical bar's arrow step from scrollStep. Not passed on to the parent.
    void ChildrenChanged() override;
    // The items' extent from the container's left and top (the margin is not used).
    void GetContentSize(std::int32_t margin, std::int32_t& width, std::int32_t& height) override;

    // Null does nothing. The bar becomes a vertical child at the front, scrolls the items on
    // every move, and its slider's page clicks page the container. A bar it had before is
    // deleted: left a child, it would still be drawn and hit beside the new one.
    void SetVerticalScrollBar(ScrollBar* bar);
    // Deletes every owned child but the bars, which stay at the front; back to the top.
    void DeleteItems();
    // The content extent (never below the own size); enables, and with auto-show shows, the bar
    // exactly when the content is larger.
    void SetContentWidth(std::int32_t width);
    void SetContentHeight(std::int32_t height);
    // Clamped to 0..1.
    void SetScrollPosition(float position);
    float GetScrollPosition() const;
    void ScrollToTop();
    void ScrollUpBy(std::int32_t pixels);
    void PageUp();
    void PageDown();
    // The offsets from the bars' positions, then the items placed against the shifted rectangle.
    void UpdateScrollOffset();
    void ShowVerticalBarWhenEnabled();
    // Whether the child is an item (movable and not a bar).
    bool IsItem(const Component* child) const;

    ScrollBar* horizontalBar = nullptr;
    ScrollBar* verticalBar = nullptr;
    std::int32_t scrollStep = 10;
    bool clipChildren = true;
    bool autoShowVerticalBar = false;
    bool autoShowHorizontalBar = false;
    std::int32_t contentWidth = 200;
    std::int32_t contentHeight = 200;
    std::int32_t scrollOffsetX = 0;
    std::int32_t scrollOffsetY = 0;
    bool barAreaHits = false;
};
} // namespace gui
