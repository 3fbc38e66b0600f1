#include "tools/scenegen/MeshBuilder.h"
#include "tools/scenegen/SceneBuilders.h"
#include "tools/scenegen/SceneParts.h"
#include "tools/scenegen/TextureNoise.h"

#include <cmath>

namespace
{
// One terrain cell, and the rise of one plateau step ("terrain": cellsize, plateaustepheight).
constexpr float CellSize = 200.0f;
constexpr float StepHeight = 100.0f;
// The paving stands this far above the ground it follows, with a rim down to the ground.
constexpr float WayTileLift = 3.0f;
constexpr int Quads = 4;

// The ground under the tile at (u, v) in [0, 1]^2 (u along x, v along y), 0 to 1 in steps. The
// way system turns the tiles clockwise by quarter turns and lowers some by one step, so each
// shape is drawn for its turn 0 with the tile's own grid point as the low corner or edge:
// a slope rises towards +x, an outer edge raises the (+x, +y) corner, an inner edge lowers the
// (+x, -y) corner.
enum class Shape
{
    Flat,
    Slope,
    EdgeInner,
    EdgeOuter
};

float Rise(Shape shape, float u, float v)
{
    switch (shape)
    {
    case Shape::Slope:
        return u;
    case Shape::EdgeInner:
        return 1.0f - u * (1.0f - v);
    case Shape::EdgeOuter:
        return u * v;
    case Shape::Flat:
        break;
    }
    return 0.0f;
}

NiPoint3 SurfaceNormal(Shape shape, float u, float v)
{
    constexpr float d = 1e-3f;
    const float dx = (Rise(shape, u + d, v) - Rise(shape, u - d, v)) / (2.0f * d) * StepHeight / CellSize;
    const float dy = (Rise(shape, u, v + d) - Rise(shape, u, v - d)) / (2.0f * d) * StepHeight / CellSize;
    const float length = std::sqrt(dx * dx + dy * dy + 1.0f);
    return NiPoint3(-dx / length, -dy / length, 1.0f / length);
}

NiPoint3 Ground(Shape shape, float u, float v, float lift)
{
    return NiPoint3((u - 0.5f) * CellSize, (v - 0.5f) * CellSize, Rise(shape, u, v) * StepHeight + lift);
}

RgbaImage MakeGravel()
{
    constexpr std::uint32_t Size = 64;
    RgbaImage image(Size, Size, false);
    for (std::uint32_t y = 0; y < Size; ++y)
    {
        for (std::uint32_t x = 0; x < Size; ++x)
        {
            const float coarse = TileableFractalNoise(31, x / 8.0f, y / 8.0f, 8, 3);
            const float grain = LatticeValue(32, static_cast<std::int32_t>(x), static_cast<std::int32_t>(y));
            const float shade = 0.6f * coarse + 0.4f * grain;
            image.Set(x, y, {ToByte(120 + 70 * shade), ToByte(110 + 65 * shade), ToByte(90 + 55 * shade), 255});
        }
    }
    return image;
}

GeneratedScene BuildTile(Shape shape, const char* name)
{
    MeshBuilder mesh;
    // The paved top, a grid of quads over the cell.
    for (int row = 0; row <= Quads; ++row)
    {
        for (int column = 0; column <= Quads; ++column)
        {
            const float u = static_cast<float>(column) / Quads;
            const float v = static_cast<float>(row) / Quads;
            mesh.AddVertex(Ground(shape, u, v, WayTileLift), SurfaceNormal(shape, u, v), TexCoord(u, 1.0f - v));
        }
    }
    mesh.AddGridTriangles(0, Quads);
    // The rim down to the ground along the four sides, facing outwards: each side walked
    // counter-clockwise as seen from above.
    const float corners[5][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0}};
    for (int side = 0; side < 4; ++side)
    {
        for (int piece = 0; piece < Quads; ++piece)
        {
            const float t0 = static_cast<float>(piece) / Quads;
            const float t1 = static_cast<float>(piece + 1) / Quads;
            const float u0 = corners[side][0] + (corners[side + 1][0] - corners[side][0]) * t0;
            const float v0 = corners[side][1] + (corners[side + 1][1] - corners[side][1]) * t0;
            const float u1 = corners[side][0] + (corners[side + 1][0] - corners[side][0]) * t1;
            const float v1 = corners[side][1] + (corners[side + 1][1] - corners[side][1]) * t1;
            const NiPoint3 quad[4] = {Ground(shape, u0, v0, 0.0f), Ground(shape, u1, v1, 0.0f),
                                      Ground(shape, u1, v1, WayTileLift), Ground(shape, u0, v0, WayTileLift)};
            const TexCoord uvs[4] = {TexCoord(t0, 0.0f), TexCoord(t1, 0.0f), TexCoord(t1, 0.05f), TexCoord(t0, 0.05f)};
            mesh.AddQuad(quad, uvs);
        }
    }

    GeneratedScene scene{"waytile", name, new NiNode, {}};
    scene.m_spRoot->SetName(name);
    scene.m_spRoot->AttachProperty(MakeMaterial());
    NiTriShape* paving = mesh.Build("paving");
    paving->AttachProperty(MakeBaseTexture("waytile_gravel.tga"));
    scene.m_spRoot->AttachChild(paving);
    scene.m_kTextures.push_back({"waytile_gravel.tga", MakeGravel()});
    return scene;
}
} // namespace

void AddWayTileScenes(std::vector<GeneratedScene>& scenes)
{
    scenes.push_back(BuildTile(Shape::Flat, "gravel_flat"));
    scenes.push_back(BuildTile(Shape::Slope, "gravel_slope"));
    scenes.push_back(BuildTile(Shape::EdgeInner, "gravel_edgeinner"));
    scenes.push_back(BuildTile(Shape::EdgeOuter, "gravel_edgeouter"));
}
