/*
 * Paints the grass atlas and hands it on as one TGA-encoded picture. BuildGrassPictures calls
 * MakeGrassAtlas, which first fills the whole image with a transparent green and then has
 * DrawBlade paint each tile, as many times as the row's kind asks. The fill has to come first,
 * since blades are written straight over what is there. All variation comes from LatticeValue with
 * seeds worked out from row, column and blade number.
 */
#include "tools/scenegen/GrassPictures.h"

#include "tools/scenegen/TextureNoise.h"
#include "tools/scenegen/TgaFile.h"

#include <algorithm>
#include <cmath>

namespace
{
struct GrassKind
{
    Rgba8 root;
    Rgba8 tip;
    float tallest; // of the tile's height
    int blades;
    bool flowers;
};

// Indexed by atlas row, so reordering the entries swaps the kinds in the picture. An entry left
// out would be zero-filled and give a row without blades.
const GrassKind kGrassKinds[kGrassAtlasRows] = {
    {{46, 86, 26, 255}, {112, 168, 60, 255}, 0.95f, 11, false}, // lush
    {{96, 92, 44, 255}, {196, 178, 96, 255}, 0.85f, 9, false},  // dry
    {{50, 92, 30, 255}, {120, 170, 64, 255}, 0.8f, 9, true},    // with flowers
    {{40, 70, 30, 255}, {88, 124, 56, 255}, 0.45f, 14, false},  // moss
};

std::uint8_t MixByte(std::uint8_t a, std::uint8_t b, float t)
{
    return ToByte(static_cast<float>(a) + (static_cast<float>(b) - static_cast<float>(a)) * t);
}

// One blade: a strand that narrows from its root on the bottom edge to its tip and bends to one
// side; x wraps so that tiles placed side by side join.
void DrawBlade(RgbaImage& image, std::uint32_t left, std::uint32_t top, const GrassKind& kind, std::uint32_t seed)
{
    const float size = static_cast<float>(kGrassTileSize);
    const float rootX = LatticeValue(seed, 1, 0) * size;
    const float height = (0.45f + 0.55f * LatticeValue(seed, 2, 0)) * kind.tallest * size;
    const float bend = (LatticeValue(seed, 3, 0) - 0.5f) * 0.5f * height;
    const float width = 1.5f + 1.5f * LatticeValue(seed, 4, 0);
    for (std::uint32_t row = 0; row < kGrassTileSize; ++row)
    {
        const float up = size - 1.0f - static_cast<float>(row); // 0 at the bottom edge
        if (up > height)
        {
            continue;
        }
        const float t = up / height;
        // Squaring t keeps the root upright and puts most of the bend near the tip: halfway up,
        // the blade has moved by only a quarter of it.
        const float centre = rootX + bend * t * t;
        // Where the taper reaches zero, the minimum of 0.35 still gives two samples, at -0.35 and
        // 0.15, so the tip never vanishes.
        const float half = std::max(0.35f, width * (1.0f - t));
        for (float dx = -half; dx <= half; dx += 0.5f)
        {
            const auto column = static_cast<std::int32_t>(std::floor(centre + dx));
            // The remainder of a negative column is negative, so the size is added before the
            // second one: column -3 becomes 61.
            const auto x = static_cast<std::uint32_t>(
                (column % static_cast<std::int32_t>(kGrassTileSize) + static_cast<std::int32_t>(kGrassTileSize)) %
                static_cast<std::int32_t>(kGrassTileSize));
            const Rgba8 colour{MixByte(kind.root.r, kind.tip.r, t), MixByte(kind.root.g, kind.tip.g, t),
                               MixByte(kind.root.b, kind.tip.b, t), 255};
            image.Set(left + x, top + row, colour);
        }
    }
    if (kind.flowers && LatticeValue(seed, 5, 0) > 0.5f)
    {
        const Rgba8 petals[3] = {{236, 232, 220, 255}, {230, 200, 60, 255}, {200, 90, 150, 255}};
        // With 2.99 instead of 3, a lattice value of 1 still gives index 2, the last colour.
        const Rgba8 petal = petals[static_cast<int>(LatticeValue(seed, 6, 0) * 2.99f)];
        const auto tipX = static_cast<std::int32_t>(rootX + bend);
        const auto tipY = static_cast<std::int32_t>(size - 1.0f - height);
        for (std::int32_t dy = -2; dy <= 2; ++dy)
        {
            for (std::int32_t dx = -2; dx <= 2; ++dx)
            {
                const std::int32_t y = tipY + dy;
                // The limit of 5 drops only the four corners of the 5 by 5 square. Rows outside
                // the tile are cut off, not wrapped, so a flower cannot spill into the kind above
                // or below.
                if (dx * dx + dy * dy > 5 || y < 0 || y >= static_cast<std::int32_t>(kGrassTileSize))
                {
                    continue;
                }
                const auto x = static_cast<std::uint32_t>(((tipX + dx) % static_cast<std::int32_t>(kGrassTileSize) +
                                                           static_cast<std::int32_t>(kGrassTileSize)) %
                                                          static_cast<std::int32_t>(kGrassTileSize));
                image.Set(left + x, top + static_cast<std::uint32_t>(y), petal);
            }
        }
    }
}
} // namespace

RgbaImage MakeGrassAtlas()
{
    RgbaImage image(kGrassTileSize * kGrassAtlasColumns, kGrassTileSize * kGrassAtlasRows, true);
    for (std::uint32_t y = 0; y < image.Height(); ++y)
    {
        for (std::uint32_t x = 0; x < image.Width(); ++x)
        {
            // Transparent texels keep a grass colour, so that filtering at blade edges stays green.
            image.Set(x, y, {60, 100, 40, 0});
        }
    }
    for (std::uint32_t row = 0; row < kGrassAtlasRows; ++row)
    {
        const GrassKind& kind = kGrassKinds[row];
        for (std::uint32_t column = 0; column < kGrassAtlasColumns; ++column)
        {
            for (int blade = 0; blade < kind.blades; ++blade)
            {
                // Row 2, column 1, blade 3 gives 500 + 194 + 31 + 21 = 746. Within one atlas row
                // no two blades share a seed; changing a factor redraws the grass.
                const std::uint32_t seed = 500 + row * 97 + column * 31 + static_cast<std::uint32_t>(blade) * 7;
                DrawBlade(image, column * kGrassTileSize, row * kGrassTileSize, kind, seed);
            }
        }
    }
    return image;
}

std::vector<GeneratedPicture> BuildGrassPictures()
{
    return {{"environment", "decals.tga", EncodeTga(MakeGrassAtlas())}};
}
