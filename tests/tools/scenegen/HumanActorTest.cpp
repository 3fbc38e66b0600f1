// The park's people: each look's actor file loads over its figure and motions with every clip and
// a transition between every pair, the figure carries the nodes items and clothes hang on, and
// the clips move the limbs the way their names say.
#include "tools/scenegen/HumanActor.h"
#include "TempFolder.h"
#include "engine/animation/NiActorManager.h"
#include "engine/libraries/EngineLibraries.h"
#include "engine/main/core/LibraryLifecycleRegistry.h"
#include "engine/main/core/NiFile.h"
#include "engine/main/geometry/NiGeometry.h"
#include "tools/scenegen/ParkModels.h"
#include "tools/scenegen/SceneWriter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace
{
class HumanActorTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        RegisterEngineLibraries();
        LibraryLifecycleRegistry::RunInits();
    }
    static void TearDownTestSuite() { LibraryLifecycleRegistry::RunShutdowns(); }

    NiActorManagerPtr Load(const HumanLook& look)
    {
        SceneWriteReport report;
        EXPECT_TRUE(WriteHumanActorFiles(m_kFolder.Path(), report));
        const std::string path = m_kFolder.NarrowProgramPath() + "\\" + look.m_kFolder + "\\" + look.m_kName + ".kfm";
        std::unique_ptr<NiFile> file(CreateNiFile(path.c_str(), NiFile::READ_ONLY, 4096));
        EXPECT_TRUE(file && file->IsGood());
        return file ? NiActorManager::CreateFromKFMFile(*file, path.c_str(), true, true, nullptr) : nullptr;
    }

    // A fresh actor plays one clip alone from its start to the time; the node's place then.
    NiPoint3 PoseAt(HumanAnimation clip, float time, const char* node)
    {
        NiActorManagerPtr actor = Load(HumanLooks().front());
        EXPECT_NE(actor, nullptr);
        if (!actor || !actor->SetTargetSequence(clip))
        {
            ADD_FAILURE() << clip;
            return NiPoint3(0.0f, 0.0f, 0.0f);
        }
        for (float t = 0.0f; t <= time + 1e-4f; t += 0.05f)
        {
            actor->UpdateAtTime(t);
            actor->GetNIFRoot()->UpdateTree(t);
        }
        return actor->GetNIFRoot()->FindObjectByName(node)->GetWorldTranslate();
    }

    testsupport::TempFolder m_kFolder;
};

} // namespace

TEST_F(HumanActorTest, EveryLookLoadsEveryClipWithATransitionBetweenEveryPair)
{
    ASSERT_EQ(HumanLooks().size(), 2u);
    for (const HumanLook& look : HumanLooks())
    {
        SCOPED_TRACE(look.m_kName);
        NiActorManagerPtr actor = Load(look);
        ASSERT_NE(actor, nullptr);
        std::vector<std::uint32_t> ids;
        for (const auto& [code, name] : HumanClips())
        {
            ids.push_back(code);
            ASSERT_NE(actor->GetSequence(code), nullptr) << name;
            EXPECT_STREQ(actor->GetSequence(code)->GetName(), name);
        }
        EXPECT_EQ(actor->GetLoadedIDs(), ids);
        for (const std::uint32_t from : ids)
        {
            for (const std::uint32_t to : ids)
            {
                EXPECT_EQ(actor->GetKFMTool()->GetTransition(from, to) != nullptr, from != to) << from << " -> " << to;
            }
        }
        NiAVObject* root = actor->GetNIFRoot();
        for (const char* node : {"base", "body", "chest", "back", "head", "lefthand", "righthand", "leftgrip",
                                 "rightgrip", "leftleg", "rightshin", "hd"})
        {
            EXPECT_NE(root->FindObjectByName(node), nullptr) << node;
        }
    }
}

TEST_F(HumanActorTest, TheClipsMoveTheLimbsTheirNamesSay)
{
    // Walking, the left foot is ahead at the stride's start and behind half a stride later.
    EXPECT_GT(PoseAt(HumanWalk, 0.0f, "leftshin").x - PoseAt(HumanWalk, 0.5f, "leftshin").x, 20.0f);
    // Standing, the hips stay at their height and the figure in its place: the navigation moves it.
    EXPECT_NEAR(PoseAt(HumanStand, 1.0f, "body").z, 96.0f, 1.0f);
    EXPECT_NEAR(PoseAt(HumanWalk, 0.5f, "base").x, 0.0f, 1e-4f);
    // Seated, the hips rest on a seat's height with the knees out in front.
    EXPECT_NEAR(PoseAt(HumanSit, 1.0f, "body").z, 52.0f, 0.5f);
    EXPECT_GT(PoseAt(HumanSit, 1.0f, "leftshin").x, 40.0f);
    // Seated where the bench's seat node is, the hips rest on its seat: the lowest face of the
    // hips' block (5 below their bone) lies on the seat's top, not in it and not above it.
    std::vector<GeneratedScene> furniture;
    AddParkFurnitureScenes(furniture);
    ASSERT_EQ(furniture.front().m_kName, "seatbench");
    NiNode* bench = furniture.front().m_spRoot;
    bench->UpdateTree(0.0f);
    float seatTop = 0.0f;
    const auto* shape = NiDynamicCast<NiGeometry>(bench->FindObjectByName("body"));
    ASSERT_NE(shape, nullptr);
    const NiGeometryData* data = shape->GetModelData();
    for (std::uint16_t v = 0; v < data->GetVertexCount(); ++v)
    {
        const NiPoint3& p = data->GetVertices()[v];
        // The seat board's top: the highest point in front of the backrest.
        if (p.y > -20.0f)
        {
            seatTop = std::max(seatTop, p.z);
        }
    }
    const float seatNode = bench->FindObjectByName("seatleft")->GetWorldTranslate().z;
    EXPECT_NEAR(seatNode + PoseAt(HumanSit, 1.0f, "body").z - 5.0f, seatTop, 2.0f);
    // Filling a feeder, the hands go up above the head.
    EXPECT_GT(PoseAt(HumanFill, 0.75f, "righthand").z, 170.0f);
    // Throwing rubbish away, the right hand comes forward.
    EXPECT_GT(PoseAt(HumanGarbage, 0.33f, "righthand").x, 40.0f);
    // Buying, the right hand reaches to the counter; watching, the forearms rest forward; feeding
    // milk, both hands hold the bottle forward; shaking a fence, both hands are up in front.
    EXPECT_GT(PoseAt(HumanOperate, 0.5f, "righthand").x, 40.0f);
    EXPECT_GT(PoseAt(HumanWatch, 1.0f, "lefthand").x, 25.0f);
    EXPECT_GT(PoseAt(HumanFeedMilk, 1.0f, "lefthand").x, 40.0f);
    EXPECT_GT(PoseAt(HumanFeedMilk, 1.0f, "righthand").x, 40.0f);
    EXPECT_GT(PoseAt(HumanFight, 0.2f, "righthand").z, 120.0f);
    // Stroking, the figure bends over and the hand works low in front.
    const NiPoint3 stroking = PoseAt(HumanStroke, 0.4f, "righthand");
    EXPECT_GT(stroking.x, 30.0f);
    EXPECT_LT(stroking.z, 110.0f);
}
