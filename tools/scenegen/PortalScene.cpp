#include "engine/collision/NiBoxBV.h"
#include "engine/collision/NiCollisionData.h"
#include "tools/scenegen/MeshBuilder.h"
#include "tools/scenegen/SceneBuilders.h"
#include "tools/scenegen/SceneParts.h"
#include "tools/scenegen/TextureNoise.h"

namespace
{
// In world units, as the type's size: 200 across (x), 40 deep (y, the way through), 300 high.
constexpr float PortalHalfWidth = 100.0f;
constexpr float PortalHalfDepth = 20.0f;
constexpr float PortalHeight = 300.0f;
constexpr float PortalPost = 25.0f;
// The frame's picture repeats every metre (100 units).
constexpr float PortalFrameRepeat = 0.01f;

// Painted wood, darker at the joints, so that a lit frame is plain to see against grass.
RgbaImage MakePortalFrame()
{
    constexpr std::uint32_t Size = 32;
    RgbaImage image(Size, Size, false);
    for (std::uint32_t y = 0; y < Size; ++y)
    {
        for (std::uint32_t x = 0; x < Size; ++x)
        {
            const float grain = TileableFractalNoise(41, x / 16.0f, y / 4.0f, 2, 2);
            const float shade = (y % 16 == 0) ? 0.6f : 0.85f + 0.15f * grain;
            image.Set(x, y, {ToByte(70 * shade), ToByte(90 * shade), ToByte(170 * shade), 255});
        }
    }
    return image;
}
} // namespace

GeneratedScene BuildPortalScene()
{
    GeneratedScene scene{"special", "portal", new NiNode, {}};
    scene.m_spRoot->SetName("portal");
    scene.m_spRoot->AttachProperty(MakeMaterial());

    // Two posts, a lintel and the door standing between them.
    MeshBuilder frame;
    frame.AddBox(NiPoint3(-PortalHalfWidth, -PortalHalfDepth, 0.0f),
                 NiPoint3(-PortalHalfWidth + PortalPost, PortalHalfDepth, PortalHeight), PortalFrameRepeat);
    frame.AddBox(NiPoint3(PortalHalfWidth - PortalPost, -PortalHalfDepth, 0.0f),
                 NiPoint3(PortalHalfWidth, PortalHalfDepth, PortalHeight), PortalFrameRepeat);
    frame.AddBox(NiPoint3(-PortalHalfWidth + PortalPost, -PortalHalfDepth, PortalHeight - PortalPost),
                 NiPoint3(PortalHalfWidth - PortalPost, PortalHalfDepth, PortalHeight), PortalFrameRepeat);
    frame.AddBox(NiPoint3(-PortalHalfWidth + PortalPost, -PortalHalfDepth * 0.5f, 0.0f),
                 NiPoint3(PortalHalfWidth - PortalPost, PortalHalfDepth * 0.5f, PortalHeight - PortalPost),
                 PortalFrameRepeat);
    NiTriShape* shape = frame.Build("frame");
    shape->AttachProperty(MakeBaseTexture("portal_frame.tga"));
    scene.m_spRoot->AttachChild(shape);

    // The pick and the walkers test the portal as one box.
    auto* collision = new NiCollisionData(scene.m_spRoot);
    collision->SetPropagationMode(NiCollisionData::PROPAGATE_ON_SUCCESS);
    collision->SetCollisionMode(NiCollisionData::USE_ABV);
    collision->SetModelABV(new NiBoxBV(NiPoint3(PortalHalfWidth, PortalHalfDepth, PortalHeight * 0.5f),
                                       NiPoint3(0.0f, 0.0f, PortalHeight * 0.5f), NiPoint3(1.0f, 0.0f, 0.0f),
                                       NiPoint3(0.0f, 1.0f, 0.0f), NiPoint3(0.0f, 0.0f, 1.0f)));

    scene.m_kTextures.push_back({"portal_frame.tga", MakePortalFrame()});
    return scene;
}
