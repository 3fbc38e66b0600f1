#pragma once
// The pictures of the bundled GUI layers, drawn from gradients and rounded rectangles in the
// game's colours (deep green, sand and warm white): the load screen's backdrop, progress bar,
// its two caps and the text strip; the message box's panel, caption strip, buttons and close
// button; the modal backdrop's dark veil; the console's translucent background with the
// arrows and thumb of its scroll bar; the text-edit dialog's panel with its light input strip;
// the file dialog's green panel, list well, name field, buttons and scroll bar; the notice
// strip with its close button and icon frame, the icon-size frame and the notices' icons
// (below "icon/notice"); the map selections' and the settings screen's panels, lists, rows, icons,
// switches and buttons; the main menu's backdrop, panel and buttons, the user manager's window,
// list and buttons, the in-game bar's buttons, the build options screen's parts and the catalogue's
// icons (the lion's and the tulip's animated in numbered frames); the pie menu's panel and action
// buttons; the icons of the bundled customisations (clothes, medal, food, the goat's coats and
// furs) and the need status's own need icons (below "icon/need"); the indications' normal and
// alternative pictures (below "icon/indication").
#include "tools/scenegen/RgbaImage.h"

#include <cstdint>
#include <string>
#include <vector>

enum class MenuPictureFormat
{
    Tga,
    Png
};

struct MenuPicture
{
    std::string layer; // the folder below cast/menu
    std::string name;  // the base name the layout tables (or the code that loads it) use
    RgbaImage image;
    MenuPictureFormat format = MenuPictureFormat::Tga;
};

std::vector<MenuPicture> BuildMenuPictures();
// "<name>.tga" or "<name>.png".
std::string MenuPictureFileName(const MenuPicture& picture);
// The bytes of the picture's file; empty when the encoder fails.
std::vector<std::uint8_t> EncodeMenuPicture(const MenuPicture& picture);
