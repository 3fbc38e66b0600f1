#pragma once
// Pictures of the graphic data shown by screens: the graphic system's indication entries name a
// picture folder and a normal and an alternative picture. The loaded pictures live in the
// hidden icon container (so GuiLoadGameIcons comes first); screens get copies.
#include <string>

namespace gui
{
class Container;
class Picture;
} // namespace gui

// A picture of the graphic data entry's texture file in the icon container; null when the entry
// is unknown, there is no icon container or the texture does not load.
gui::Picture* GuiLoadGraphicPicture(const std::wstring& folder, const std::wstring& name);
// A copy of the entry's alternative picture (when asked and it has one) or of its normal one,
// appended to the container with its fractions and colours taken there; null when there is no
// such picture, no container or no icon container. An entry's pictures are loaded on its first
// request, and an entry without pictures is remembered as such.
gui::Picture* GuiGetGraphicPicture(const std::wstring& entryName, bool alternative, gui::Container* container);
// The loaded picture itself (the icon container's, never to be shown or changed): for a screen
// that refills copies of its own instead of making new ones. Null under the same conditions.
const gui::Picture* GuiFindGraphicPicture(const std::wstring& entryName, bool alternative);
// Forgets the loaded pictures (their container deletes them).
void GuiReleaseGraphicPictures();
