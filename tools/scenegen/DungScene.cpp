#include "tools/scenegen/MeshBuilder.h"
#include "tools/scenegen/SceneBuilders.h"
#include "tools/scenegen/SceneParts.h"
#include "tools/scenegen/TextureNoise.h"

namespace
{
// The type's size is 20 by 20 and 5 high: a mound of three stacked, narrowing layers.
constexpr float kDungHalfWidths[] = {10.0f, 7.0f, 3.5f};
constexpr float kDungLayer = 5.0f / 3.0f;

// A dark, mottled brown that stands out from grass, sand and gravel alike.
RgbaImage MakeDungPicture()
{
    constexpr std::uint32_t Size = 32;
    RgbaImage image(Size, Size, false);
    for (std::uint32_t y = 0; y < Size; ++y)
    {
        for (std::uint32_t x = 0; x < Size; ++x)
        {
            const float shade = 0.75f + 0.25f * TileableFractalNoise(157, x / 8.0f, y / 8.0f, 4, 2);
            image.Set(x, y, {ToByte(95 * shade), ToByte(55 * shade), ToByte(20 * shade), 255});
        }
    }
    return image;
}
} // namespace

GeneratedScene BuildDungScene()
{
    GeneratedScene scene{"special", "dung", new NiNode, {}};
    scene.m_spRoot->SetName("dung");
    scene.m_spRoot->AttachProperty(MakeMaterial());

    MeshBuilder pile;
    float bottom = 0.0f;
    for (const float half : kDungHalfWidths)
    {
        pile.AddBox(NiPoint3(-half, -half, bottom), NiPoint3(half, half, bottom + kDungLayer), 0.1f);
        bottom += kDungLayer;
    }
    NiTriShape* shape = pile.Build("pile");
    shape->AttachProperty(MakeBaseTexture("dung_pile.tga"));
    scene.m_spRoot->AttachChild(shape);

    scene.m_kTextures.push_back({"dung_pile.tga", MakeDungPicture()});
    return scene;
}
