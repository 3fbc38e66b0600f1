// The lion's generated actor file loads over the generated figure and animation files and walks
// through its transitions: a morph into the walk, and a chain from the walk through standing
// into a turn.
#include "tools/scenegen/LionActor.h"
#include "TempFolder.h"
#include "engine/animation/NiActorManager.h"
#include "engine/libraries/EngineLibraries.h"
#include "engine/main/core/LibraryLifecycleRegistry.h"
#include "engine/main/core/NiFile.h"
#include "tools/scenegen/SceneBuilders.h"
#include "tools/scenegen/SceneWriter.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
// Both tests write the figure, its two clip files and the actor file into one temporary folder,
// then load the actor back through the engine. The first inspects the loaded transition tables
// without advancing time; the second drives the manager forward in small steps and watches which
// sequence is current. The suite runs the library inits before the tests and the shutdowns after
// them, and the tests hold the actor in local pointers that are gone by then.
class LionActorTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        RegisterEngineLibraries();
        LibraryLifecycleRegistry::RunInits();
    }
    static void TearDownTestSuite() { LibraryLifecycleRegistry::RunShutdowns(); }

    void Write(const std::string& name, const std::vector<std::uint8_t>& bytes)
    {
        // Building the string from an iterator range keeps zero bytes, where a C string would end
        // at the first one.
        m_kFolder.Write("animal/" + name, std::string(bytes.begin(), bytes.end()));
    }

    // A function that returns a value cannot use ASSERT macros, so a failed open is recorded and
    // null comes back; callers must assert on the result before using it.
    NiActorManagerPtr Load()
    {
        Write("lion.nif", EncodeScene(BuildLionScene()));
        Write("lion_motion.kf", EncodeSequenceFile(BuildLionMotion()));
        Write("lion_actions.kf", EncodeSequenceFile(BuildLionActions()));
        Write("lion.kfm", EncodeLionActorFile());
        const std::string path = m_kFolder.NarrowProgramPath() + "\\animal\\lion.kfm";
        std::unique_ptr<NiFile> file(CreateNiFile(path.c_str(), NiFile::READ_ONLY, 4096));
        EXPECT_TRUE(file && file->IsGood());
        return file ? NiActorManager::CreateFromKFMFile(*file, path.c_str(), true, true, nullptr) : nullptr;
    }

    testsupport::TempFolder m_kFolder;
};
} // namespace

TEST_F(LionActorTest, TheActorFileDescribesEveryPairAndLoadsEveryClip)
{
    NiActorManagerPtr lion = Load();
    ASSERT_NE(lion, nullptr);
    const std::uint32_t ids[] = {LionStand, LionTurnLeft, LionTurnRight, LionWalk, LionHurt};
    // Whole vectors are compared, so the order of the IDs counts too.
    EXPECT_EQ(lion->GetLoadedIDs(), std::vector<std::uint32_t>(std::begin(ids), std::end(ids)));
    NiKFMTool& tool = *lion->GetKFMTool();
    for (const std::uint32_t from : ids)
    {
        for (const std::uint32_t to : ids)
        {
            // Of the 25 pairs, the 20 between different sequences need a transition and the 5 from
            // a sequence to itself must have none.
            EXPECT_EQ(tool.GetTransition(from, to) != nullptr, from != to) << from << " -> " << to;
        }
    }
    EXPECT_EQ(tool.GetTransition(LionStand, LionWalk)->m_eType, NiKFMTool::TYPE_MORPH);
    EXPECT_EQ(tool.GetTransition(LionStand, LionHurt)->m_eType, NiKFMTool::TYPE_CROSSFADE);
    const NiKFMTool::Transition* back = tool.GetTransition(LionWalk, LionStand);
    ASSERT_EQ(back->m_kTextKeyPairs.size(), 1u);
    EXPECT_STREQ(back->m_kTextKeyPairs[0].GetStartKey(), "end");
    EXPECT_EQ(tool.GetTransition(LionWalk, LionTurnLeft)->m_eType, NiKFMTool::TYPE_CHAIN);
    // Compared by address: the pair must resolve to the tool's shared default object, not to an
    // equal copy.
    EXPECT_EQ(tool.GetTransition(LionTurnLeft, LionWalk), &tool.GetDefaultSyncTransition());
    EXPECT_EQ(tool.GetTransition(LionHurt, LionWalk), &tool.GetDefaultNonSyncTransition());
    ASSERT_NE(tool.GetSequenceGroup(1), nullptr);
    EXPECT_EQ(tool.GetSequenceGroup(1)->m_kSequenceInfo[0].m_uiSequenceID, static_cast<std::uint32_t>(LionHurt));
    EXPECT_EQ(lion->GetSequence(LionHurt)->GetCycleType(), NiTimeController::CLAMP);
}

TEST_F(LionActorTest, TheLionMorphsIntoTheWalkAndChainsIntoATurn)
{
    NiActorManagerPtr lion = Load();
    ASSERT_NE(lion, nullptr);
    float t = 0.0f;
    // Captures t by reference, so each call resumes where the last one stopped; t is left at the
    // first step past end, not yet played.
    const auto runUntil = [&](float end)
    {
        for (; t <= end; t += 0.05f)
        {
            lion->UpdateAtTime(t);
            lion->GetNIFRoot()->UpdateTree(t);
        }
    };
    ASSERT_TRUE(lion->SetTargetSequence(LionStand));
    runUntil(1.0f);
    EXPECT_EQ(lion->GetCurrentID(), static_cast<std::uint32_t>(LionStand));
    ASSERT_TRUE(lion->SetTargetSequence(LionWalk));
    // A single update, because the morph must be seen while it runs; by 2.0 the walk has to be
    // current.
    lion->UpdateAtTime(t);
    EXPECT_EQ(lion->GetTransitionState(), NiActorManager::MORPHING);
    runUntil(2.0f);
    EXPECT_EQ(lion->GetCurrentID(), static_cast<std::uint32_t>(LionWalk));
    ASSERT_TRUE(lion->SetTargetSequence(LionTurnLeft));
    runUntil(2.2f);
    EXPECT_TRUE(lion->IsChainActive());
    runUntil(8.0f);
    EXPECT_EQ(lion->GetCurrentID(), static_cast<std::uint32_t>(LionTurnLeft));
    EXPECT_FALSE(lion->IsChainActive());
}
