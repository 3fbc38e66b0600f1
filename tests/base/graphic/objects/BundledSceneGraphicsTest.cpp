// The staged cast (build/run/cast, with the game's own language labels): every bundled scene file
// becomes a loaded scene graphic object without a line in the error log, the detail scenes the
// scene objects rely on are there, and the lion's walk gives its path; the pictures the bundled
// indications name are graphic data of the cast.
#include "BundledDataFolder.h"
#include "GraphicDataFixture.h"

#include "base/Application/LanguageImpl.h"
#include "base/GameObject/GameObjectHooks.h"
#include "base/data/DataImpl.h"
#include "base/data/DataStart.h"
#include "base/graphic/data/GraphicDataEntry.h"
#include "base/graphic/data/PathInterpolator.h"
#include "base/graphic/focus/IndicationSystem.h"
#include "base/graphic/objects/GraphicObjectFactory.h"
#include "base/graphic/objects/GraphicObjectNIF.h"
#include "base/graphic/shaders/ShaderSystem.h"
#include "base/graphic/system/GraphicSystemImpl.h"
#include "base/utils/Callback.h"
#include "base/utils/ErrorImpl.h"
#include "base/utils/Singleton.h"
#include "engine/animation/NiActorManager.h"
#include "engine/animation/NiControllerSequence.h"
#include "tools/scenegen/LionActor.h"

#include <filesystem>

namespace
{
// Shared with the hook function below and emptied on both sides of each test.
std::vector<std::wstring> g_errorLines;

void RecordErrorLine(std::wstring line)
{
    g_errorLines.push_back(std::move(line));
}

// The staged run tree in the program's path form.
std::wstring RunFolder()
{
    // Same form as the program's own paths: /srv/run becomes Z:\srv\run, to which callers append
    // their subfolder with a backslash.
    std::wstring path = L"Z:";
    for (char ch : std::filesystem::weakly_canonical(MENAGERIE_RUN_DIR).string())
    {
        path.push_back(ch == '/' ? L'\\' : static_cast<wchar_t>(ch));
    }
    return path;
}

class BundledSceneGraphicsTest : public GraphicDataFixture
{
protected:
    // The hook is set before the cast is read, so that errors from Initialize count too, and the
    // labels are loaded before Initialize because strict mode checks against them. Deleting the
    // singleton first makes sure that the cast folder is added to new graphic data.
    void SetUp() override
    {
        GraphicDataFixture::SetUp();
        g_errorLines.clear();
        ERROR()->SetErrorHook(NewCallback<FunctionCallback1Param<void, std::wstring>>(RecordErrorLine));
        ASSERT_TRUE(LANGUAGE()->SetLanguage(L"en", {RunFolder() + L"\\text"}, false));
        DeleteSingleton<GraphicData>();
        graphicData = GRAPHICDATA();
        graphicData->AddCastFolder(RunFolder() + L"\\cast");
        // Strict: only labelled models, actors and animations are admitted.
        ASSERT_TRUE(graphicData->Initialize(true));
    }

    void TearDown() override
    {
        ERROR()->SetErrorHook(nullptr);
        g_errorLines.clear();
        // The shader system is deleted before the graphic system, and both before the base
        // fixture's teardown, so that neither is carried over into the next test.
        DeleteSingleton<CShaderSystem>();
        DeleteSingleton<GraphicSystemImpl>();
        GraphicDataFixture::TearDown();
    }

    GraphicData* graphicData = nullptr;
};
} // namespace

TEST_F(BundledSceneGraphicsTest, EveryBundledSceneLoadsAsAGraphicObjectWithoutAnError)
{
    // Holds a reference to each object until the test ends, so the scenes stay loaded side by side
    // instead of being released one after the other.
    std::vector<GraphicObjectPtr> objects;
    for (std::uint32_t f = 0; f < graphicData->GetFolderCount(); ++f)
    {
        const std::wstring folder = graphicData->GetFolderName(f);
        for (std::uint32_t e = 0; e < graphicData->GetEntryCount(folder); ++e)
        {
            const std::wstring name = graphicData->GetEntryName(folder, e);
            // Actors share these folders with the scenes and would fail the cast to
            // GraphicObjectNIF below.
            if (graphicData->GetEntryKind(name, folder) != kGraphicDataScene)
            {
                continue;
            }
            SCOPED_TRACE(testing::Message()
                         << std::string(folder.begin(), folder.end()) << "/" << std::string(name.begin(), name.end()));
            // Goes through the factory, so the test also covers that an entry of the scene kind
            // yields a GraphicObjectNIF.
            GraphicObjectPtr object = GraphicObjectFactory(name, folder, false);
            ASSERT_NE(dynamic_cast<GraphicObjectNIF*>(object.Get()), nullptr);
            EXPECT_TRUE(object->Load(L""));
            object->Update(0.0f, nullptr, false);
            objects.push_back(object);
        }
    }
    // Every generated scene but the lion's figure, which its actor file's label makes an actor.
    EXPECT_GE(objects.size(), 16u);
    // The streamed part is evaluated only when the expectation fails, which means the list has at
    // least one line, so front() is never called on an empty list.
    EXPECT_TRUE(g_errorLines.empty()) << std::string(g_errorLines.front().begin(), g_errorLines.front().end());

    struct Detail
    {
        const wchar_t* name;
        std::size_t lodNodes;
        bool morphs;
    };
    // Each scene shows one feature and lacks the others: lod_tower has one LOD node and no morph
    // source, morph_blob has a morph source and no LOD nodes, and segment_plank has neither.
    for (const Detail& detail :
         {Detail{L"lod_tower", 1, false}, Detail{L"segment_plank", 0, false}, Detail{L"morph_blob", 0, true}})
    {
        SCOPED_TRACE(testing::Message() << std::string(detail.name, detail.name + std::wcslen(detail.name)));
        // Built directly rather than by the factory, because lodNodes and morphSource are read
        // through the concrete type.
        NiPointer<GraphicObjectNIF> object = new GraphicObjectNIF(L"special", detail.name);
        ASSERT_TRUE(object->Load(L""));
        EXPECT_EQ(object->lodNodes.size(), detail.lodNodes);
        EXPECT_EQ(object->morphSource != nullptr, detail.morphs);
    }
}

TEST_F(BundledSceneGraphicsTest, TheLionsWalkBecomesAPathAndLeavesItsSequence)
{
    // No graphic object is made in this test, so the resource is loaded by hand; UnloadResource at
    // the end is its counterpart.
    ASSERT_TRUE(graphicData->LoadResource(L"lion", L"animal"));
    GraphicDataEntry* entry = graphicData->FindEntry(L"lion", L"animal");
    ASSERT_NE(entry, nullptr);
    ASSERT_EQ(entry->kind, kGraphicDataActor);
    // Has to be set before the path is created, as the path is taken from the motion of this node.
    entry->rootNodeName = "base";
    ASSERT_TRUE(entry->CreatePathInterpolator(LionWalk));
    PathInterpolator* path = graphicData->GetPathInterpolator(L"lion", L"animal", LionWalk);
    ASSERT_NE(path, nullptr);
    // Both lookups must give the same object: the graphic data passes on the entry's stored path
    // and makes no copy.
    EXPECT_EQ(path, entry->GetPathInterpolator(LionWalk));
    EXPECT_TRUE(path->valid);
    EXPECT_FLOAT_EQ(path->duration, LionWalkCycle);
    const NiPoint3 stride = path->endPosition - path->startPosition;
    // The path is already turned by the entry's position rotation, so the expected stride is
    // turned the same way. With a quarter turn about z, for example, the stride would lie along y
    // and x would be near 0, which is why all three axes are compared.
    const NiPoint3 expected = entry->GetPositionRotation() * NiPoint3(LionWalkStride, 0.0f, 0.0f);
    EXPECT_NEAR(stride.x, expected.x, 1e-4f);
    EXPECT_NEAR(stride.y, expected.y, 1e-4f);
    EXPECT_NEAR(stride.z, expected.z, 1e-4f);

    // The track left the sequence; asking again finds the stored path and makes none.
    NiControllerSequence* walk = entry->actorManager->GetSequence(LionWalk);
    ASSERT_NE(walk, nullptr);
    NiControllerSequence* unused = nullptr;
    // A result of -1 means that the sequence has no path track. The sequence itself is still
    // there, as the check above shows.
    EXPECT_EQ(entry->FindPathTrack(LionWalk, unused), -1);
    // False here means that nothing new was made, not that there is no path, so a caller has to
    // ask GetPathInterpolator to tell the two apart.
    EXPECT_FALSE(entry->CreatePathInterpolator(LionWalk));
    EXPECT_EQ(entry->GetPathInterpolator(LionWalk), path);

    // Standing keeps the base where it is: a path that goes nowhere.
    ASSERT_TRUE(entry->CreatePathInterpolator(LionStand));
    PathInterpolator* stand = entry->GetPathInterpolator(LionStand);
    EXPECT_EQ(stand->startPosition, stand->endPosition);
    EXPECT_TRUE(g_errorLines.empty());
    EXPECT_TRUE(graphicData->UnloadResource(L"lion", L"animal"));
}

TEST_F(BundledSceneGraphicsTest, TheBundledIndicationsPicturesAreStagedGraphicData)
{
    // The hooks are installed before the store reads its objects, and the store gets its program
    // folder and its object and type folders before Init, which loads from them.
    GameObjectHooks objects;
    AddDataStoreHooks(objects);
    GameObjectHooks::Install(objects);
    DataImpl* store = DATA();
    store->SetProgramFolder(BundledDataFolder());
    store->AddObjectFolder(L"init");
    store->AddTypeFolder(L"init");
    ASSERT_TRUE(store->Init());
    IndicationSystem indications;
    // Settings are loaded before the entries, and both come from the store initialised above.
    indications.LoadSettings(L"indication", L"indicationobject");
    indications.LoadEntries();
    std::size_t withPictures = 0;
    for (const IndicationSystem::IndicationEntry& entry : indications.GetEntries())
    {
        if (!entry.hasPictures)
        {
            continue;
        }
        ++withPictures;
        // Both pictures of an entry are looked up in the same folder, so an alternative picture
        // staged elsewhere would fail here.
        for (const std::wstring* picture : {&entry.pictureName, &entry.alternativePictureName})
        {
            EXPECT_TRUE(graphicData->HasEntry(*picture, entry.pictureFolder, true))
                << std::string(entry.name.begin(), entry.name.end()) << ": "
                << std::string(picture->begin(), picture->end());
        }
    }
    // Keeps the test from passing when no entry names a picture and the loop has skipped them all.
    EXPECT_GT(withPictures, 0u);
    // TearDown does not undo the store or the hooks, so this test does it itself. The store is
    // deleted while its hooks are still installed.
    DeleteSingleton<DataImpl>();
    GameObjectHooks::Reset();
}
