/*
 * Builds a boulder as one box mesh and paints four 32 by 32 pictures for it. Colour, normals, grey
 * heights and moss cover are all computed from the same StoneHeight field, so a hollow lies at the
 * same pixel in each picture. A change to the seed or the noise scale therefore alters all four
 * together. The shape itself names just the colour picture; the others travel in the scene's
 * texture list.
 */
#include "tools/scenegen/MeshBuilder.h"
#include "tools/scenegen/SceneBuilders.h"
#include "tools/scenegen/SceneParts.h"
#include "tools/scenegen/TextureNoise.h"

#include <cmath>

namespace
{
constexpr std::uint32_t kSize = 32;
constexpr std::uint32_t kSeed = 71;

float StoneHeight(std::uint32_t x, std::uint32_t y)
{
    // Dividing by 8 spreads 32 pixels over 4 noise cells, the same 4 that is passed on, so the
    // field meets itself at the picture's edges.
    return TileableFractalNoise(kSeed, x / 8.0f, y / 8.0f, 4, 3);
}

RgbaImage MakeStone()
{
    RgbaImage image(kSize, kSize, false);
    for (std::uint32_t y = 0; y < kSize; ++y)
    {
        for (std::uint32_t x = 0; x < kSize; ++x)
        {
            const float shade = 0.55f + 0.35f * StoneHeight(x, y);
            image.Set(x, y, {ToByte(150 * shade), ToByte(145 * shade), ToByte(135 * shade), 255});
        }
    }
    return image;
}

// The slope of the height picture as a tangent-space normal (x right, y up, z out of the face).
RgbaImage MakeStoneNormals()
{
    RgbaImage image(kSize, kSize, false);
    for (std::uint32_t y = 0; y < kSize; ++y)
    {
        for (std::uint32_t x = 0; x < kSize; ++x)
        {
            // Neighbours wrap round, so x = 0 reads column 31 and the normals tile as the heights
            // do.
            const float dx = StoneHeight((x + 1) % kSize, y) - StoneHeight((x + kSize - 1) % kSize, y);
            // Row above minus row below, because rows count downwards while the normal's y points
            // up.
            const float dy = StoneHeight(x, (y + kSize - 1) % kSize) - StoneHeight(x, (y + 1) % kSize);
            // A height difference dx of 0.1 with dy = 0 gives nx = -0.6, about -0.51 after
            // normalising, stored as roughly 62; a flat spot stores x and y around the middle of
            // the byte range.
            float nx = -dx * 6.0f;
            float ny = -dy * 6.0f;
            float nz = 1.0f;
            const float length = std::sqrt(nx * nx + ny * ny + nz * nz);
            nx /= length;
            ny /= length;
            nz /= length;
            image.Set(x, y,
                      {ToByte(255 * (nx * 0.5f + 0.5f)), ToByte(255 * (ny * 0.5f + 0.5f)),
                       ToByte(255 * (nz * 0.5f + 0.5f)), 255});
        }
    }
    return image;
}

RgbaImage MakeStoneHeights()
{
    RgbaImage image(kSize, kSize, false);
    for (std::uint32_t y = 0; y < kSize; ++y)
    {
        for (std::uint32_t x = 0; x < kSize; ++x)
        {
            const std::uint8_t height = ToByte(255 * StoneHeight(x, y));
            image.Set(x, y, {height, height, height, 255});
        }
    }
    return image;
}

// Moss in the hollows: green where the stone is low, transparent on the ridges.
RgbaImage MakeMoss()
{
    RgbaImage image(kSize, kSize, true);
    for (std::uint32_t y = 0; y < kSize; ++y)
    {
        for (std::uint32_t x = 0; x < kSize; ++x)
        {
            // Cover starts below height 0.55: a height of 0.35 gives 0.5, half opaque, and 0.15
            // gives full cover.
            const float cover = std::fmax(0.0f, 0.55f - StoneHeight(x, y)) * 2.5f;
            image.Set(x, y, {60, 110, 40, ToByte(255 * cover)});
        }
    }
    return image;
}
} // namespace

GeneratedScene BuildBoulderScene()
{
    GeneratedScene scene{"special", "boulder", new NiNode, {}};
    scene.m_spRoot->SetName("boulder");
    scene.m_spRoot->AttachProperty(MakeMaterial());

    MeshBuilder stone;
    stone.AddBox(NiPoint3(-0.8f, -0.6f, 0.0f), NiPoint3(0.8f, 0.6f, 0.9f), 0.8f);
    NiTriShape* shape = stone.BuildWithTangents("stone");
    shape->AttachProperty(MakeBaseTexture("boulder_stone.tga"));
    scene.m_spRoot->AttachChild(shape);

    scene.m_kTextures.push_back({"boulder_stone.tga", MakeStone()});
    scene.m_kTextures.push_back({"boulder_stone_n.tga", MakeStoneNormals()});
    scene.m_kTextures.push_back({"boulder_stone_h.tga", MakeStoneHeights()});
    scene.m_kTextures.push_back({"boulder_stone_dyn.tga", MakeMoss()});
    return scene;
}
