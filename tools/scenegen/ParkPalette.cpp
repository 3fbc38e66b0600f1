/*
 * Draws a grid of flat colour cells and builds boxes and frusta whose corners point into it. A
 * paint's enum value is its cell number, counted along the rows. PaintUV and MakeParkPalette both
 * turn that number into a column and a row, so they must change together or models take the wrong
 * colours. Boxes are built as frusta, and the worn palette recolours a finished palette, so its
 * cells stay where they were.
 */
#include "tools/scenegen/ParkPalette.h"

#include "tools/scenegen/TextureNoise.h"

namespace
{
// 64 / 8 gives 8 cells a row, so the 24 paints fill the first three rows. A new paint placed just
// before Count takes the next cell; one placed earlier shifts the cells of those after it.
constexpr std::uint32_t kPaletteColumns = kParkPaletteSize / kParkPaletteCell;

Rgba8 PaletteBaseColour(Paint paint)
{
    switch (paint)
    {
    case Paint::Wood:
        return {170, 120, 70, 255};
    case Paint::DarkWood:
        return {105, 70, 40, 255};
    case Paint::Stone:
        return {175, 172, 165, 255};
    case Paint::DarkStone:
        return {110, 108, 104, 255};
    case Paint::White:
        return {240, 240, 235, 255};
    case Paint::Black:
        return {30, 30, 32, 255};
    case Paint::Red:
        return {200, 45, 40, 255};
    case Paint::Green:
        return {50, 140, 60, 255};
    case Paint::Blue:
        return {50, 90, 190, 255};
    case Paint::Yellow:
        return {240, 205, 60, 255};
    case Paint::Metal:
        return {90, 95, 105, 255};
    case Paint::Glass:
        return {255, 245, 190, 255};
    case Paint::Skin:
        return {225, 180, 145, 255};
    case Paint::Hair:
        return {80, 55, 35, 255};
    case Paint::Shirt:
        return {200, 40, 40, 255};
    case Paint::Trousers:
        return {55, 65, 95, 255};
    case Paint::Shoes:
        return {45, 35, 30, 255};
    case Paint::Pink:
        return {240, 150, 185, 255};
    case Paint::Cream:
        return {245, 230, 190, 255};
    case Paint::Brown:
        return {120, 80, 50, 255};
    case Paint::Leaf:
        return {70, 110, 45, 255};
    case Paint::Orange:
        return {235, 130, 40, 255};
    case Paint::Tile:
        return {90, 160, 185, 255};
    case Paint::Meat:
        return {170, 40, 45, 255};
    case Paint::Count:
        break;
    }
    // Magenta stands out in a model, so a paint added without its own case above is quickly
    // noticed.
    return {255, 0, 255, 255};
}
} // namespace

TexCoord PaintUV(Paint paint)
{
    const auto index = static_cast<std::uint32_t>(paint);
    const float cell = static_cast<float>(kParkPaletteCell) / static_cast<float>(kParkPaletteSize);
    // The half moves the point from the cell's corner to its middle. Metal is 10, so column 2 and
    // row 1, which gives (2.5 * 0.125, 1.5 * 0.125) = (0.3125, 0.1875).
    return TexCoord((static_cast<float>(index % kPaletteColumns) + 0.5f) * cell,
                    (static_cast<float>(index / kPaletteColumns) + 0.5f) * cell);
}

Rgba8 PaintColour(Paint paint, Rgba8 shirt)
{
    return paint == Paint::Shirt ? shirt : PaletteBaseColour(paint);
}

RgbaImage MakeParkPalette(Rgba8 shirt)
{
    RgbaImage image(kParkPaletteSize, kParkPaletteSize, false);
    for (std::uint32_t y = 0; y < kParkPaletteSize; ++y)
    {
        for (std::uint32_t x = 0; x < kParkPaletteSize; ++x)
        {
            // The reverse of PaintUV: pixel (20, 9) lies in column 2 and row 1, so 1 * 8 + 2 = 10,
            // Metal. Cells from Count on hold no paint and are filled with black.
            const std::uint32_t index = (y / kParkPaletteCell) * kPaletteColumns + x / kParkPaletteCell;
            const Paint paint =
                index < static_cast<std::uint32_t>(Paint::Count) ? static_cast<Paint>(index) : Paint::Black;
            const Rgba8 colour = PaintColour(paint, shirt);
            // One factor scales all three channels, so the grain changes brightness and not hue. A
            // noise value of 0.5 gives 0.97, which takes a red of 200 to about 194.
            const float grain = 0.94f + 0.06f * TileableFractalNoise(91, x / 4.0f, y / 4.0f, 16, 2);
            image.Set(x, y, {ToByte(colour.r * grain), ToByte(colour.g * grain), ToByte(colour.b * grain), 255});
        }
    }
    return image;
}

void AddPaintedBox(MeshBuilder& mesh, const NiPoint3& lower, const NiPoint3& upper, Paint paint)
{
    // A box is a frustum with equal top and bottom half sizes: x from 10 to 30 becomes centre 20
    // and half size 10. Lower must not exceed upper, because swapping one axis mirrors the corners
    // and turns the faces inside out.
    AddPaintedFrustum(mesh, (lower.x + upper.x) * 0.5f, (lower.y + upper.y) * 0.5f, lower.z, upper.z,
                      (upper.x - lower.x) * 0.5f, (upper.y - lower.y) * 0.5f, (upper.x - lower.x) * 0.5f,
                      (upper.y - lower.y) * 0.5f, paint);
}

void AddPaintedFrustum(MeshBuilder& mesh, float x, float y, float low, float high, float lowHalfX, float lowHalfY,
                       float highHalfX, float highHalfY, Paint paint)
{
    const TexCoord uv = PaintUV(paint);
    // All four corners share one coordinate, so a face samples a single point and cannot pick up a
    // neighbouring cell's colour.
    const TexCoord uvs[4] = {uv, uv, uv, uv};
    // Bottom corners b0..b3 and top corners t0..t3, counter-clockwise seen from above.
    const NiPoint3 b[4] = {{x - lowHalfX, y - lowHalfY, low},
                           {x + lowHalfX, y - lowHalfY, low},
                           {x + lowHalfX, y + lowHalfY, low},
                           {x - lowHalfX, y + lowHalfY, low}};
    const NiPoint3 t[4] = {{x - highHalfX, y - highHalfY, high},
                           {x + highHalfX, y - highHalfY, high},
                           {x + highHalfX, y + highHalfY, high},
                           {x - highHalfX, y + highHalfY, high}};
    // Both half sizes must be exactly zero for a pyramid. Its four top corners then coincide, so
    // there is no top face to add.
    const bool pointed = highHalfX == 0.0f && highHalfY == 0.0f;
    if (!pointed)
    {
        const NiPoint3 top[4] = {t[0], t[1], t[2], t[3]};
        mesh.AddQuad(top, uvs);
    }
    // Taken in reverse order, so that the face winds counter-clockwise seen from below and points
    // down.
    const NiPoint3 bottom[4] = {b[3], b[2], b[1], b[0]};
    mesh.AddQuad(bottom, uvs);
    for (int side = 0; side < 4; ++side)
    {
        const int next = (side + 1) % 4;
        // A side whose top shrank to a point (a pyramid) is a triangle.
        if (pointed)
        {
            // Bottom edge cross rising edge points outwards because the corners run
            // counter-clockwise; reversing either would light the side from within.
            NiPoint3 normal = (b[next] - b[side]).Cross(t[side] - b[side]);
            Point3Unitize(normal);
            // The three vertices are added one after another, so their indices are first, first +
            // 1 and first + 2. They are not shared between sides, which keeps the pyramid's edges
            // sharp.
            const std::uint16_t first = mesh.AddVertex(b[side], normal, uv);
            mesh.AddVertex(b[next], normal, uv);
            mesh.AddVertex(t[side], normal, uv);
            mesh.AddTriangle(first, static_cast<std::uint16_t>(first + 1), static_cast<std::uint16_t>(first + 2));
            continue;
        }
        const NiPoint3 face[4] = {b[side], b[next], t[next], t[side]};
        mesh.AddQuad(face, uvs);
    }
}

RgbaImage MakeWornParkPalette(float wear)
{
    RgbaImage image = MakeParkPalette();
    const auto age = [wear](std::uint8_t channel)
    {
        const float grey = 110.0f;
        // Wear first pulls the channel up to halfway towards grey, then darkens it by up to 35
        // percent. At wear 1, 200 becomes 155 * 0.65, about 101, while a dark 30 becomes 70 *
        // 0.65, about 45, and so ends up lighter. At wear 0 the channel is unchanged.
        return ToByte((channel + (grey - channel) * 0.5f * wear) * (1.0f - 0.35f * wear));
    };
    for (std::uint32_t y = 0; y < image.Height(); ++y)
    {
        for (std::uint32_t x = 0; x < image.Width(); ++x)
        {
            const Rgba8 pixel = image.At(x, y);
            image.Set(x, y, {age(pixel.r), age(pixel.g), age(pixel.b), 255});
        }
    }
    return image;
}
