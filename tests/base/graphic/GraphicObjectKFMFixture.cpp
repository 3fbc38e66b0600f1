/*
 * Builds an animated cat, with its actor file, scene, clips and texture variants, and loads it for
 * tests of the KFM graphic object. The actor file links event codes to clips by their index in
 * cat.kf, so its text and CatSequenceBytes must change together; the clips in turn drive the
 * "spine" node made by CatSceneBytes. SetUp writes the files and labels before it starts the
 * registry, then fills the process-wide animation-code tables, which TearDown releases. Error
 * lines are gathered through a hook and read with ErrorLines.
 */
#include "GraphicObjectKFMFixture.h"

#include "base/GameObject/AnimCodeTables.h"
#include "base/graphic/objects/GraphicHooks.h"
#include "base/graphic/shaders/ShaderSystem.h"
#include "base/graphic/system/GraphicSystemImpl.h"
#include "base/utils/Callback.h"
#include "base/utils/ErrorImpl.h"
#include "base/utils/Singleton.h"
#include "engine/animation/NiBoneLODController.h"
#include "engine/animation/NiTextKeyExtraData.h"
#include "engine/animation/NiTransformController.h"
#include "engine/animation/NiTransformInterpolator.h"
#include "engine/main/core/NiStream.h"
#include "engine/main/geometry/NiTriShape.h"
#include "engine/main/geometry/NiTriShapeData.h"
#include "engine/main/scene/NiCamera.h"
#include "engine/main/scene/NiStringExtraData.h"
#include "engine/main/scene/NiTexturingProperty.h"
#include "engine/main/textures/NiSourceTexture.h"

#include <map>

namespace
{
// Kept apart from the console list of the base fixture, since errors come through a hook of their
// own.
std::vector<std::wstring> g_kfmErrorLines;

void RecordKfmError(std::wstring line)
{
    g_kfmErrorLines.push_back(std::move(line));
}

NiTriShape* KfmTriangle(const char* geometryName)
{
    auto* positions = new NiPoint3[3]{{0.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}};
    auto* triangles = new std::uint16_t[3]{0, 1, 2};
    auto* shape = new NiTriShape(new NiTriShapeData(3, positions, nullptr, nullptr, nullptr, 0, 0, 1, triangles));
    shape->SetName(geometryName);
    return shape;
}

// The parent holds the new node, so the returned raw pointer stays good as long as the parent
// does.
NiNode* KfmNode(NiNode* parent, const char* nodeName, const NiPoint3& translate = NiPoint3(0.0f, 0.0f, 0.0f))
{
    auto* node = new NiNode;
    node->SetName(nodeName);
    node->SetTranslate(translate);
    parent->AttachChild(node);
    return node;
}

void KfmUserProperties(NiNode* node, const char* text)
{
    NiPointer<NiStringExtraData> properties = new NiStringExtraData;
    properties->SetValue(text);
    node->AddExtraDataNamed("UserPropBuffer", properties);
}

// Builds a clip that runs from 0 to length. Extra keys are placed between "start" and "end" in the
// order given, without sorting, so pass them by rising time and inside the clip: walk ends up with
// keys at 0, 0.25, 0.5, 0.75 and 1.
NiPointer<NiControllerSequence> KfmClip(const char* clipName, float length, std::uint32_t cycle,
                                        std::vector<TextKey> extraKeys = {})
{
    NiPointer<NiControllerSequence> clip = new NiControllerSequence(clipName, 1, 1);
    clip->SetKeyTimes(0.0f, length);
    clip->SetCycleType(cycle);
    std::vector<TextKey> keys{{0.0f, "start"}};
    for (TextKey& key : extraKeys)
    {
        keys.push_back(std::move(key));
    }
    keys.emplace_back(length, "end");
    clip->SetTextKeys(new NiTextKeyExtraData(std::move(keys)));
    NiPointer<NiTransformController> controller = new NiTransformController;
    controller->SetInterpolator(new NiTransformInterpolator);
    // The controller is tied to its node by name; renaming "spine" in CatSceneBytes would leave
    // the clips without their target.
    clip->AdoptController("spine", controller);
    return clip;
}

// A small animation-code table: fallback chains (the others fall back to themselves) and code
// 114 the one walking kind.
void FillKfmCodeTables()
{
    constexpr AnimCode kCodes = 1024;
    // 500 reaches 114 in three steps (501, 502, 114) and 700 in four (701, 702, 703, 114), while
    // 600 and 601 point at each other and never reach an end.
    const std::map<AnimCode, AnimCode> fallbacks = {{500, 501}, {501, 502}, {502, 114}, {600, 601}, {601, 600},
                                                    {700, 701}, {701, 702}, {702, 703}, {703, 114}};
    AnimCodeTables& tables = AnimCodeStorage();
    tables.fallbacks.resize(kCodes);
    tables.classes.assign(kCodes, kAnimClassOther);
    // Fills every slot, so a code outside the map, such as 114, leads to itself and ends a chain.
    for (AnimCode code = 0; code < kCodes; ++code)
    {
        const auto found = fallbacks.find(code);
        tables.fallbacks[static_cast<std::size_t>(code)] = found == fallbacks.end() ? code : found->second;
    }
    tables.classes[114] = kAnimClassGround;
}
} // namespace

void GraphicObjectKFMFixture::SetUp()
{
    GraphicDataFixture::SetUp();
    g_kfmErrorLines.clear();
    ERROR()->SetErrorHook(NewCallback<FunctionCallback1Param<void, std::wstring>>(RecordKfmError));
    // INDEX n means the n-th clip put into cat.kf, counted from 0: code 114 has INDEX 1, which is
    // "walk". Walk also has a blend of 0.2 to code 302 that passes through code 301, so both of
    // those need an ANIMATION line too.
    Write("cast1/animal/cat/cat.kfm", ";Vantrelo KFM File Version 1.1\n"
                                      "MODEL#cat.nif#cat\n"
                                      "ANIMATION#EVENTCODE 110#stand#cat.kf#INDEX 0\n"
                                      "ANIMATION#EVENTCODE 114#walk#cat.kf#INDEX 1\n"
                                      "\tTRANSITION#EVENTCODE 302#TYPE BLEND#DURATION 0.2#INTERMEDIATEANIMS 1#301#"
                                      "TEXTKEYPAIRS 0\n"
                                      "ANIMATION#EVENTCODE 300#wave#cat.kf#INDEX 2\n"
                                      "ANIMATION#EVENTCODE 301#nod#cat.kf#INDEX 3\n"
                                      "ANIMATION#EVENTCODE 302#hop#cat.kf#INDEX 4\n"
                                      "ANIMATION#EVENTCODE 404#enter#cat.kf#INDEX 5\n"
                                      "END_KFM_FILE\n");
    Write("cast1/animal/cat/cat.nif", CatSceneBytes());
    Write("cast1/animal/cat/cat.kf", CatSequenceBytes());
    Write("cast1/animal/cat/cat_n.dds", "DDS ");
    // An actor with a model but no animations.
    Write("cast1/animal/cub/cub.kfm", ";Vantrelo KFM File Version 1.1\nMODEL#cub.nif#cub\nEND_KFM_FILE\n");
    Write("cast1/animal/cub/cub.nif", SceneBytes("cub"));
    // Names a model that is never written, so the actor is known to the registry while its scene
    // cannot be found.
    Write("cast1/animal/broken/broken.kfm", ";Vantrelo KFM File Version 1.1\nMODEL#gone.nif#gone\nEND_KFM_FILE\n");
    // Texture sets of the shader choice, one folder each.
    const std::map<std::string, std::vector<std::string>> shades = {{"shade/natural", {"cat_f", "cat_fdir", "fur"}},
                                                                    {"shade/plainfur", {"cat_f", "fur"}},
                                                                    {"shade/furonly", {"cat_f"}},
                                                                    {"shade/coatnormal", {"cat_coat_n"}},
                                                                    {"shade/ownnormal", {"cat_n"}},
                                                                    {"maps", {"special_n"}},
                                                                    {"shade/normaldyn", {"cat_coat_n", "cat_coat_dyn"}},
                                                                    {"shade/dyn", {"cat_coat_dyn"}},
                                                                    {"shade/empty", {"unused"}}};
    std::vector<std::pair<std::wstring, std::wstring>> labels = {
        {L"animal\\cat", L"cat"}, {L"animal\\cat", L"cat_n"}, {L"animal\\cub", L"cub"}, {L"animal\\broken", L"broken"}};
    // Each texture is written and labelled from the same entry, so a new set needs only a new row
    // in the map.
    for (const auto& [shadeFolder, textures] : shades)
    {
        std::wstring wideFolder;
        for (char ch : shadeFolder)
        {
            // Files are written with '/', labels need '\': "shade/natural" becomes shade\natural.
            wideFolder.push_back(ch == '/' ? L'\\' : static_cast<wchar_t>(ch));
        }
        for (const std::string& texture : textures)
        {
            Write("cast1/" + shadeFolder + "/" + texture + ".dds", "DDS ");
            labels.emplace_back(wideFolder, std::wstring(texture.begin(), texture.end()));
        }
    }
    WriteLabels(labels);
    graphicData = Start(false);

    FillKfmCodeTables();
}

void GraphicObjectKFMFixture::TearDown()
{
    AnimCodes::ReleaseTables();
    // Unhooking comes before the clear, so errors raised by the deletions below are not recorded.
    ERROR()->SetErrorHook(nullptr);
    g_kfmErrorLines.clear();
    DeleteSingleton<CShaderSystem>();
    DeleteSingleton<GraphicSystemImpl>();
    GraphicDataFixture::TearDown();
}

// The flags and distances are set before Load, so they are in place while the object builds
// itself. Flags are added to those the constructor set. The preload choice is made on the shared
// registry and stays in force for later objects until the next call changes it.
NiPointer<GraphicObjectKFM> GraphicObjectKFMFixture::LoadedCat(bool preloadAll, std::uint32_t objectFlags)
{
    graphicData->SetPreloadAnimations(preloadAll);
    NiPointer<GraphicObjectKFM> cat = new GraphicObjectKFM(L"animal\\cat", L"cat");
    cat->objectFlags |= objectFlags;
    cat->lodNearDistance = 10.0f;
    cat->farDistance = 100.0f;
    cat->lodMaxDistance = 1000.0f;
    EXPECT_TRUE(cat->Load(L""));
    return cat;
}

// The camera stands on the x axis, so its distance from the origin is the value passed: 50 lies
// between the near distance of 10 and the far distance of 100 that LoadedCat sets. UpdateTree
// carries the translation into the world position.
NiPointer<NiCamera> GraphicObjectKFMFixture::CameraAt(float distance)
{
    NiPointer<NiCamera> camera = new NiCamera;
    camera->SetTranslate(NiPoint3(distance, 0.0f, 0.0f));
    camera->UpdateTree(0.0f);
    return camera;
}

// Returns the live list, not a copy: it grows with later errors and is emptied in TearDown.
const std::vector<std::wstring>& GraphicObjectKFMFixture::ErrorLines()
{
    return g_kfmErrorLines;
}

std::string GraphicObjectKFMFixture::CatSceneBytes()
{
    NiNodePtr top = new NiNode;
    top->SetName("cat");
    // The bones are offset along x from their parents, so in the cat's space spine lies at 1, neck
    // at 2, head at 3 and tail back at 0.
    NiNode* base = KfmNode(top, "base");
    NiNode* spine = KfmNode(base, "spine", NiPoint3(1.0f, 0.0f, 0.0f));
    NiNode* neck = KfmNode(spine, "neck", NiPoint3(1.0f, 0.0f, 0.0f));
    KfmNode(neck, "head", NiPoint3(1.0f, 0.0f, 0.0f));
    KfmNode(spine, "tail", NiPoint3(-1.0f, 0.0f, 0.0f));

    // Despite the variable's name this is the node "hd", a child of the top; the bone "head" made
    // above is a different node.
    NiNode* head = KfmNode(top, "hd");
    NiTriShape* body = KfmTriangle("body");
    auto* texturing = new NiTexturingProperty;
    // The base name Cat_Coat matches cat_coat_n and cat_coat_dyn in the shade folders apart from
    // case, while cat_n and cat_f follow the actor's name.
    texturing->SetBaseMapTexture(
        NiPointer<NiSourceTexture>(NiSourceTexture::CreateFromFile("Z:\\elsewhere\\Cat_Coat.dds", TexturePrefs())));
    body->AttachProperty(texturing);
    head->AttachChild(body);
    KfmNode(top, "LOD1")->AttachChild(KfmTriangle("coarse"));
    // "Lodge" starts with the same three letters as "LOD1" when case is ignored but has no level
    // number, so it tests how strictly names are matched.
    KfmNode(top, "Lodge")->AttachChild(KfmTriangle("shed"));

    NiNode* collar = KfmNode(top, "cat_collar");
    // The collar's text lists 0 and 1 and the coarse collar's only 1, so the two differ in their
    // property text as well as in the name suffix.
    KfmUserProperties(collar, "NiBoneLOD#Skin#0#1#");
    collar->AttachChild(KfmTriangle("collar"));
    collar->AttachChild(KfmTriangle("clasp"));
    NiNode* coarseCollar = KfmNode(top, "cat_collar_lod1");
    KfmUserProperties(coarseCollar, "NiBoneLOD#Skin#1#");
    coarseCollar->AttachChild(KfmTriangle("collar_coarse"));
    // The last three parts carry no property text: the bell has no suffix, the first hat ends in
    // lod2, and the second in lodx, which holds no number.
    KfmNode(top, "cat_bell")->AttachChild(KfmTriangle("bell"));
    KfmNode(top, "cat_hat_lod2")->AttachChild(KfmTriangle("hat"));
    KfmNode(top, "cat_hat_lodx")->AttachChild(KfmTriangle("odd hat"));
    top->AttachChild(KfmTriangle("wing:4"));

    NiPointer<NiBoneLODController> levels = new NiBoneLODController;
    // Set 0 holds the spine and set 1 the base, one set for each of the two levels.
    levels->SetBoneSet(0, {spine});
    levels->SetBoneSet(1, {base});
    levels->SetNumLODs(2);
    // Binding has to come before the save, because the controller reaches the stream through top.
    levels->BindTarget(top);

    NiStream stream;
    stream.InsertTopObject(top);
    char* buffer = nullptr;
    std::uint32_t size = 0;
    EXPECT_TRUE(stream.SaveToBuffer(buffer, size));
    std::string bytes(buffer, size);
    delete[] buffer;
    return bytes;
}

// Every clip is a top object of its own, and the insertion order gives the INDEX used in cat.kfm;
// a new clip belongs at the end, or the indices there must be renumbered. Only "wave" and "enter"
// clamp, the others loop.
std::string GraphicObjectKFMFixture::CatSequenceBytes()
{
    NiStream stream;
    stream.InsertTopObject(KfmClip("stand", 2.0f, NiTimeController::LOOP));
    stream.InsertTopObject(KfmClip("walk", 1.0f, NiTimeController::LOOP,
                                   {{0.25f, "leftforedown"}, {0.5f, "rightforedown"}, {0.75f, "lefthinddown"}}));
    stream.InsertTopObject(KfmClip("wave", 0.5f, NiTimeController::CLAMP));
    stream.InsertTopObject(KfmClip("nod", 0.5f, NiTimeController::LOOP));
    stream.InsertTopObject(KfmClip("hop", 0.5f, NiTimeController::LOOP));
    stream.InsertTopObject(KfmClip("enter", 0.5f, NiTimeController::CLAMP));
    char* buffer = nullptr;
    std::uint32_t size = 0;
    EXPECT_TRUE(stream.SaveToBuffer(buffer, size));
    std::string bytes(buffer, size);
    delete[] buffer;
    return bytes;
}
