#include "engine/collision/NiBoxBV.h"
#include "engine/collision/NiCollisionData.h"
#include "tools/scenegen/MeshBuilder.h"
#include "tools/scenegen/SceneBuilders.h"
#include "tools/scenegen/SceneParts.h"
#include "tools/scenegen/TextureNoise.h"

#include <cstdint>

namespace
{
// In world units, as the type's size: 1600 long (x), 1000 deep (y) and 600 high to the ridge,
// which runs along x above walls of 380.
constexpr float HayloftHalfLength = 800.0f;
constexpr float HayloftHalfDepth = 500.0f;
constexpr float HayloftWallHeight = 380.0f;
constexpr float HayloftRidge = 600.0f;
// The boards' picture repeats every two metres (200 units).
constexpr float HayloftBoardRepeat = 0.005f;

// Barn-red upright boards with dark gaps, so that the hut reads as red from any side.
RgbaImage MakeHayloftBoards()
{
    constexpr std::uint32_t Size = 64;
    RgbaImage image(Size, Size, false);
    for (std::uint32_t y = 0; y < Size; ++y)
    {
        for (std::uint32_t x = 0; x < Size; ++x)
        {
            const std::uint32_t board = x / 8;
            const float grain = TileableFractalNoise(81 + board, x / 32.0f, y / 4.0f, 2, 2);
            const float gap = (x % 8 == 0) ? 0.5f : 1.0f;
            const float shade = gap * (0.8f + 0.2f * grain);
            image.Set(x, y, {ToByte(175 * shade), ToByte(35 * shade), ToByte(28 * shade), 255});
        }
    }
    return image;
}

// Dark grey shingles in staggered rows.
RgbaImage MakeHayloftShingles()
{
    constexpr std::uint32_t Size = 64;
    RgbaImage image(Size, Size, false);
    for (std::uint32_t y = 0; y < Size; ++y)
    {
        const std::uint32_t row = y / 8;
        for (std::uint32_t x = 0; x < Size; ++x)
        {
            const std::uint32_t column = (x + (row % 2) * 4) / 8;
            const float tint = LatticeValue(82, static_cast<std::int32_t>(column), static_cast<std::int32_t>(row));
            const bool joint = (y % 8 == 7) || ((x + (row % 2) * 4) % 8 == 0);
            const float shade = joint ? 0.5f : 0.8f + 0.2f * tint;
            image.Set(x, y, {ToByte(80 * shade), ToByte(78 * shade), ToByte(76 * shade), 255});
        }
    }
    return image;
}

// The two gable triangles above the end walls, facing out along -x and +x.
void AddHayloftGables(MeshBuilder& mesh)
{
    for (const float side : {-1.0f, 1.0f})
    {
        const float x = side * HayloftHalfLength;
        const NiPoint3 normal(side, 0.0f, 0.0f);
        // Counter-clockwise as seen from outside: from +x the depth runs -y to +y, from -x the other way.
        const NiPoint3 a(x, -side * HayloftHalfDepth, HayloftWallHeight);
        const NiPoint3 b(x, side * HayloftHalfDepth, HayloftWallHeight);
        const NiPoint3 apex(x, 0.0f, HayloftRidge);
        const std::uint16_t first = mesh.AddVertex(a, normal, TexCoord(0.0f, 1.0f));
        mesh.AddVertex(b, normal, TexCoord(5.0f, 1.0f));
        mesh.AddVertex(apex, normal, TexCoord(2.5f, 0.0f));
        mesh.AddTriangle(first, static_cast<std::uint16_t>(first + 1), static_cast<std::uint16_t>(first + 2));
    }
}

// The two roof slopes meeting at the ridge, each seen from above and outside.
void AddHayloftRoof(MeshBuilder& mesh)
{
    const TexCoord uvs[4] = {{0.0f, 3.0f}, {8.0f, 3.0f}, {8.0f, 0.0f}, {0.0f, 0.0f}};
    const NiPoint3 south[4] = {{-HayloftHalfLength, -HayloftHalfDepth, HayloftWallHeight},
                               {HayloftHalfLength, -HayloftHalfDepth, HayloftWallHeight},
                               {HayloftHalfLength, 0.0f, HayloftRidge},
                               {-HayloftHalfLength, 0.0f, HayloftRidge}};
    mesh.AddQuad(south, uvs);
    const NiPoint3 north[4] = {{HayloftHalfLength, HayloftHalfDepth, HayloftWallHeight},
                               {-HayloftHalfLength, HayloftHalfDepth, HayloftWallHeight},
                               {-HayloftHalfLength, 0.0f, HayloftRidge},
                               {HayloftHalfLength, 0.0f, HayloftRidge}};
    mesh.AddQuad(north, uvs);
}
} // namespace

GeneratedScene BuildHayloftScene()
{
    GeneratedScene scene{"building", "hayloft", new NiNode, {}};
    scene.m_spRoot->SetName("hayloft");
    scene.m_spRoot->AttachProperty(MakeMaterial());

    MeshBuilder walls;
    walls.AddBox(NiPoint3(-HayloftHalfLength, -HayloftHalfDepth, 0.0f),
                 NiPoint3(HayloftHalfLength, HayloftHalfDepth, HayloftWallHeight), HayloftBoardRepeat);
    AddHayloftGables(walls);
    NiTriShape* wallShape = walls.Build("walls");
    wallShape->AttachProperty(MakeBaseTexture("hayloft_boards.tga"));
    scene.m_spRoot->AttachChild(wallShape);

    MeshBuilder roof;
    AddHayloftRoof(roof);
    NiTriShape* roofShape = roof.Build("roof");
    roofShape->AttachProperty(MakeBaseTexture("hayloft_roof.tga"));
    scene.m_spRoot->AttachChild(roofShape);

    // Walkers and the pick test the hut as one box up to the ridge.
    auto* collision = new NiCollisionData(scene.m_spRoot);
    collision->SetPropagationMode(NiCollisionData::PROPAGATE_ON_SUCCESS);
    collision->SetCollisionMode(NiCollisionData::USE_ABV);
    collision->SetModelABV(new NiBoxBV(NiPoint3(HayloftHalfLength, HayloftHalfDepth, HayloftRidge * 0.5f),
                                       NiPoint3(0.0f, 0.0f, HayloftRidge * 0.5f), NiPoint3(1.0f, 0.0f, 0.0f),
                                       NiPoint3(0.0f, 1.0f, 0.0f), NiPoint3(0.0f, 0.0f, 1.0f)));

    scene.m_kTextures.push_back({"hayloft_boards.tga", MakeHayloftBoards()});
    scene.m_kTextures.push_back({"hayloft_roof.tga", MakeHayloftShingles()});
    return scene;
}
