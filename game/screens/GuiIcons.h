#pragma once
// Icons of the screens: files "<cast folder>\menu\icon\<subfolder>\<name>" with ".png" tried
// before ".tga", in the order of the cast folders; the part of the texture an icon shows is
// given by the picture of its icon type in the layout "iconsize".
#include <string>

class DataObjectRef;
class GameObjectPtr;

namespace gui
{
class Container;
class GuiTexture;
class Picture;
} // namespace gui

// Loads the layout "iconsize" into the hidden icon container on first use and enters each of
// its pictures under its name; false when the layout cannot be loaded.
bool GuiLoadGameIcons();
// Drops the icon container (with the graphic pictures kept in it), the icon-size table and what
// is known of the icon files; the next GuiLoadGameIcons loads them again.
void GuiReleaseGameIcons();
// The hidden container the icon sizes and the graphic pictures live in; null before
// GuiLoadGameIcons.
gui::Container* GuiGetIconContainer();
// The first cast folder's icon folder, ending in "\menu\icon\" (only that without cast folders).
std::wstring GuiIconFolder();
// Whether some cast folder holds the icon file. Each file is looked for once until
// GuiReleaseGameIcons.
bool GuiFindIconFile(const std::wstring& subfolder, const std::wstring& name);
// The first texture found for the icon (pooled textures first), with the icon type's texel
// size fractions in u and v; null (u and v untouched) for an unknown icon type or no file.
gui::GuiTexture* GuiLoadIconTexture(const std::wstring& subfolder, float& u, const std::wstring& name, float& v,
                                    const std::wstring& iconType);
// The icon in the given picture, or in a new picture of the container; the template's rectangle
// when one is given. Null when the icon has no texture.
gui::Picture* GuiCreateIconPicture(gui::Picture* picture, const std::wstring& name, const std::wstring& subfolder,
                                   gui::Picture* templatePicture, gui::Container* container,
                                   const std::wstring& iconType);
// The icon path below "\menu\icon\" of a game object: its "iconname" (put below the subfolder
// when it holds no backslash), else its own name when such an icon exists, else its "import"
// when that icon exists; empty otherwise.
void GuiGetObjectIconPath(std::wstring& path, GameObjectPtr& object, const std::wstring& subfolder);
// The same rules for a data-store entry: "iconname" and "import" of the resolved object, the
// file tests with the entry's own name in its own folder.
void GuiGetDataIconPath(std::wstring& path, const DataObjectRef& entry, const std::wstring& subfolder);
