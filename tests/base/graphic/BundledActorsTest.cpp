// Every actor file the build generates loads as an actor graphic without a line in the error
// log (such a line ends the program once its window exists), with its cast geometry; the
// meerkat carries the bone levels, sequences and variant copy the actor graphics rely on.
#include "GraphicDataFixture.h"

#include "base/Application/LanguageImpl.h"
#include "base/graphic/GraphicObjectKFM.h"
#include "base/utils/Callback.h"
#include "base/utils/ErrorImpl.h"
#include "engine/main/scene/NiCamera.h"
#include "tools/scenegen/LionActor.h"
#include "tools/scenegen/LionMotion.h"
#include "tools/scenegen/MeerkatActor.h"
#include "tools/scenegen/SceneSet.h"
#include "tools/scenegen/SceneWriter.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace
{
// The hook is a plain function without an object to write to, so the lines are collected in a
// global. SetUp and TearDown clear it to keep the tests apart.
std::vector<std::wstring> g_errors;

void RecordError(std::wstring line)
{
    g_errors.push_back(std::move(line));
}

// Without the environment variable the path starts from the working directory; SetUp then stops if
// the file cannot be opened there.
std::filesystem::path BundledLabels()
{
    const char* source = std::getenv("MENAGERIE_TEST_SOURCE");
    return std::filesystem::path(source ? source : ".") / ".." / ".." / ".." / "data" / "text" / "en.txt.utf8";
}

class BundledActorsTest : public GraphicDataFixture
{
protected:
    void SetUp() override
    {
        // The base set-up goes first, then the error hook, so that errors from loading the
        // language and the graphic data are collected as well.
        GraphicDataFixture::SetUp();
        ERROR()->SetErrorHook(NewCallback<FunctionCallback1Param<void, std::wstring>>(RecordError));
        g_errors.clear();
        // The generated cast as staging writes it, in the fixture's first cast folder.
        const std::filesystem::path cast = temp.Path() / "cast1";
        SceneWriteReport report;
        std::string error;
        for (const GeneratedScene& scene : BuildSceneSet())
        {
            ASSERT_TRUE(WriteScene(scene, cast, report, error)) << error;
        }
        ASSERT_TRUE(WriteSequenceFile(BuildLionMotion(), cast, report, error)) << error;
        ASSERT_TRUE(WriteLionActorFiles(cast, report));
        ASSERT_TRUE(WriteMeerkatActorFiles(cast, report));

        // The bundled language table admits the files; its plain-text lines are enough here.
        std::ifstream labels(BundledLabels());
        ASSERT_TRUE(labels.good());
        std::wstring table;
        std::string line;
        while (std::getline(labels, line))
        {
            bool plain = true;
            for (char ch : line)
            {
                // Appending bytes as wide characters is right just below 0x80, where UTF-8 uses
                // one byte per character. An accented letter takes two bytes and would turn into
                // two wrong characters, so its whole line is left out.
                plain = plain && static_cast<unsigned char>(ch) < 0x80;
            }
            if (plain)
            {
                table.append(line.begin(), line.end());
                table.push_back(L'\n');
            }
        }
        temp.WriteUtf16("text/en.txt", table);
        ASSERT_TRUE(LANGUAGE()->SetLanguage(L"en", {temp.ProgramPath() + L"\\text"}, false));
        // The graphic data starts last, when the cast files and the language table are in place.
        graphicData = Start(false);
    }

    void TearDown() override
    {
        // The hook is taken out before the base class tears down, so nothing logged from then on
        // reaches the list.
        ERROR()->SetErrorHook(nullptr);
        g_errors.clear();
        GraphicDataFixture::TearDown();
    }

    // (folder key, name) of every generated actor file.
    std::vector<std::pair<std::wstring, std::wstring>> Actors() const
    {
        // The list comes from the files on disk, so an actor added to the writers above is tested
        // without a change here.
        std::vector<std::pair<std::wstring, std::wstring>> actors;
        const std::filesystem::path cast = temp.Path() / "cast1";
        for (const auto& file : std::filesystem::recursive_directory_iterator(cast))
        {
            if (file.path().extension() != ".kfm")
            {
                continue;
            }
            std::wstring folder;
            // The folder key is the path below the cast folder with backslashes:
            // cast1/animal/meerkat.kfm gives the pair "animal" and "meerkat".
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
    // Without this check an empty folder would let the loop below pass without testing anything.
    ASSERT_GE(actors.size(), 2u);
    for (const auto& [folder, name] : actors)
    {
        SCOPED_TRACE(std::string(name.begin(), name.end()));
        for (const bool preload : {true, false})
        {
            // The setting is changed before the object is created, so the load that follows runs
            // with it. Both ways must end in the same state.
            graphicData->SetPreloadAnimations(preload);
            NiPointer<GraphicObjectKFM> actor = new GraphicObjectKFM(folder, name);
            ASSERT_TRUE(actor->Load(L""));
            EXPECT_FALSE(actor->geometries.empty());
            actor->RequestSequence(110, false);
            // The request alone is not checked; after one update the requested sequence has to be
            // the current one.
            actor->Update(0.5f, nullptr, false);
            EXPECT_EQ(actor->currentSequence, 110);
        }
    }
    // The errors of all loads are reported together at the end, one failure per line, so the log
    // text shows up in the test result.
    for (const std::wstring& line : g_errors)
    {
        ADD_FAILURE() << std::string(line.begin(), line.end());
    }
}

TEST_F(BundledActorsTest, TheMeerkatSwitchesItsSkinAndScarfWithTheBoneLevel)
{
    NiPointer<GraphicObjectKFM> meerkat = new GraphicObjectKFM(L"animal", L"meerkat");
    meerkat->objectFlags |= GraphicObject::kObjectBoneLevelVariants;
    // The near distance of 10 lies between the two camera distances used below, 5 and 50, so one
    // falls on each side.
    meerkat->lodNearDistance = 10.0f;
    ASSERT_TRUE(meerkat->Load(L""));
    EXPECT_EQ(meerkat->GetBoneLevelCount(), 2);
    for (NiActorManager::SequenceID id : {110u, 113u, 114u})
    {
        EXPECT_NE(meerkat->GetActorManager()->GetSequence(id), nullptr) << id;
    }
    ASSERT_EQ(meerkat->variantNodes.count("meerkat_scarf"), 1u);
    // One variant name stands for two nodes, the scarf for the fine level and its copy for the
    // coarse one.
    EXPECT_EQ(meerkat->variantNodes.at("meerkat_scarf").size(), 2u);
    ASSERT_TRUE(meerkat->AttachVariant(1, L"meerkat_scarf", L"", L"", {}));

    // The nodes are looked up once, after the variant is attached; the loop then watches the same
    // four nodes change their culling.
    NiAVObject* fine = meerkat->root->FindObjectByName("skin");
    NiAVObject* coarse = meerkat->root->FindObjectByName("skin_lod");
    NiAVObject* scarf = meerkat->root->FindObjectByName("meerkat_scarf");
    NiAVObject* band = meerkat->root->FindObjectByName("meerkat_scarf_lod1");
    for (const float distance : {5.0f, 50.0f})
    {
        SCOPED_TRACE(distance);
        NiPointer<NiCamera> camera = new NiCamera;
        camera->SetTranslate(NiPoint3(distance, 0.0f, 0.0f));
        // Setting the translation changes the local transform; the tree update carries it into the
        // world position.
        camera->UpdateTree(0.0f);
        meerkat->Update(distance, camera, false);
        // At 5 the level is 0: the fine skin and the scarf are shown, and the two coarse nodes are
        // culled. At 50 the level is 1 and all four flags are reversed, so skin and scarf always
        // switch together.
        const bool near = distance < meerkat->lodNearDistance;
        EXPECT_EQ(meerkat->GetBoneLevel(), near ? 0 : 1);
        EXPECT_EQ(fine->GetAppCulled(), !near);
        EXPECT_EQ(coarse->GetAppCulled(), near);
        EXPECT_EQ(scarf->GetAppCulled(), !near);
        EXPECT_EQ(band->GetAppCulled(), near);
    }
    EXPECT_TRUE(g_errors.empty());
}
