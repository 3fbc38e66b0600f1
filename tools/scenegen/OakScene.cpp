/*
 * Builds a tree from a box trunk and four upright cards that cross on its axis, with both pictures
 * painted in code. The entry points choose a name, a card picture and a scale, and BuildOak does
 * the rest for each of them. Scale multiplies the positions and divides the bark's repeat, so the
 * tree looks the same in either unit. A picture reaches its shape through the file name, which has
 * to match between the texture property and the scene's texture list.
 */
#include "tools/scenegen/MeshBuilder.h"
#include "tools/scenegen/SceneBuilders.h"
#include "tools/scenegen/SceneParts.h"
#include "tools/scenegen/TextureNoise.h"

#include <cmath>
#include <utility>

namespace
{
// In world units, as the type's size: 600 x 600 wide and 1400 high.
constexpr float TrunkHalf = 30.0f;
constexpr float TrunkTop = 500.0f;
constexpr float CrownHalf = 300.0f;
// Lower than TrunkTop by 150, so the trunk reaches into the crown and no gap shows between them.
constexpr float CrownBottom = 350.0f;
constexpr float CrownTop = 1400.0f;
// The bark's picture repeats every metre (100 units).
constexpr float OakBarkRepeat = 0.01f;
constexpr int Cards = 4;

RgbaImage MakeBark()
{
    constexpr std::uint32_t Size = 32;
    RgbaImage image(Size, Size, false);
    for (std::uint32_t y = 0; y < Size; ++y)
    {
        for (std::uint32_t x = 0; x < Size; ++x)
        {
            // The noise is stretched four times as far down as across, which turns its blotches
            // into upright streaks.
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
            // The threshold eases towards the middle: at the centre a cluster value above about
            // 0.02 is a leaf, at the rim it takes more than 0.62. The crown is therefore dense
            // inside and ragged at its edge.
            const bool leaf = inside > 0.0f && clusters + inside * 0.6f > 0.62f;
            const float shade = 0.6f + 0.4f * clusters;
            // Cut-out texels keep their green and lose just their alpha, so filtering across a
            // leaf's edge does not mix in a dark fringe.
            image.Set(x, y,
                      {ToByte(45 * shade), ToByte(120 * shade), ToByte(35 * shade),
                       leaf ? std::uint8_t(255) : std::uint8_t(0)});
        }
    }
    return image;
}

// Bare branches for the winter tree: dark twigs forking up from the bottom, the rest cut out.
RgbaImage MakeTwigs()
{
    constexpr std::uint32_t Width = 64;
    constexpr std::uint32_t Height = 128;
    RgbaImage image(Width, Height, true);
    for (std::uint32_t y = 0; y < Height; ++y)
    {
        for (std::uint32_t x = 0; x < Width; ++x)
        {
            image.Set(x, y, {0, 0, 0, 0});
        }
    }
    // Each twig leans outwards as it climbs; its lean and start come from the lattice hash.
    constexpr int Twigs = 24;
    for (int twig = 0; twig < Twigs; ++twig)
    {
        const float start = 20.0f + 24.0f * LatticeValue(71, twig, 0);
        // Sideways texels per row climbed. A hash value of 0.5 gives an upright twig, 0 gives a
        // lean of -0.8.
        const float lean = (LatticeValue(72, twig, 0) - 0.5f) * 1.6f;
        const auto bottom = static_cast<std::uint32_t>(Height - 1 - 60.0f * LatticeValue(73, twig, 0));
        for (std::uint32_t y = 8; y <= bottom; ++y)
        {
            const float climbed = static_cast<float>(bottom - y);
            const float x = start + lean * climbed;
            if (x < 0.0f || x >= Width)
            {
                break;
            }
            const float shade = 0.7f + 0.3f * LatticeValue(74, twig, static_cast<std::int32_t>(y));
            const Rgba8 bark{ToByte(90 * shade), ToByte(70 * shade), ToByte(50 * shade), 255};
            // Two texels wide, so the twigs survive the smaller mipmap levels.
            const auto column = static_cast<std::uint32_t>(x);
            image.Set(column, y, bark);
            // In the last column the second texel falls back onto the first, so nothing is written
            // past the row's end.
            image.Set(column + 1 < Width ? column + 1 : column, y, bark);
        }
    }
    return image;
}

// `scale` 1 gives world units; the leaf effect asks for metres (0.01).
void AddCards(MeshBuilder& mesh, float scale)
{
    const float pi = std::acos(-1.0f);
    for (int card = 0; card < Cards; ++card)
    {
        // Half a turn is enough because a card reaches out on both sides of the axis: 0, 45, 90
        // and 135 degrees. Over a full turn cards 0 and 2 would lie in the same plane.
        const float angle = pi * static_cast<float>(card) / Cards;
        const float cx = scale * CrownHalf * std::cos(angle);
        const float cy = scale * CrownHalf * std::sin(angle);
        const float bottom = scale * CrownBottom;
        const float top = scale * CrownTop;
        const NiPoint3 corners[4] = {{-cx, -cy, bottom}, {cx, cy, bottom}, {cx, cy, top}, {-cx, -cy, top}};
        // v is 1 at the bottom corners because row 0 of the picture is the top of the crown.
        const TexCoord uvs[4] = {{0.0f, 1.0f}, {1.0f, 1.0f}, {1.0f, 0.0f}, {0.0f, 0.0f}};
        mesh.AddQuad(corners, uvs);
    }
}

GeneratedScene BuildOak(const char* name, const char* cardName, const char* cardPicture, RgbaImage cardImage,
                        float scale)
{
    GeneratedScene scene{"plant", name, new NiNode, {}};
    scene.m_spRoot->SetName(name);
    scene.m_spRoot->AttachProperty(MakeMaterial());

    MeshBuilder trunk;
    // The 60-unit side spans 60 * 0.01 = 0.6 of the picture; at scale 0.01 it is 0.6 wide with a
    // repeat of 1, again 0.6. The scale must not be zero.
    trunk.AddBox(NiPoint3(-TrunkHalf, -TrunkHalf, 0.0f) * scale, NiPoint3(TrunkHalf, TrunkHalf, TrunkTop) * scale,
                 OakBarkRepeat / scale);
    NiTriShape* trunkShape = trunk.Build("trunk");
    trunkShape->AttachProperty(MakeBaseTexture("oak_bark.tga"));
    scene.m_spRoot->AttachChild(trunkShape);

    MeshBuilder crown;
    AddCards(crown, scale);
    NiTriShape* crownShape = crown.Build(cardName);
    NiTexturingProperty* cards = MakeBaseTexture(cardPicture);
    // With repeat addressing, filtering at the card's top edge would pull in texels from the
    // bottom row, where twigs may start.
    cards->SetBaseClampMode(NiTexturingProperty::CLAMP_S_CLAMP_T);
    crownShape->AttachProperty(cards);
    // The card pictures hold alpha 0 or 255 and nothing between, so a test is enough and the
    // crossing cards need no sorting.
    crownShape->AttachProperty(MakeAlphaTest());
    // Each card is a single quad, and half of the views see its back.
    crownShape->AttachProperty(MakeTwoSided());
    scene.m_spRoot->AttachChild(crownShape);

    scene.m_kTextures.push_back({"oak_bark.tga", MakeBark()});
    scene.m_kTextures.push_back({cardPicture, std::move(cardImage)});
    return scene;
}
} // namespace

GeneratedScene BuildOakScene()
{
    return BuildOak("oak", "leaves", "oak_leaves.tga", MakeLeaves(), 1.0f);
}

GeneratedScene BuildOakSceneInMetres()
{
    // Shares its scene and picture names with BuildOakScene; only the size differs, with the
    // crown's top at 14 instead of 1400.
    return BuildOak("oak", "leaves", "oak_leaves.tga", MakeLeaves(), 0.01f);
}

GeneratedScene BuildOakBareScene()
{
    return BuildOak("oak_bare", "twigs", "oak_twigs.tga", MakeTwigs(), 1.0f);
}
