#include "engine/collision/NiBoxBV.h"
#include "engine/collision/NiCollisionData.h"
#include "tools/scenegen/MeshBuilder.h"
#include "tools/scenegen/SceneBuilders.h"
#include "tools/scenegen/SceneParts.h"
#include "tools/scenegen/TextureNoise.h"

namespace
{
// The type's size is 150 long (x), 60 deep (y) and 80 high, drawn at the scene's own size.
constexpr float kBenchHalfLength = 75.0f;
constexpr float kBenchHalfDepth = 30.0f;
constexpr float kBenchHeight = 80.0f;
constexpr float kSeatLow = 40.0f;
constexpr float kSeatHigh = 46.0f;
constexpr float kLeg = 6.0f;
constexpr float kBackDepth = 8.0f;

// Planks painted a strong red, so that a placed bench stands out from grass and sand alike.
RgbaImage MakeBenchWood()
{
    constexpr std::uint32_t Size = 32;
    RgbaImage image(Size, Size, false);
    for (std::uint32_t y = 0; y < Size; ++y)
    {
        for (std::uint32_t x = 0; x < Size; ++x)
        {
            const float grain = TileableFractalNoise(53, x / 4.0f, y / 16.0f, 2, 2);
            const float shade = (x % 8 == 0) ? 0.65f : 0.85f + 0.15f * grain;
            image.Set(x, y, {ToByte(200 * shade), ToByte(40 * shade), ToByte(35 * shade), 255});
        }
    }
    return image;
}
} // namespace

GeneratedScene BuildParkBenchScene()
{
    GeneratedScene scene{"decoration", "parkbench", new NiNode, {}};
    scene.m_spRoot->SetName("parkbench");
    scene.m_spRoot->AttachProperty(MakeMaterial());

    // Four legs, the seat and the backrest along the back edge (-y).
    MeshBuilder bench;
    const float legX = kBenchHalfLength - kLeg;
    const float legY = kBenchHalfDepth - kLeg;
    for (const float x : {-legX, legX - kLeg})
    {
        for (const float y : {-legY, legY - kLeg})
        {
            bench.AddBox(NiPoint3(x, y, 0.0f), NiPoint3(x + kLeg, y + kLeg, kSeatLow), 0.02f);
        }
    }
    bench.AddBox(NiPoint3(-kBenchHalfLength, -kBenchHalfDepth + kBackDepth, kSeatLow),
                 NiPoint3(kBenchHalfLength, kBenchHalfDepth, kSeatHigh), 0.02f);
    bench.AddBox(NiPoint3(-kBenchHalfLength, -kBenchHalfDepth, kSeatLow),
                 NiPoint3(kBenchHalfLength, -kBenchHalfDepth + kBackDepth, kBenchHeight), 0.02f);
    NiTriShape* shape = bench.Build("bench");
    shape->AttachProperty(MakeBaseTexture("parkbench_wood.tga"));
    scene.m_spRoot->AttachChild(shape);

    // The pick and the walkers test the bench as one box.
    auto* collision = new NiCollisionData(scene.m_spRoot);
    collision->SetPropagationMode(NiCollisionData::PROPAGATE_ON_SUCCESS);
    collision->SetCollisionMode(NiCollisionData::USE_ABV);
    collision->SetModelABV(new NiBoxBV(NiPoint3(kBenchHalfLength, kBenchHalfDepth, kBenchHeight * 0.5f),
                                       NiPoint3(0.0f, 0.0f, kBenchHeight * 0.5f), NiPoint3(1.0f, 0.0f, 0.0f),
                                       NiPoint3(0.0f, 1.0f, 0.0f), NiPoint3(0.0f, 0.0f, 1.0f)));

    scene.m_kTextures.push_back({"parkbench_wood.tga", MakeBenchWood()});
    return scene;
}
