/*
 * Builds a flat square ground tile, centred on the origin and facing up, together with its grass
 * picture. BuildGroundTileScene lays out the grid's vertices row by row, joins them into
 * triangles, and hangs the finished mesh under a root node that carries the material.
 */
#include "tools/scenegen/MeshBuilder.h"
#include "tools/scenegen/SceneBuilders.h"
#include "tools/scenegen/SceneParts.h"
#include "tools/scenegen/TextureNoise.h"

namespace
{
constexpr float TileSize = 4.0f;
constexpr int Quads = 4;

RgbaImage MakeGrass()
{
    constexpr std::uint32_t Size = 64;
    RgbaImage image(Size, Size, false);
    for (std::uint32_t y = 0; y < Size; ++y)
    {
        for (std::uint32_t x = 0; x < Size; ++x)
        {
            const float coarse = TileableFractalNoise(11, x / 16.0f, y / 16.0f, 4, 3);
            const float blades = LatticeValue(12, static_cast<std::int32_t>(x), static_cast<std::int32_t>(y));
            const float shade = 0.75f * coarse + 0.25f * blades;
            image.Set(x, y, {ToByte(40 + 50 * shade), ToByte(90 + 90 * shade), ToByte(25 + 30 * shade), 255});
        }
    }
    return image;
}
} // namespace

GeneratedScene BuildGroundTileScene()
{
    MeshBuilder mesh;
    const float step = TileSize / Quads;
    const NiPoint3 up(0.0f, 0.0f, 1.0f);
    // Both loops include the end value, since 4 quads a side need 5 vertices, 25 in all.
    for (int row = 0; row <= Quads; ++row)
    {
        for (int column = 0; column <= Quads; ++column)
        {
            const NiPoint3 position(-TileSize / 2 + column * step, -TileSize / 2 + row * step, 0.0f);
            mesh.AddVertex(position, up,
                           TexCoord(static_cast<float>(column) / Quads, 1.0f - static_cast<float>(row) / Quads));
        }
    }
    mesh.AddGridTriangles(0, Quads);

    GeneratedScene scene{"ground", "groundtile", new NiNode, {}};
    scene.m_spRoot->SetName("groundtile");
    scene.m_spRoot->AttachProperty(MakeMaterial());
    NiTriShape* ground = mesh.Build("ground");
    ground->AttachProperty(MakeBaseTexture("ground_grass.tga"));
    scene.m_spRoot->AttachChild(ground);
    // The name must equal the one given to MakeBaseTexture above, as the shape refers to its
    // picture only by file name.
    scene.m_kTextures.push_back({"ground_grass.tga", MakeGrass()});
    return scene;
}
