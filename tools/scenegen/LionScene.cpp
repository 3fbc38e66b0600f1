#include "engine/main/skinning/NiSkinData.h"
#include "engine/main/skinning/NiSkinInstance.h"
#include "engine/main/skinning/NiSkinPartition.h"
#include "tools/scenegen/MeshBuilder.h"
#include "tools/scenegen/SceneBuilders.h"
#include "tools/scenegen/SceneParts.h"
#include "tools/scenegen/TextureNoise.h"

#include <utility>
#include <vector>

namespace
{
// In world units, as the type's size: 220 long, 80 wide and 120 high; it faces +x.
constexpr float HeadStart = 50.0f;
constexpr float HeadEnd = 110.0f;
constexpr float TailEnd = -110.0f;
// The fur's picture repeats every metre (100 units).
constexpr float LionFurRepeat = 0.01f;

// Where the bones sit in the root's space at bind time: the body in the middle of the torso,
// the neck where the head meets it.
const NiPoint3 BodyInBase(-30.0f, 0.0f, 70.0f);
const NiPoint3 NeckInBody(80.0f, 0.0f, 25.0f);

RgbaImage MakeFur()
{
    constexpr std::uint32_t Size = 64;
    RgbaImage image(Size, Size, false);
    for (std::uint32_t y = 0; y < Size; ++y)
    {
        for (std::uint32_t x = 0; x < Size; ++x)
        {
            const float tufts = TileableFractalNoise(61, x / 4.0f, y / 12.0f, 16, 2);
            const float patches = TileableFractalNoise(62, x / 16.0f, y / 16.0f, 4, 2);
            const float shade = 0.7f + 0.2f * tufts + 0.1f * patches;
            image.Set(x, y, {ToByte(215 * shade), ToByte(165 * shade), ToByte(95 * shade), 255});
        }
    }
    return image;
}

// Cubs are paler and spotted.
RgbaImage MakeCubFur()
{
    constexpr std::uint32_t Size = 64;
    RgbaImage image(Size, Size, false);
    for (std::uint32_t y = 0; y < Size; ++y)
    {
        for (std::uint32_t x = 0; x < Size; ++x)
        {
            const float tufts = TileableFractalNoise(63, x / 4.0f, y / 12.0f, 16, 2);
            const float spots = TileableNoise(64, x / 6.0f, y / 6.0f, 11);
            const float shade = (0.8f + 0.2f * tufts) * (spots > 0.72f ? 0.7f : 1.0f);
            image.Set(x, y, {ToByte(230 * shade), ToByte(190 * shade), ToByte(130 * shade), 255});
        }
    }
    return image;
}

Transform Translation(const NiPoint3& offset)
{
    Transform transform;
    transform.SetIdentity();
    transform.m_Translate = offset;
    return transform;
}

NiNode* MakeNode(const char* name, const NiPoint3& translate)
{
    auto* node = new NiNode;
    node->SetName(name);
    node->SetTranslate(translate);
    return node;
}

GeneratedScene BuildLion(const char* name, const char* picture, RgbaImage image)
{
    // The body bone moves the torso and the legs, the neck bone the head; the back of the head
    // follows both so the seam bends instead of tearing.
    MeshBuilder mesh;
    mesh.AddBox(NiPoint3(TailEnd, -35.0f, 45.0f), NiPoint3(HeadStart, 35.0f, 95.0f), LionFurRepeat);
    for (float x : {-95.0f, 20.0f})
    {
        for (float y : {-35.0f, 19.0f})
        {
            mesh.AddBox(NiPoint3(x, y, 0.0f), NiPoint3(x + 16.0f, y + 16.0f, 50.0f), LionFurRepeat);
        }
    }
    const std::uint16_t headFirst = mesh.GetVertexCount();
    mesh.AddBox(NiPoint3(HeadStart, -40.0f, 60.0f), NiPoint3(HeadEnd, 40.0f, 120.0f), LionFurRepeat);

    std::vector<SkinVertexWeight> bodyWeights;
    std::vector<SkinVertexWeight> neckWeights;
    const std::vector<NiPoint3>& positions = mesh.GetPositions();
    for (std::uint16_t v = 0; v < mesh.GetVertexCount(); ++v)
    {
        if (v < headFirst)
        {
            bodyWeights.push_back({v, 1.0f});
        }
        else if (positions[v].x == HeadStart)
        {
            bodyWeights.push_back({v, 0.5f});
            neckWeights.push_back({v, 0.5f});
        }
        else
        {
            neckWeights.push_back({v, 1.0f});
        }
    }

    GeneratedScene scene{"animal", name, new NiNode, {}};
    NiNode* root = scene.m_spRoot;
    root->SetName(name);
    root->AttachProperty(MakeMaterial());
    // "base" is the node the game's actor files move the figure by.
    NiNode* base = MakeNode("base", NiPoint3(0.0f, 0.0f, 0.0f));
    NiNode* body = MakeNode("body", BodyInBase);
    // The collar types attach at "neck".
    NiNode* neck = MakeNode("neck", NeckInBody);
    root->AttachChild(base);
    base->AttachChild(body);
    body->AttachChild(neck);

    // The actor graphics take the geometry below "hd" as the figure's cast.
    NiTriShape* skin = mesh.Build("skin");
    skin->AttachProperty(MakeBaseTexture(picture));
    NiNode* cast = MakeNode("hd", NiPoint3(0.0f, 0.0f, 0.0f));
    root->AttachChild(cast);
    cast->AttachChild(skin);

    // The skin lies in the root's space, so the root-to-skin transform is the identity and each
    // bone's bind transform is the inverse of where the bone sits in the root.
    Transform identity;
    identity.SetIdentity();
    NiSkinDataPtr data = new NiSkinData(2, identity);
    data->SetBone(0, Translation(BodyInBase).InvertedCopy(), BoundSphere(), bodyWeights.data(),
                  static_cast<std::uint16_t>(bodyWeights.size()));
    data->SetBone(1, Translation(BodyInBase + NeckInBody).InvertedCopy(), BoundSphere(), neckWeights.data(),
                  static_cast<std::uint16_t>(neckWeights.size()));
    data->ComputeBoneBounds(positions.data(), static_cast<std::uint32_t>(positions.size()));

    NiAVObject* bones[2] = {body, neck};
    auto* instance = new NiSkinInstance(data, root, bones);
    NiSkinPartitionPtr partition = new NiSkinPartition;
    if (partition->MakePartitions(*static_cast<NiTriBasedGeomData*>(skin->GetModelData()), *data, 4, 4, false))
    {
        instance->SetSkinPartition(partition);
    }
    skin->SetSkinInstance(instance);

    scene.m_kTextures.push_back({picture, std::move(image)});
    return scene;
}
} // namespace

GeneratedScene BuildLionScene()
{
    return BuildLion("lion", "lion_tan.tga", MakeFur());
}

// The game draws the cub at half size, so it shares the adult's figure.
GeneratedScene BuildLionCubScene()
{
    return BuildLion("lion_cub", "lion_cub_fur.tga", MakeCubFur());
}
