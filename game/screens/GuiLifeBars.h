#pragma once
// Life bars built from the pictures of a loaded layout or of the graphic data. The frame is the
// bar's full-length picture and gives the bar its rectangle; the fill picture shrinks with the
// value from the growth side (gui::LifeBar::kFromLeft ...). Both become children of the bar.
#include <cstdint>
#include <string>

namespace gui
{
class Component;
class Container;
class LifeBar;
class Picture;
} // namespace gui

// A bar in the container over the frame template, growing from the left; the fill is the
// container's picture of that name (an empty one, with the warning, when the layout lacks it).
// `alphaSensitive` goes to both pictures' hit test; a bar of a style other than 0 states its
// value as its tool tip. Null without a container or a frame.
gui::LifeBar* GuiCreateLifeBar(gui::Container* container, gui::Picture* frame, const std::wstring& fillName,
                               bool alphaSensitive, std::int32_t style);
// The same from two given pictures (both alpha-sensitive) and a growth side. Null without a
// container or a frame.
gui::LifeBar* GuiCreateLifeBarFrom(gui::Picture* frame, gui::Container* container, gui::Picture* fill,
                                   std::int32_t style, std::int32_t direction);
// A bar of an indication entry's pictures (GuiGetGraphicPicture): the normal picture fills it
// from the bottom, the alternative (else a copy of the normal one) is its frame; it states its
// value as its tool tip. Null without a container, with an empty name or without a picture.
gui::LifeBar* GuiCreateGraphicLifeBar(const std::wstring& entryName, gui::Container* container);
// The bar's value cut to 0..1 (0 at or below 0 and for a value that is not a number, 1 at or
// above 1) and its pictures resized; with reloadStyle a bar that states its value refreshes its
// tool tip (the toolkit's bars have no colour styles to reload). Null is ignored.
void SetLifeBarValue(gui::LifeBar* bar, float value, bool reloadStyle);
