#pragma once
// The game's mouse cursors, drawn from simple shapes: an outlined arrow for the pointer cursors
// with a small sign beside it, and centred signs (cross hair, magnifier, no-entry ring, ...) for
// the cursors whose hot spot is their middle. The wait cursor is an hourglass whose sand runs
// down over eight frames.
#include "tools/cursorgen/CursorFileWriter.h"
#include "tools/scenegen/RgbaImage.h"

#include <string>
#include <vector>

struct GeneratedCursor
{
    std::string fileName; // file title and extension, below cast/cursor
    std::vector<std::uint8_t> bytes;
};

// One file per named cursor id, in id order.
std::vector<GeneratedCursor> BuildCursorSet();

// The picture of the engine-drawn cursor (cast/system/cursor.tga): 32 x 32 with alpha, the
// arrow's tip at the top-left pixel.
RgbaImage BuildRenderCursorPicture();
