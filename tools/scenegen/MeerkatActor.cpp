#include "tools/scenegen/MeerkatActor.h"
#include "tools/scenegen/SceneMotion.h"

#include "engine/animation/KeyFunctionTables.h"
#include "engine/animation/NiBoneLODController.h"
#include "engine/animation/NiPosKey.h"
#include "engine/animation/NiRotKey.h"
#include "engine/animation/NiTextKeyExtraData.h"
#include "engine/animation/NiTransformController.h"
#include "engine/animation/NiTransformInterpolator.h"
#include "engine/main/geometry/NiTriShapeData.h"
#include "engine/main/scene/NiStringExtraData.h"
#include "engine/main/skinning/NiSkinData.h"
#include "engine/main/skinning/NiSkinInstance.h"
#include "engine/main/skinning/NiSkinPartition.h"
#include "tools/scenegen/MeshBuilder.h"
#include "tools/scenegen/SceneParts.h"
#include "tools/scenegen/SceneWriter.h"
#include "tools/scenegen/TextureNoise.h"

#include <cstdio>
#include <utility>
#include <vector>

namespace
{
// The meerkat stands 0.35 tall on its hind legs and faces +x. Where the bones sit in the
// root's space at bind time:
const NiPoint3 BodyAt(0.0f, 0.0f, 0.12f);
const NiPoint3 NeckAt(0.0f, 0.0f, 0.26f);
const NiPoint3 HeadAt(0.02f, 0.0f, 0.3f);
constexpr float WalkStride = 0.2f;

RgbaImage MakeMeerkatFur()
{
    constexpr std::uint32_t Size = 32;
    RgbaImage image(Size, Size, false);
    for (std::uint32_t y = 0; y < Size; ++y)
    {
        for (std::uint32_t x = 0; x < Size; ++x)
        {
            const float grain = TileableFractalNoise(71, x / 3.0f, y / 8.0f, 8, 2);
            // Darker bands across the back.
            const float band = (y / 4) % 2 == 0 ? 1.0f : 0.85f;
            const float shade = (0.75f + 0.25f * grain) * band;
            image.Set(x, y, {ToByte(190 * shade), ToByte(150 * shade), ToByte(105 * shade), 255});
        }
    }
    return image;
}

Transform PlacedAt(const NiPoint3& offset)
{
    Transform transform;
    transform.SetIdentity();
    transform.m_Translate = offset;
    return transform;
}

NiNode* MakeNode(NiNode* parent, const char* name, const NiPoint3& translate)
{
    auto* node = new NiNode;
    node->SetName(name);
    node->SetTranslate(translate);
    parent->AttachChild(node);
    return node;
}

struct BoneWeights
{
    NiNode* m_pkBone;
    NiPoint3 m_kPlace; // in the root's space
    std::vector<SkinVertexWeight> m_kWeights;
};

// Skins the shape (vertices in the root's space) to the bones with the given weights.
NiSkinInstance* Skin(NiTriShape* shape, NiNode* root, std::vector<BoneWeights>& bones,
                     const std::vector<NiPoint3>& positions)
{
    Transform identity;
    identity.SetIdentity();
    NiSkinDataPtr data = new NiSkinData(static_cast<std::uint32_t>(bones.size()), identity);
    std::vector<NiAVObject*> nodes;
    for (std::uint32_t i = 0; i < bones.size(); ++i)
    {
        data->SetBone(i, PlacedAt(bones[i].m_kPlace).InvertedCopy(), BoundSphere(), bones[i].m_kWeights.data(),
                      static_cast<std::uint16_t>(bones[i].m_kWeights.size()));
        nodes.push_back(bones[i].m_pkBone);
    }
    data->ComputeBoneBounds(positions.data(), static_cast<std::uint32_t>(positions.size()));
    auto* instance = new NiSkinInstance(data, root, nodes.data());
    NiSkinPartitionPtr partition = new NiSkinPartition;
    if (partition->MakePartitions(*static_cast<NiTriBasedGeomData*>(shape->GetModelData()), *data, 4, 4, false))
    {
        instance->SetSkinPartition(partition);
    }
    shape->SetSkinInstance(instance);
    return instance;
}

void UserProperties(NiNode* node, const char* text)
{
    NiPointer<NiStringExtraData> properties = new NiStringExtraData;
    properties->SetValue(text);
    node->AddExtraDataNamed("UserPropBuffer", properties);
}

// A rigid box shape in its parent's space.
NiTriShape* Box(const char* name, const NiPoint3& lower, const NiPoint3& upper)
{
    MeshBuilder mesh;
    mesh.AddBox(lower, upper, 4.0f);
    NiTriShape* shape = mesh.Build(name);
    shape->AttachProperty(MakeBaseTexture("meerkat_fur.tga"));
    return shape;
}

// A looping clip with "start" and "end" around the given keys.
NiControllerSequencePtr MeerkatClip(const char* name, float length, std::vector<TextKey> extraKeys)
{
    std::vector<TextKey> keys{{0.0f, "start"}};
    for (TextKey& key : extraKeys)
    {
        keys.push_back(std::move(key));
    }
    keys.emplace_back(length, "end");
    return Clip(name, length, std::move(keys));
}
} // namespace

GeneratedScene BuildMeerkatScene()
{
    GeneratedScene scene{"animal", "meerkat", new NiNode, {}};
    NiNode* root = scene.m_spRoot;
    root->SetName("meerkat");
    root->AttachProperty(MakeMaterial());
    NiNode* base = MakeNode(root, "base", NiPoint3(0.0f, 0.0f, 0.0f));
    NiNode* body = MakeNode(base, "body", BodyAt);
    NiNode* neck = MakeNode(body, "neck", NeckAt - BodyAt);
    NiNode* head = MakeNode(neck, "head", HeadAt - NeckAt);

    // The fine skin: a torso on the body bone, a head on the head bone, the neck between them
    // shared by body and neck so it bends instead of tearing.
    MeshBuilder fine;
    fine.AddBox(NiPoint3(-0.04f, -0.035f, 0.0f), NiPoint3(0.04f, 0.035f, 0.24f), 4.0f);
    const std::uint16_t neckFirst = fine.GetVertexCount();
    fine.AddBox(NiPoint3(-0.025f, -0.025f, 0.24f), NiPoint3(0.025f, 0.025f, 0.28f), 4.0f);
    const std::uint16_t headFirst = fine.GetVertexCount();
    fine.AddBox(NiPoint3(-0.02f, -0.03f, 0.28f), NiPoint3(0.07f, 0.03f, 0.34f), 4.0f);
    std::vector<BoneWeights> fineBones = {{body, BodyAt, {}}, {neck, NeckAt, {}}, {head, HeadAt, {}}};
    for (std::uint16_t v = 0; v < fine.GetVertexCount(); ++v)
    {
        if (v < neckFirst)
        {
            fineBones[0].m_kWeights.push_back({v, 1.0f});
        }
        else if (v < headFirst)
        {
            fineBones[0].m_kWeights.push_back({v, 0.5f});
            fineBones[1].m_kWeights.push_back({v, 0.5f});
        }
        else
        {
            fineBones[2].m_kWeights.push_back({v, 1.0f});
        }
    }
    NiNode* castFine = MakeNode(root, "hd", NiPoint3(0.0f, 0.0f, 0.0f));
    NiTriShape* fineSkin = fine.Build("skin");
    fineSkin->AttachProperty(MakeBaseTexture("meerkat_fur.tga"));
    castFine->AttachChild(fineSkin);
    NiSkinInstance* fineInstance = Skin(fineSkin, root, fineBones, fine.GetPositions());

    // The coarse skin: one block on the body bone.
    MeshBuilder coarse;
    coarse.AddBox(NiPoint3(-0.04f, -0.035f, 0.0f), NiPoint3(0.06f, 0.035f, 0.34f), 4.0f);
    std::vector<BoneWeights> coarseBones = {{body, BodyAt, {}}};
    for (std::uint16_t v = 0; v < coarse.GetVertexCount(); ++v)
    {
        coarseBones[0].m_kWeights.push_back({v, 1.0f});
    }
    NiNode* castCoarse = MakeNode(root, "lod", NiPoint3(0.0f, 0.0f, 0.0f));
    NiTriShape* coarseSkin = coarse.Build("skin_lod");
    coarseSkin->AttachProperty(MakeBaseTexture("meerkat_fur.tga"));
    castCoarse->AttachChild(coarseSkin);
    NiSkinInstance* coarseInstance = Skin(coarseSkin, root, coarseBones, coarse.GetPositions());

    // The scarf variant: a ring on the neck at the fine level, a plain band on the body at the
    // coarse one (whose neck bone no longer moves).
    NiNode* scarf = MakeNode(neck, "meerkat_scarf", NiPoint3(0.0f, 0.0f, 0.0f));
    UserProperties(scarf, "NiBoneLOD#Skin#0#1#");
    scarf->AttachChild(Box("scarf", NiPoint3(-0.03f, -0.03f, -0.01f), NiPoint3(0.03f, 0.03f, 0.01f)));
    NiNode* scarfCoarse = MakeNode(body, "meerkat_scarf_lod1", NeckAt - BodyAt);
    UserProperties(scarfCoarse, "NiBoneLOD#Skin#1#");
    scarfCoarse->AttachChild(Box("scarf_band", NiPoint3(-0.05f, -0.04f, -0.01f), NiPoint3(0.07f, 0.04f, 0.01f)));

    NiPointer<NiBoneLODController> levels = new NiBoneLODController;
    levels->SetBoneSet(0, {neck, head});
    levels->SetBoneSet(1, {base, body});
    levels->SetSkinSet(0, {{fineSkin, fineInstance}});
    levels->SetSkinSet(1, {{coarseSkin, coarseInstance}});
    levels->AddShape(fineSkin);
    levels->AddShape(coarseSkin);
    levels->SetNumLODs(2);
    levels->BindTarget(root);

    scene.m_kTextures.push_back({"meerkat_fur.tga", MakeMeerkatFur()});
    return scene;
}

GeneratedSequenceFile BuildMeerkatMotion()
{
    const NiPoint3 origin(0.0f, 0.0f, 0.0f);
    const NiPoint3 neckRest = NeckAt - BodyAt;
    const NiPoint3 bob(0.0f, 0.0f, 0.01f);

    // Stand: on all fours, breathing, the head lowered.
    NiControllerSequencePtr stand = MeerkatClip("stand", 2.0f, {});
    stand->AdoptController("base", Track({{0.0f, origin, 0.0f}, {2.0f, origin, 0.0f}}));
    stand->AdoptController("body", Track({{0.0f, BodyAt, 0.6f}, {1.0f, BodyAt + bob, 0.6f}, {2.0f, BodyAt, 0.6f}}));
    stand->AdoptController("neck", Track({{0.0f, neckRest, -0.4f}, {2.0f, neckRest, -0.4f}}));

    // Walk: the base moves forwards, the feet come down on the four foot-down keys.
    NiControllerSequencePtr walk = MeerkatClip(
        "walk", 0.5f,
        {{0.1f, "leftforedown"}, {0.2f, "righthinddown"}, {0.35f, "rightforedown"}, {0.45f, "lefthinddown"}});
    walk->AdoptController("base", Track({{0.0f, origin, 0.0f}, {0.5f, NiPoint3(WalkStride, 0.0f, 0.0f), 0.0f}}));
    walk->AdoptController("body", Track({{0.0f, BodyAt, 0.7f}, {0.25f, BodyAt + bob, 0.7f}, {0.5f, BodyAt, 0.7f}}));
    walk->AdoptController("neck", Track({{0.0f, neckRest, -0.5f}, {0.5f, neckRest, -0.5f}}));

    // Wait: upright on the hind legs, looking out.
    NiControllerSequencePtr wait = MeerkatClip("wait", 3.0f, {});
    wait->AdoptController("base", Track({{0.0f, origin, 0.0f}, {3.0f, origin, 0.0f}}));
    wait->AdoptController("body", Track({{0.0f, BodyAt, 0.0f}, {3.0f, BodyAt, 0.0f}}));
    wait->AdoptController("neck", Track({{0.0f, neckRest, 0.0f}, {1.5f, neckRest, 0.15f}, {3.0f, neckRest, 0.0f}}));

    // Jump: a hop over a stone, half a unit ahead, peaking at a fifth of a unit, the body
    // stretched forward in the air.
    NiControllerSequencePtr jump = MeerkatClip("jump", 0.6f, {});
    jump->AdoptController("base", Track({{0.0f, origin, 0.0f},
                                         {0.3f, NiPoint3(0.25f, 0.0f, 0.2f), 0.0f},
                                         {0.6f, NiPoint3(0.5f, 0.0f, 0.0f), 0.0f}}));
    jump->AdoptController("body", Track({{0.0f, BodyAt, 0.6f}, {0.3f, BodyAt, 1.2f}, {0.6f, BodyAt, 0.6f}}));

    // Into the tree: up the trunk beside it, a quarter unit ahead and a unit and a half up, the
    // body upright against the bark.
    NiControllerSequencePtr climb = MeerkatClip("entertree", 1.5f, {});
    climb->AdoptController("base", Track({{0.0f, origin, 0.0f},
                                          {0.5f, NiPoint3(0.25f, 0.0f, 0.3f), 0.0f},
                                          {1.5f, NiPoint3(0.25f, 0.0f, 1.5f), 0.0f}}));
    climb->AdoptController("body", Track({{0.0f, BodyAt, 0.6f}, {0.5f, BodyAt, 0.0f}, {1.5f, BodyAt, 0.0f}}));

    return {"animal", "meerkat_motion", {stand, walk, wait, jump, climb}};
}

std::string MeerkatActorText()
{
    // The stand blends into the walk and the wait; the walk reaches the wait by a chain through
    // the stand. The jump and the climb into a tree carry the meerkat along their own paths and
    // end in the stand.
    return ";Vantrelo KFM File Version 1.1\n"
           "MODEL#meerkat.nif#meerkat\n"
           "ANIMATION#EVENTCODE 110#stand#meerkat_motion.kf#INDEX 0\n"
           "\tTRANSITION#EVENTCODE 114#TYPE BLEND#DURATION 0.2#INTERMEDIATEANIMS 0#TEXTKEYPAIRS 0\n"
           "\tTRANSITION#EVENTCODE 113#TYPE BLEND#DURATION 0.3#INTERMEDIATEANIMS 0#TEXTKEYPAIRS 0\n"
           "ANIMATION#EVENTCODE 114#walk#meerkat_motion.kf#INDEX 1\n"
           "\tTRANSITION#EVENTCODE 110#TYPE BLEND#DURATION 0.2#INTERMEDIATEANIMS 0#TEXTKEYPAIRS 1#end#start\n"
           "\tTRANSITION#EVENTCODE 113#TYPE BLEND#DURATION 0.3#INTERMEDIATEANIMS 1#110#TEXTKEYPAIRS 0\n"
           "ANIMATION#EVENTCODE 113#wait#meerkat_motion.kf#INDEX 2\n"
           "\tTRANSITION#EVENTCODE 110#TYPE BLEND#DURATION 0.3#INTERMEDIATEANIMS 0#TEXTKEYPAIRS 0\n"
           "\tTRANSITION#EVENTCODE 114#TYPE BLEND#DURATION 0.3#INTERMEDIATEANIMS 1#110#TEXTKEYPAIRS 0\n"
           "ANIMATION#EVENTCODE 404#jump#meerkat_motion.kf#INDEX 3\n"
           "\tTRANSITION#EVENTCODE 110#TYPE BLEND#DURATION 0.1#INTERMEDIATEANIMS 0#TEXTKEYPAIRS 0\n"
           "ANIMATION#EVENTCODE 458#entertree#meerkat_motion.kf#INDEX 4\n"
           "\tTRANSITION#EVENTCODE 110#TYPE BLEND#DURATION 0.2#INTERMEDIATEANIMS 0#TEXTKEYPAIRS 0\n"
           "END_KFM_FILE\n";
}

bool WriteMeerkatActorFiles(const std::filesystem::path& castFolder, SceneWriteReport& report)
{
    std::string error;
    bool changed = false;
    const std::string text = MeerkatActorText();
    const std::filesystem::path actor = castFolder / "animal" / "meerkat.kfm";
    if (!WriteScene(BuildMeerkatScene(), castFolder, report, error) ||
        !WriteSequenceFile(BuildMeerkatMotion(), castFolder, report, error) ||
        !WriteFileIfChanged(actor, std::vector<std::uint8_t>(text.begin(), text.end()), changed, error))
    {
        std::fprintf(stderr, "scenegen: %s\n", error.c_str());
        return false;
    }
    (changed ? report.m_kWritten : report.m_kUnchanged).push_back(actor);
    return true;
}
