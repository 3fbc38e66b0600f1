// The skinned human figure: seventeen painted blocks, each riding one bone, so the figure bends
// at the hips, knees, shoulders and neck without tearing inside a block.
#include "engine/main/geometry/NiTriShapeData.h"
#include "engine/main/skinning/NiSkinData.h"
#include "engine/main/skinning/NiSkinInstance.h"
#include "engine/main/skinning/NiSkinPartition.h"
#include "tools/scenegen/HumanActor.h"
#include "tools/scenegen/MeshBuilder.h"
#include "tools/scenegen/ParkPalette.h"
#include "tools/scenegen/SceneParts.h"

namespace
{
struct HumanBone
{
    const char* m_pcName;
    int m_iParent; // index into the table, -1 for "base"
    NiPoint3 m_kLocal;
};

// The bones in parent order with their rest places in the parent's space (identity rotations).
const HumanBone kHumanBones[] = {
    {"body", -1, {0.0f, 0.0f, 95.0f}},      {"chest", 0, {0.0f, 0.0f, 35.0f}},
    {"head", 1, {0.0f, 0.0f, 20.0f}},       {"leftarm", 1, {0.0f, 20.0f, 15.0f}},
    {"rightarm", 1, {0.0f, -20.0f, 15.0f}}, {"leftleg", 0, {0.0f, 9.0f, 0.0f}},
    {"rightleg", 0, {0.0f, -9.0f, 0.0f}},   {"leftshin", 5, {0.0f, 0.0f, -47.0f}},
    {"rightshin", 6, {0.0f, 0.0f, -47.0f}},
};
constexpr int kHumanBoneCount = static_cast<int>(sizeof(kHumanBones) / sizeof(kHumanBones[0]));

NiPoint3 HumanBoneInRoot(int bone)
{
    NiPoint3 place(0.0f, 0.0f, 0.0f);
    for (int b = bone; b >= 0; b = kHumanBones[b].m_iParent)
    {
        place = place + kHumanBones[b].m_kLocal;
    }
    return place;
}

struct HumanBlock
{
    int m_iBone;
    NiPoint3 m_kLower;
    NiPoint3 m_kUpper;
    Paint m_ePaint;
};

// The blocks in the root's space at rest; the limbs are given for the left side (+y) and
// mirrored for the right.
std::vector<HumanBlock> HumanBlocks()
{
    std::vector<HumanBlock> blocks = {
        {0, {-9.0f, -15.0f, 90.0f}, {9.0f, 15.0f, 100.0f}, Paint::Trousers},
        {1, {-9.0f, -15.0f, 100.0f}, {9.0f, 15.0f, 145.0f}, Paint::Shirt},
        {2, {-4.0f, -4.0f, 145.0f}, {4.0f, 4.0f, 152.0f}, Paint::Skin},
        {2, {-9.0f, -9.0f, 152.0f}, {11.0f, 9.0f, 170.0f}, Paint::Skin},
        {2, {-10.0f, -10.0f, 166.0f}, {8.0f, 10.0f, 180.0f}, Paint::Hair},
    };
    const HumanBlock limbs[] = {
        {3, {-4.0f, 16.0f, 118.0f}, {4.0f, 24.0f, 146.0f}, Paint::Shirt},
        {3, {-4.0f, 16.5f, 90.0f}, {4.0f, 23.5f, 118.0f}, Paint::Skin},
        {3, {-3.0f, 16.5f, 82.0f}, {4.0f, 23.5f, 90.0f}, Paint::Skin},
        {5, {-6.0f, 3.0f, 48.0f}, {6.0f, 15.0f, 97.0f}, Paint::Trousers},
        {7, {-5.0f, 4.0f, 7.0f}, {5.0f, 14.0f, 48.0f}, Paint::Trousers},
        {7, {-6.0f, 4.0f, 0.0f}, {12.0f, 14.0f, 7.0f}, Paint::Shoes},
    };
    for (const HumanBlock& left : limbs)
    {
        blocks.push_back(left);
        // The right side's bone follows its left one in the table.
        blocks.push_back({left.m_iBone + 1,
                          {left.m_kLower.x, -left.m_kUpper.y, left.m_kLower.z},
                          {left.m_kUpper.x, -left.m_kLower.y, left.m_kUpper.z},
                          left.m_ePaint});
    }
    return blocks;
}

NiNode* HumanNode(NiNode* parent, const char* name, const NiPoint3& local)
{
    auto* node = new NiNode;
    node->SetName(name);
    node->SetTranslate(local);
    parent->AttachChild(node);
    return node;
}
} // namespace

GeneratedScene BuildHumanFigure(const HumanLook& look)
{
    GeneratedScene scene{look.m_kFolder, look.m_kName, new NiNode, {}};
    NiNode* root = scene.m_spRoot;
    root->SetName(look.m_kName.c_str());
    root->AttachProperty(MakeMaterial());
    NiNode* base = HumanNode(root, "base", NiPoint3(0.0f, 0.0f, 0.0f));
    std::vector<NiNode*> bones;
    for (const HumanBone& bone : kHumanBones)
    {
        bones.push_back(HumanNode(bone.m_iParent < 0 ? base : bones[static_cast<std::size_t>(bone.m_iParent)],
                                  bone.m_pcName, bone.m_kLocal));
    }
    // Where items and clothes hang: the hands at the ends of the arms, the grips in the closed
    // hands a little forward, the back behind the chest.
    NiNode* leftHand = HumanNode(bones[3], "lefthand", NiPoint3(0.0f, 0.0f, -58.0f));
    NiNode* rightHand = HumanNode(bones[4], "righthand", NiPoint3(0.0f, 0.0f, -58.0f));
    HumanNode(leftHand, "leftgrip", NiPoint3(4.0f, 0.0f, -2.0f));
    HumanNode(rightHand, "rightgrip", NiPoint3(4.0f, 0.0f, -2.0f));
    HumanNode(bones[1], "back", NiPoint3(-10.0f, 0.0f, 0.0f));

    MeshBuilder mesh;
    std::vector<std::vector<SkinVertexWeight>> weights(kHumanBoneCount);
    for (const HumanBlock& block : HumanBlocks())
    {
        const std::uint16_t first = mesh.GetVertexCount();
        AddPaintedBox(mesh, block.m_kLower, block.m_kUpper, block.m_ePaint);
        for (std::uint16_t v = first; v < mesh.GetVertexCount(); ++v)
        {
            weights[static_cast<std::size_t>(block.m_iBone)].push_back({v, 1.0f});
        }
    }
    NiTriShape* skin = mesh.Build("skin");
    const std::string picture = look.m_kPicture + ".tga";
    skin->AttachProperty(MakeBaseTexture(picture.c_str()));
    // The actor graphic draws the geometry below "hd" (its finest level).
    HumanNode(root, "hd", NiPoint3(0.0f, 0.0f, 0.0f))->AttachChild(skin);

    Transform identity;
    identity.SetIdentity();
    NiSkinDataPtr data = new NiSkinData(static_cast<std::uint32_t>(kHumanBoneCount), identity);
    std::vector<NiAVObject*> skinBones;
    for (int b = 0; b < kHumanBoneCount; ++b)
    {
        Transform bind;
        bind.SetIdentity();
        bind.m_Translate = HumanBoneInRoot(b);
        const auto& boneWeights = weights[static_cast<std::size_t>(b)];
        data->SetBone(static_cast<std::uint32_t>(b), bind.InvertedCopy(), BoundSphere(), boneWeights.data(),
                      static_cast<std::uint16_t>(boneWeights.size()));
        skinBones.push_back(bones[static_cast<std::size_t>(b)]);
    }
    data->ComputeBoneBounds(mesh.GetPositions().data(), static_cast<std::uint32_t>(mesh.GetPositions().size()));
    auto* instance = new NiSkinInstance(data, root, skinBones.data());
    NiSkinPartitionPtr partition = new NiSkinPartition;
    if (partition->MakePartitions(*static_cast<NiTriBasedGeomData*>(skin->GetModelData()), *data, 4, 4, false))
    {
        instance->SetSkinPartition(partition);
    }
    skin->SetSkinInstance(instance);

    scene.m_kTextures.push_back({picture, MakeParkPalette(look.m_kShirt)});
    for (const auto& [name, shirt] : look.m_kOtherShirts)
    {
        scene.m_kTextures.push_back({name + ".tga", MakeParkPalette(shirt)});
    }
    return scene;
}
