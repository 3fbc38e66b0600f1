#pragma once
// The pictures of the bundled GUI layers, drawn from gradients and rounded rectangles in the
// game's colours (deep green, sand and warm white): the load screen's backdrop, progress bar,
// its two caps and the text strip; the message box's panel, caption strip, buttons and close
// button; and the modal backdrop's dark veil.
#include "tools/scenegen/RgbaImage.h"

#include <string>
#include <vector>

struct MenuPicture
{
    std::string layer; // the folder below cast/menu
    std::string name;  // the base name the layout tables use
    RgbaImage image;
};

std::vector<MenuPicture> BuildMenuPictures();
