// Every actor file staging generates loads as an actor graphic without a line in the error
// log (such a line ends the program once its window exists), with its cast geometry; the
// meerkat carries the bone levels, sequences and variant copy the actor graphics rely on, and
// the paths of its jump and of its climb into a tree.
#include "GraphicDataFixture.h"

#include "base/Application/LanguageImpl.h"
#include "base/graphic/data/GraphicDataEntry.h"
#include "base/graphic/data/PathInterpolator.h"
#include "base/graphic/objects/GraphicObjectKFM.h"
#include "base/utils/Callback.h"
#include "base/utils/ErrorImpl.h"
#include "base/utils/Singleton.h"
#include "engine/main/scene/NiCamera.h"

#include <filesystem>

namespace
{
// The error hook is given a plain function, so the lines are kept at namespace scope. SetUp and
// TearDown both empty the list, so a test sees only lines logged since its own setup.
std::vector<std::wstring> g_errors;

void RecordError(std::wstring line)
{
    g_errors.push_back(std::move(line));
}

// Resolves the host path first, then puts it behind Z: with each slash turned into a backslash, so
// /srv/run/cast becomes Z:\srv\run\cast.
std::wstring ProgramPath(const std::filesystem::path& path)
{
    std::wstring out = L"Z:";
    for (char ch : std::filesystem::weakly_canonical(path).string())
    {
        out.push_back(ch == '/' ? L'\\' : static_cast<wchar_t>(ch));
    }
    return out;
}

// The staged cast (build/run/cast) with the game's own language labels, as the program sees it.
class BundledActorsTest : public GraphicDataFixture
{
protected:
    // The order matters. The hook goes in early so that lines logged while the cast is read are
    // caught, and the language is set before Initialize, whose strict mode admits only what has a
    // label. The singleton is deleted before the cast folder is added, so the test starts from new
    // graphic data. A failed ASSERT here keeps the test body from running.
    void SetUp() override
    {
        GraphicDataFixture::SetUp();
        g_errors.clear();
        ERROR()->SetErrorHook(NewCallback<FunctionCallback1Param<void, std::wstring>>(RecordError));
        ASSERT_TRUE(LANGUAGE()->SetLanguage(L"en", {ProgramPath(MENAGERIE_RUN_DIR) + L"\\text"}, false));
        DeleteSingleton<GraphicData>();
        graphicData = GRAPHICDATA();
        graphicData->AddCastFolder(ProgramPath(std::filesystem::path(MENAGERIE_RUN_DIR) / "cast"));
        // Strict: only labelled models, actors and animations are admitted.
        ASSERT_TRUE(graphicData->Initialize(true));
    }

    void TearDown() override
    {
        // The hook is taken out before the base fixture is torn down, so lines logged from there
        // on are not recorded.
        ERROR()->SetErrorHook(nullptr);
        g_errors.clear();
        GraphicDataFixture::TearDown();
    }

    // (folder key, name) of every staged actor file.
    static std::vector<std::pair<std::wstring, std::wstring>> Actors()
    {
        std::vector<std::pair<std::wstring, std::wstring>> actors;
        // The folder key is the file's directory relative to cast, and the name is the file name
        // without its extension: cast/animal/meerkat.kfm gives (animal, meerkat), and a file in a
        // nested directory a/b gets the key a\b.
        const std::filesystem::path cast = std::filesystem::path(MENAGERIE_RUN_DIR) / "cast";
        for (const auto& file : std::filesystem::recursive_directory_iterator(cast))
        {
            if (file.path().extension() != ".kfm")
            {
                continue;
            }
            std::wstring folder;
            for (char ch : file.path().parent_path().lexically_relative(cast).string())
            {
                folder.push_back(ch == '/' ? L'\\' : static_cast<wchar_t>(ch));
            }
            const std::string stem = file.path().stem().string();
            actors.emplace_back(folder, std::wstring(stem.begin(), stem.end()));
        }
        return actors;
    }

    GraphicData* graphicData = nullptr;
};
} // namespace

TEST_F(BundledActorsTest, EveryActorLoadsWithItsCastAndNoError)
{
    const auto actors = Actors();
    // Without this check the loop below would pass without testing anything if staging had left
    // the folder empty.
    ASSERT_GE(actors.size(), 2u);
    for (const auto& [folder, name] : actors)
    {
        SCOPED_TRACE(std::string(name.begin(), name.end()));
        // Each actor is built anew for both ways of loading animations. The switch belongs to the
        // shared graphic data, not to the actor, so it has to be set before Load.
        for (const bool preload : {true, false})
        {
            graphicData->SetPreloadAnimations(preload);
            NiPointer<GraphicObjectKFM> actor = new GraphicObjectKFM(folder, name);
            ASSERT_TRUE(actor->Load(L""));
            EXPECT_FALSE(actor->geometries.empty());
            // The sequence is only requested here; currentSequence is read after an Update has had
            // the chance to take the request up.
            actor->RequestSequence(110, false);
            actor->Update(0.5f, nullptr, false);
            EXPECT_EQ(actor->currentSequence, 110);
        }
    }
    // Reported after the loop with a non-fatal failure for each line, so one run shows the whole
    // list.
    for (const std::wstring& line : g_errors)
    {
        ADD_FAILURE() << std::string(line.begin(), line.end());
    }
}

TEST_F(BundledActorsTest, TheMeerkatSwitchesItsSkinAndScarfWithTheBoneLevel)
{
    NiPointer<GraphicObjectKFM> meerkat = new GraphicObjectKFM(L"animal", L"meerkat");
    meerkat->objectFlags |= GraphicObject::kObjectBoneLevelVariants;
    // Lies between the two distances tried below, 5 and 50, so that each pass falls on its own
    // side of the switch.
    meerkat->lodNearDistance = 10.0f;
    ASSERT_TRUE(meerkat->Load(L""));
    EXPECT_EQ(meerkat->GetBoneLevelCount(), 2);
    for (NiActorManager::SequenceID id : {110u, 113u, 114u})
    {
        EXPECT_NE(meerkat->GetActorManager()->GetSequence(id), nullptr) << id;
    }
    // Has to be an ASSERT, since at() on the next line throws for a missing key. The two nodes
    // expected there match the fine and the coarse scarf looked up by name below.
    ASSERT_EQ(meerkat->variantNodes.count("meerkat_scarf"), 1u);
    EXPECT_EQ(meerkat->variantNodes.at("meerkat_scarf").size(), 2u);
    ASSERT_TRUE(meerkat->AttachVariant(1, L"meerkat_scarf", L"", L"", {}));

    NiAVObject* fine = meerkat->root->FindObjectByName("skin");
    NiAVObject* coarse = meerkat->root->FindObjectByName("skin_lod");
    NiAVObject* scarf = meerkat->root->FindObjectByName("meerkat_scarf");
    NiAVObject* band = meerkat->root->FindObjectByName("meerkat_scarf_lod1");
    // At 5, which is below 10, the level is 0: skin and meerkat_scarf show while skin_lod and
    // meerkat_scarf_lod1 are culled. At 50 the level is 1 and all four are the other way round.
    for (const float distance : {5.0f, 50.0f})
    {
        SCOPED_TRACE(distance);
        NiPointer<NiCamera> camera = new NiCamera;
        camera->SetTranslate(NiPoint3(distance, 0.0f, 0.0f));
        // SetTranslate changes only the local transform; UpdateTree carries it into the world
        // transform.
        camera->UpdateTree(0.0f);
        meerkat->Update(distance, camera, false);
        const bool near = distance < meerkat->lodNearDistance;
        EXPECT_EQ(meerkat->GetBoneLevel(), near ? 0 : 1);
        EXPECT_EQ(fine->GetAppCulled(), !near);
        EXPECT_EQ(coarse->GetAppCulled(), near);
        EXPECT_EQ(scarf->GetAppCulled(), !near);
        EXPECT_EQ(band->GetAppCulled(), near);
    }
    EXPECT_TRUE(g_errors.empty());
}

TEST_F(BundledActorsTest, TheMeerkatsJumpAndClimbCarryItAlongTheirPaths)
{
    NiPointer<GraphicObjectKFM> meerkat = new GraphicObjectKFM(L"animal", L"meerkat");
    ASSERT_TRUE(meerkat->Load(L""));
    GraphicDataEntry* entry = graphicData->FindEntry(L"meerkat", L"animal");
    ASSERT_NE(entry, nullptr);
    // The game plays its carried animations relative to the accumulation root.
    entry->rootNodeName = "base";
    struct Case
    {
        std::int32_t code;
        float duration;
        NiPoint3 end; // the path's end, relative to its start
    };
    // Code 404 ends 0.5 further along x at its starting height after 0.6; code 458 ends 0.25 along
    // x and 1.5 higher after 1.5.
    for (const Case& c : {Case{404, 0.6f, NiPoint3(0.5f, 0.0f, 0.0f)}, Case{458, 1.5f, NiPoint3(0.25f, 0.0f, 1.5f)}})
    {
        SCOPED_TRACE(c.code);
        // The path has to be created before GetPathInterpolator can hand it out on the next line.
        ASSERT_TRUE(entry->CreatePathInterpolator(c.code));
        PathInterpolator* path = graphicData->GetPathInterpolator(L"meerkat", L"animal", c.code);
        ASSERT_NE(path, nullptr);
        EXPECT_FLOAT_EQ(path->duration, c.duration);
        path->Evaluate(0.0f);
        // Evaluate overwrites currentPosition, so the start is copied before the second call.
        // Subtracting it leaves the distance covered, wherever the path begins.
        const NiPoint3 start = path->currentPosition;
        path->Evaluate(c.duration);
        const NiPoint3 end = path->currentPosition - start;
        EXPECT_NEAR(end.x, c.end.x, 1e-4f);
        EXPECT_NEAR(end.y, c.end.y, 1e-4f);
        EXPECT_NEAR(end.z, c.end.z, 1e-4f);
    }
    EXPECT_TRUE(g_errors.empty());
}
