#pragma once
// The painted look of the park's small models: one 64 x 64 picture of 8 x 8 flat colour cells,
// and boxes whose every corner samples the middle of one cell, so a model of many coloured parts
// needs a single picture and no texture seams. The cells are wide enough that the mipmaps the
// renderer makes keep each colour in its cell down to 8 x 8.
#include "tools/scenegen/MeshBuilder.h"
#include "tools/scenegen/RgbaImage.h"

#include <cstdint>

enum class Paint : std::uint8_t
{
    Wood,
    DarkWood,
    Stone,
    DarkStone,
    White,
    Black,
    Red,
    Green,
    Blue,
    Yellow,
    Metal,
    Glass,
    Skin,
    Hair,
    Shirt,
    Trousers,
    Shoes,
    Pink,
    Cream,
    Brown,
    Leaf,
    Orange,
    Tile,
    Meat,
    Count
};

inline constexpr std::uint32_t kParkPaletteSize = 64;
inline constexpr std::uint32_t kParkPaletteCell = 8;

// The texture coordinate at the middle of the paint's cell.
TexCoord PaintUV(Paint paint);
// The paint's colour as the palette draws it (the shirt in the given colour).
Rgba8 PaintColour(Paint paint, Rgba8 shirt);
// The palette with the shirt cell in the given colour; a faint grain keeps large faces from
// looking flat.
RgbaImage MakeParkPalette(Rgba8 shirt = Rgba8{200, 40, 40, 255});
// The palette aged by wear (0 new, 1 worn out): darker and greyer.
RgbaImage MakeWornParkPalette(float wear);

// An axis-aligned box from its lower to its upper corner in one paint, all six faces.
void AddPaintedBox(MeshBuilder& mesh, const NiPoint3& lower, const NiPoint3& upper, Paint paint);
// A box whose bottom face is the rectangle at `low` and whose top face is the (smaller or
// larger) rectangle at `high`, both centred on (x, y): a frustum for roofs, pillars and bins.
void AddPaintedFrustum(MeshBuilder& mesh, float x, float y, float low, float high, float lowHalfX, float lowHalfY,
                       float highHalfX, float highHalfY, Paint paint);
