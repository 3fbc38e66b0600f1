#pragma once
// How GUI values reach Direct3D: colours packed as 32-bit ARGB, the GUI's text alignment bits
// turned into the font's drawing flags, and the size GUI fonts get on a screen.
#include "base/gui/core/GuiColor.h"

#include <cstdint>

class IDirect3DDevice9;

// Each channel times 255 truncated toward zero; alpha to bits 24-31, red 16-23, green 8-15,
// blue 0-7 (only the low 8 bits of each channel count).
std::uint32_t PackGuiColor(const gui::GuiColor& color);
// bottom -> DT_BOTTOM, center -> DT_CENTER, middle -> DT_VCENTER, right -> DT_RIGHT, noclip ->
// DT_NOCLIP; left, top and fit give no flag.
std::uint32_t GuiTextFormat(std::uint32_t alignment);
// The screen height GUI font sizes are given for: 1080, unless the GUI relation table maps
// "<width>x<height>" to a text whose part after its first "x" starts with an integer of at least 1.
std::int32_t GuiReferenceHeight(std::int32_t screenWidth, std::int32_t screenHeight);
// The character height in pixels: trunc(size x screenHeight / referenceHeight) points turned
// into dots, MulDiv(points, dpi, 72). A reference height below 1 counts as 1080.
std::int32_t GuiFontHeight(std::int32_t size, std::int32_t screenHeight, std::int32_t referenceHeight,
                           std::int32_t dpi);
// The screen's vertical dots per inch as the platform reports them; 96 when it reports none.
std::int32_t GuiScreenDpi();
// Sets the device's viewport to the rectangle; one reaching past the top or left edge keeps only
// its part on the screen (never a negative origin wrapped to a huge unsigned one).
void SetClippedViewport(IDirect3DDevice9& device, std::int32_t x, std::int32_t y, std::int32_t width,
                        std::int32_t height);
