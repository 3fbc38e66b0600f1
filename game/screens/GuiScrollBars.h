#pragma once
// Scroll bars built from the template components of a loaded layout: two arrow buttons, a track
// picture and a thumb, each found by name (a picture of that name, or the normal-state picture of
// a button of that name). The templates stay in the layout, hidden; the bar shows copies.
#include <cstdint>
#include <string>

namespace gui
{
class Container;
class ScrollBar;
class ScrollableContainer;
} // namespace gui

// Builds the bar (both orientations 1: vertical) and makes it the container's vertical bar in
// place of the one it had, which is deleted; `autoShow` lets the container show the bar only
// while its content is larger. False, with nothing changed, without a layer or a container,
// with an empty name or when the bar cannot be built.
bool GuiAttachScrollBar(gui::ScrollableContainer* scrollable, gui::Container* layer, const std::wstring& upName,
                        const std::wstring& downName, const std::wstring& backgroundName, const std::wstring& thumbName,
                        bool autoShow);

// A bar in the layer at the background's rectangle: arrow buttons at their templates'
// rectangles with the house style's controllers, a slider over a copy of the background with a
// thumb that grows and shrinks by the house style's factors, the range empty; brought to the
// front of the layer. Null, with a console line and nothing made, when a template is missing.
gui::ScrollBar* GuiCreateScrollBar(gui::Container* layer, const std::wstring& downName,
                                   const std::wstring& backgroundName, const std::wstring& thumbName,
                                   const std::wstring& upName, std::int32_t barOrientation,
                                   std::int32_t sliderOrientation);
