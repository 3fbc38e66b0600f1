/*
 * Builds two scenes whose geometry serves a runtime effect: a brick tower with three
 * interchangeable meshes chosen by distance, and a plank that can be stretched from its ends. Each
 * scene follows the same path: a root with a material, a mesh gathered in a MeshBuilder, a base
 * texture named on the shape, and a painted picture added to the scene under that same name. The
 * name on the shape and the name in the texture list have to stay equal. For the tower, the order
 * in which the meshes are attached decides which distance range each one gets.
 */
#include "tools/scenegen/DetailScenes.h"

#include "engine/main/scene/NiLODNode.h"
#include "engine/main/scene/NiRangeLODData.h"
#include "tools/scenegen/MeshBuilder.h"
#include "tools/scenegen/SceneParts.h"
#include "tools/scenegen/TextureNoise.h"

namespace
{
constexpr std::uint32_t kPictureSize = 32;

// Red bricks in rows of four, offset every other row, with light mortar.
RgbaImage MakeBricks()
{
    RgbaImage image(kPictureSize, kPictureSize, false);
    for (std::uint32_t y = 0; y < kPictureSize; ++y)
    {
        for (std::uint32_t x = 0; x < kPictureSize; ++x)
        {
            const std::uint32_t row = y / 8;
            // Odd rows shift by half a brick: in row 0 the upright joints fall at x = 0, 8, 16 and
            // 24, in row 1 at x = 4, 12, 20 and 28.
            const std::uint32_t shifted = (x + (row % 2) * 4) % 8;
            const bool mortar = y % 8 == 0 || shifted == 0;
            // 32 pixels / 4 = 8 noise cells, matching the 8 passed on, so the mottling repeats
            // without a seam.
            const float shade = 0.8f + 0.2f * TileableFractalNoise(23, x / 4.0f, y / 4.0f, 8, 2);
            image.Set(x, y,
                      mortar ? Rgba8{200, 195, 185, 255}
                             : Rgba8{ToByte(165 * shade), ToByte(70 * shade), ToByte(50 * shade), 255});
        }
    }
    return image;
}

// Wood planks along u (the segment's length), grain running along them.
RgbaImage MakePlanks()
{
    RgbaImage image(kPictureSize, kPictureSize, false);
    for (std::uint32_t y = 0; y < kPictureSize; ++y)
    {
        for (std::uint32_t x = 0; x < kPictureSize; ++x)
        {
            const bool gap = y % 8 == 7;
            // The noise changes slowly along x (2 cells) and quickly along y (16 cells), which
            // draws it out into long streaks. Both spans are multiples of the 2 passed on, so the
            // grain still tiles.
            const float grain = 0.75f + 0.25f * TileableFractalNoise(41, x / 16.0f, y / 2.0f, 2, 3);
            image.Set(x, y,
                      gap ? Rgba8{60, 45, 30, 255}
                          : Rgba8{ToByte(150 * grain), ToByte(105 * grain), ToByte(60 * grain), 255});
        }
    }
    return image;
}

// Stacks blocks 3 high, each 0.4 narrower per side than the one below. Three steps give half
// widths 2.0, 1.6 and 1.2 and a height of 9. The caller attaches the returned shape to a parent.
NiTriShape* TowerLevel(const char* name, int steps, bool battlements)
{
    MeshBuilder mesh;
    float half = 2.0f;
    float bottom = 0.0f;
    for (int step = 0; step < steps; ++step)
    {
        mesh.AddBox(NiPoint3(-half, -half, bottom), NiPoint3(half, half, bottom + 3.0f), 0.5f);
        bottom += 3.0f;
        half -= 0.4f;
    }
    if (battlements)
    {
        // The loop has already narrowed half once more, so after three steps it is 0.8, not the
        // top block's 1.2. The battlements are centred at -0.5 and 0.5 and reach out to 0.8, which
        // keeps them within the top block.
        for (const float x : {-half + 0.3f, half - 0.3f})
        {
            for (const float y : {-half + 0.3f, half - 0.3f})
            {
                mesh.AddBox(NiPoint3(x - 0.3f, y - 0.3f, bottom), NiPoint3(x + 0.3f, y + 0.3f, bottom + 0.6f), 0.5f);
            }
        }
    }
    NiTriShape* shape = mesh.Build(name);
    shape->AttachProperty(MakeBaseTexture("lod_tower_bricks.tga"));
    return shape;
}
} // namespace

GeneratedScene BuildLodTowerScene()
{
    GeneratedScene scene{"special", "lod_tower", new NiNode, {}};
    scene.m_spRoot->SetName("lod_tower");
    scene.m_spRoot->AttachProperty(MakeMaterial());

    NiPointer<NiLODNode> levels = new NiLODNode;
    levels->SetName("levels");
    NiPointer<NiRangeLODData> ranges = new NiRangeLODData;
    // The count comes first, since the indices 0 to 2 below refer to it. Each range begins where
    // the previous one ends, so no distance between 0 and 5000 is left without a level.
    ranges->SetRangeCount(3);
    ranges->SetRange(0, 0.0f, 50.0f);
    ranges->SetRange(1, 50.0f, 200.0f);
    ranges->SetRange(2, 200.0f, 5000.0f);
    // Distance is measured from half the height of the 9 unit tower rather than from its foot.
    ranges->SetCenter(NiPoint3(0.0f, 0.0f, 4.5f));
    levels->SetLODData(ranges);
    // Child index and range index go together: child 0 is shown for range 0. Reordering these
    // calls would show the wrong mesh at a given distance.
    levels->AttachChild(TowerLevel("fine", 3, true));
    levels->AttachChild(TowerLevel("medium", 3, false));
    levels->AttachChild(TowerLevel("coarse", 1, false));
    scene.m_spRoot->AttachChild(levels);

    scene.m_kTextures.push_back({"lod_tower_bricks.tga", MakeBricks()});
    return scene;
}

GeneratedScene BuildSegmentPlankScene()
{
    GeneratedScene scene{"special", "segment_plank", new NiNode, {}};
    scene.m_spRoot->SetName("segment_plank");
    scene.m_spRoot->AttachProperty(MakeMaterial());

    // A box from end to end: its corners are its only vertices, so every vertex lies at x = -1
    // or x = +1. u follows x (u = x / 2), so stretching the ends stretches the picture with them.
    const float back = -1.0f;
    const float front = 1.0f;
    const float side = 0.5f;
    const float top = 0.2f;
    // The corners of each face run counter-clockwise seen from outside; reversing a row would turn
    // that face inwards.
    const NiPoint3 faces[6][4] = {
        {{back, -side, top}, {front, -side, top}, {front, side, top}, {back, side, top}},     // +z
        {{back, side, 0.0f}, {front, side, 0.0f}, {front, -side, 0.0f}, {back, -side, 0.0f}}, // -z
        {{back, -side, 0.0f}, {front, -side, 0.0f}, {front, -side, top}, {back, -side, top}}, // -y
        {{front, side, 0.0f}, {back, side, 0.0f}, {back, side, top}, {front, side, top}},     // +y
        {{front, -side, 0.0f}, {front, side, 0.0f}, {front, side, top}, {front, -side, top}}, // +x
        {{back, side, 0.0f}, {back, -side, 0.0f}, {back, -side, top}, {back, side, top}},     // -x
    };
    MeshBuilder plank;
    for (const auto& face : faces)
    {
        TexCoord uvs[4];
        for (int corner = 0; corner < 4; ++corner)
        {
            // Adding y and z carries v on round the long edges: the -y face runs from 0 to 0.2 and
            // the top goes on from 0.2 to 1.2. The top is thus one whole picture wide, which is
            // four planks.
            uvs[corner] = {face[corner].x * 0.5f, face[corner].y + side + face[corner].z};
        }
        plank.AddQuad(face, uvs);
    }
    NiTriShape* shape = plank.Build("plank");
    shape->AttachProperty(MakeBaseTexture("segment_planks.tga"));
    scene.m_spRoot->AttachChild(shape);

    scene.m_kTextures.push_back({"segment_planks.tga", MakePlanks()});
    return scene;
}
