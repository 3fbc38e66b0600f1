/*
 * Builds a square wooden kiosk as a scene of three shapes (walls, counter and pyramid roof) under
 * one root, with collision volumes and two painted pictures. BuildKioskVariant does all the work,
 * and the other builders only choose names and wear. Wear changes the pictures alone; geometry and
 * collision are the same for each variant. Shapes refer to their pictures by file name, so the
 * names given to the texture properties must equal those stored with the scene's textures.
 */
#include "engine/collision/NiBoxBV.h"
#include "engine/collision/NiCollisionData.h"
#include "engine/collision/NiSphereBV.h"
#include "tools/scenegen/MeshBuilder.h"
#include "tools/scenegen/SceneBuilders.h"
#include "tools/scenegen/SceneParts.h"
#include "tools/scenegen/TextureNoise.h"

#include <cstdint>
#include <string>
#include <vector>

namespace
{
// In world units, as the type's size: a footprint of 400 x 400 and a height of 350; the roof
// overhangs the walls.
constexpr float HalfWidth = 200.0f;
// The 20 units between the walls and HalfWidth are both the roof's overhang and the depth of the
// counter.
constexpr float WallHalf = 180.0f;
constexpr float WallHeight = 260.0f;
constexpr float RoofTop = 350.0f;
// The planks' picture repeats every two metres (200 units).
constexpr float KioskPlankRepeat = 0.005f;

// Wear (0 new, 1 worn out) darkens and greys a colour.
std::uint8_t Worn(float channel, float wear)
{
    const float grey = 110.0f;
    // Wear first pulls the channel up to halfway to the grey, then scales it by down to 0.65. At
    // wear 1, 200 goes to 155 and then to about 101; at wear 0 the channel is unchanged.
    return ToByte((channel + (grey - channel) * 0.5f * wear) * (1.0f - 0.35f * wear));
}

RgbaImage MakePlanks(float wear)
{
    constexpr std::uint32_t Size = 64;
    RgbaImage image(Size, Size, false);
    for (std::uint32_t y = 0; y < Size; ++y)
    {
        for (std::uint32_t x = 0; x < Size; ++x)
        {
            const std::uint32_t plank = x / 8;
            // The seed changes with the plank, so the grain breaks off at each plank's edge
            // instead of running across the wall.
            const float grain = TileableFractalNoise(21 + plank, x / 32.0f, y / 4.0f, 2, 2);
            const float tint = LatticeValue(22, static_cast<std::int32_t>(plank), 0);
            // The first of a plank's 8 columns is darkened to draw the gap between neighbours.
            const float edge = (x % 8 == 0) ? 0.55f : 1.0f;
            const float shade = edge * (0.7f + 0.2f * grain + 0.1f * tint);
            image.Set(x, y, {Worn(200 * shade, wear), Worn(150 * shade, wear), Worn(95 * shade, wear), 255});
        }
    }
    return image;
}

RgbaImage MakeRoofTiles(float wear)
{
    constexpr std::uint32_t Size = 64;
    RgbaImage image(Size, Size, false);
    for (std::uint32_t y = 0; y < Size; ++y)
    {
        const std::uint32_t row = y / 8;
        for (std::uint32_t x = 0; x < Size; ++x)
        {
            // Each row of tiles is shifted by half a tile.
            const std::uint32_t column = (x + (row % 2) * 4) / 8;
            // The tint depends only on the tile's column and row, so it is even across one tile.
            const float tint = LatticeValue(31, static_cast<std::int32_t>(column), static_cast<std::int32_t>(row));
            // A joint is the last line of a row or the first column of a tile after the shift: x =
            // 0, 8, 16 in even rows, x = 4, 12, 20 in odd ones.
            const bool joint = (y % 8 == 7) || ((x + (row % 2) * 4) % 8 == 0);
            const float shade = joint ? 0.45f : 0.8f + 0.2f * tint;
            image.Set(x, y, {Worn(185 * shade, wear), Worn(60 * shade, wear), Worn(40 * shade, wear), 255});
        }
    }
    return image;
}

void AddRoof(MeshBuilder& mesh)
{
    const NiPoint3 apex(0.0f, 0.0f, RoofTop);
    const NiPoint3 corners[4] = {{HalfWidth, -HalfWidth, WallHeight},
                                 {HalfWidth, HalfWidth, WallHeight},
                                 {-HalfWidth, HalfWidth, WallHeight},
                                 {-HalfWidth, -HalfWidth, WallHeight}};
    // Each side adds three vertices of its own rather than sharing corners, so it keeps one flat
    // normal and the ridges stay sharp.
    for (int side = 0; side < 4; ++side)
    {
        const NiPoint3& a = corners[side];
        const NiPoint3& b = corners[(side + 1) % 4];
        // The corners run counter-clockwise seen from above, which makes this product point
        // outwards and up: side 0 gives (36000, 0, 80000) before it is unitized. Reversing the
        // corners would turn the normals inwards.
        NiPoint3 normal = (b - a).Cross(apex - a);
        Point3Unitize(normal);
        const std::uint16_t first = mesh.AddVertex(a, normal, TexCoord(0.0f, 2.0f));
        mesh.AddVertex(b, normal, TexCoord(2.0f, 2.0f));
        mesh.AddVertex(apex, normal, TexCoord(1.0f, 0.0f));
        mesh.AddTriangle(first, static_cast<std::uint16_t>(first + 1), static_cast<std::uint16_t>(first + 2));
    }
    // The underside of the overhang, seen from below.
    const NiPoint3 under[4] = {corners[3], corners[2], corners[1], corners[0]};
    const TexCoord uvs[4] = {{0.0f, 0.0f}, {1.0f, 0.0f}, {1.0f, 1.0f}, {0.0f, 1.0f}};
    // The corners are passed in the opposite order to the sides, clockwise from above, so that the
    // quad faces down.
    mesh.AddQuad(under, uvs);
}
} // namespace

// The kiosk under a name of its own, its pictures named after it, at a wear.
GeneratedScene BuildKioskVariant(const std::string& name, float wear)
{
    GeneratedScene scene{"building", name, new NiNode, {}};
    scene.m_spRoot->SetName(name.c_str());
    const std::string wallPicture = name + "_wall.tga";
    const std::string roofPicture = name + "_roof.tga";
    scene.m_spRoot->AttachProperty(MakeMaterial());

    NiTexturingProperty* planks = MakeBaseTexture(wallPicture.c_str());
    MeshBuilder walls;
    // A wall 360 units wide shows 360 * 0.005 = 1.8 repeats of the planks.
    walls.AddBox(NiPoint3(-WallHalf, -WallHalf, 0.0f), NiPoint3(WallHalf, WallHalf, WallHeight), KioskPlankRepeat);
    NiTriShape* wallShape = walls.Build("walls");
    wallShape->AttachProperty(planks);
    scene.m_spRoot->AttachChild(wallShape);

    // The counter stands in front (+x), where visitors are served; it shares the wall picture.
    MeshBuilder counter;
    // The box starts at the front wall's plane and ends at the edge of the footprint, x from 180
    // to 200.
    counter.AddBox(NiPoint3(WallHalf, -120.0f, 0.0f), NiPoint3(HalfWidth, 120.0f, 110.0f), KioskPlankRepeat);
    NiTriShape* counterShape = counter.Build("counter");
    counterShape->AttachProperty(planks);
    scene.m_spRoot->AttachChild(counterShape);

    MeshBuilder roof;
    AddRoof(roof);
    NiTriShape* roofShape = roof.Build("roof");
    roofShape->AttachProperty(MakeBaseTexture(roofPicture.c_str()));
    scene.m_spRoot->AttachChild(roofShape);

    // Visitors and pickers test the building as one box up to the roof's top; the counter, where
    // they queue, has a sphere of its own.
    auto* collision = new NiCollisionData(scene.m_spRoot);
    collision->SetPropagationMode(NiCollisionData::PROPAGATE_ON_SUCCESS);
    collision->SetCollisionMode(NiCollisionData::USE_ABV);
    // The box is given by half sizes and a centre, so half of RoofTop in both places makes it span
    // z from 0 to 350. Its sides follow the full footprint, overhang included.
    collision->SetModelABV(new NiBoxBV(NiPoint3(HalfWidth, HalfWidth, RoofTop * 0.5f),
                                       NiPoint3(0.0f, 0.0f, RoofTop * 0.5f), NiPoint3(1.0f, 0.0f, 0.0f),
                                       NiPoint3(0.0f, 1.0f, 0.0f), NiPoint3(0.0f, 0.0f, 1.0f)));
    auto* counterCollision = new NiCollisionData(counterShape);
    counterCollision->SetPropagationMode(NiCollisionData::PROPAGATE_NEVER);
    counterCollision->SetCollisionMode(NiCollisionData::USE_ABV);
    // The sphere is centred in the counter, at x = 190 and z = 55. The counter's corners lie about
    // 132 from there, so a radius of 140 encloses it with a little to spare.
    counterCollision->SetModelABV(new NiSphereBV(140.0f, NiPoint3((WallHalf + HalfWidth) * 0.5f, 0.0f, 55.0f)));

    // Only here do the file names used above get their pixels; a new picture needs both its
    // property and an entry here.
    scene.m_kTextures.push_back({wallPicture, MakePlanks(wear)});
    scene.m_kTextures.push_back({roofPicture, MakeRoofTiles(wear)});
    return scene;
}

GeneratedScene BuildKioskScene()
{
    return BuildKioskVariant("kiosk", 0.0f);
}

void AddWornKioskScenes(std::vector<GeneratedScene>& scenes)
{
    // This has the same wear as the plain kiosk and differs from it in its scene and picture
    // names.
    scenes.push_back(BuildKioskVariant("kiosk_new", 0.0f));
    scenes.push_back(BuildKioskVariant("kiosk_used", 0.5f));
    scenes.push_back(BuildKioskVariant("kiosk_old", 1.0f));
}
