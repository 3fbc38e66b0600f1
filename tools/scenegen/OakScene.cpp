#include "tools/scenegen/MeshBuilder.h"
#include "tools/scenegen/SceneBuilders.h"
#include "tools/scenegen/SceneParts.h"
#include "tools/scenegen/TextureNoise.h"

#include <cmath>

namespace
{
// The type is 6 x 6 wide and 14 high.
constexpr float TrunkHalf = 0.3f;
constexpr float TrunkTop = 5.0f;
constexpr float CrownHalf = 3.0f;
constexpr float CrownBottom = 3.5f;
constexpr float CrownTop = 14.0f;
constexpr int Cards = 4;

RgbaImage MakeBark()
{
    constexpr std::uint32_t Size = 32;
    RgbaImage image(Size, Size, false);
    for (std::uint32_t y = 0; y < Size; ++y)
    {
        for (std::uint32_t x = 0; x < Size; ++x)
        {
            const float streak = TileableFractalNoise(41, x / 4.0f, y / 16.0f, 8, 2);
            const float shade = 0.55f + 0.45f * streak;
            image.Set(x, y, {ToByte(110 * shade), ToByte(80 * shade), ToByte(55 * shade), 255});
        }
    }
    return image;
}

// A rounded crown on a transparent card: leaf clusters inside an ellipse, holes between them.
RgbaImage MakeLeaves()
{
    constexpr std::uint32_t Width = 64;
    constexpr std::uint32_t Height = 128;
    RgbaImage image(Width, Height, true);
    for (std::uint32_t y = 0; y < Height; ++y)
    {
        for (std::uint32_t x = 0; x < Width; ++x)
        {
            const float dx = (x + 0.5f) / Width * 2.0f - 1.0f;
            const float dy = (y + 0.5f) / Height * 2.0f - 1.0f;
            const float inside = 1.0f - (dx * dx + dy * dy);
            const float clusters = TileableFractalNoise(51, x / 8.0f, y / 8.0f, 16, 3);
            const bool leaf = inside > 0.0f && clusters + inside * 0.6f > 0.62f;
            const float shade = 0.6f + 0.4f * clusters;
            image.Set(x, y,
                      {ToByte(45 * shade), ToByte(120 * shade), ToByte(35 * shade),
                       leaf ? std::uint8_t(255) : std::uint8_t(0)});
        }
    }
    return image;
}

void AddCards(MeshBuilder& mesh)
{
    const float pi = std::acos(-1.0f);
    for (int card = 0; card < Cards; ++card)
    {
        const float angle = pi * static_cast<float>(card) / Cards;
        const float cx = CrownHalf * std::cos(angle);
        const float cy = CrownHalf * std::sin(angle);
        const NiPoint3 corners[4] = {
            {-cx, -cy, CrownBottom}, {cx, cy, CrownBottom}, {cx, cy, CrownTop}, {-cx, -cy, CrownTop}};
        const TexCoord uvs[4] = {{0.0f, 1.0f}, {1.0f, 1.0f}, {1.0f, 0.0f}, {0.0f, 0.0f}};
        mesh.AddQuad(corners, uvs);
    }
}
} // namespace

GeneratedScene BuildOakScene()
{
    GeneratedScene scene{"plant", "oak", new NiNode, {}};
    scene.m_spRoot->SetName("oak");
    scene.m_spRoot->AttachProperty(MakeMaterial());

    MeshBuilder trunk;
    trunk.AddBox(NiPoint3(-TrunkHalf, -TrunkHalf, 0.0f), NiPoint3(TrunkHalf, TrunkHalf, TrunkTop), 1.0f);
    NiTriShape* trunkShape = trunk.Build("trunk");
    trunkShape->AttachProperty(MakeBaseTexture("oak_bark.tga"));
    scene.m_spRoot->AttachChild(trunkShape);

    MeshBuilder crown;
    AddCards(crown);
    NiTriShape* crownShape = crown.Build("leaves");
    NiTexturingProperty* leaves = MakeBaseTexture("oak_leaves.tga");
    leaves->SetBaseClampMode(NiTexturingProperty::CLAMP_S_CLAMP_T);
    crownShape->AttachProperty(leaves);
    crownShape->AttachProperty(MakeAlphaTest());
    crownShape->AttachProperty(MakeTwoSided());
    scene.m_spRoot->AttachChild(crownShape);

    scene.m_kTextures.push_back({"oak_bark.tga", MakeBark()});
    scene.m_kTextures.push_back({"oak_leaves.tga", MakeLeaves()});
    return scene;
}
