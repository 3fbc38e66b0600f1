/*
 * Writes a small actor to disk and checks that the registry loads it with and without animation
 * preloading, and that an entry finds the animation track of its root node. WriteActor must run
 * first, because the registry looks for the files when Start builds it. The test then repeats
 * load, lookup and unload on the same files, once for each preload setting.
 */
#include "GraphicDataFixture.h"

#include "base/graphic/data/GraphicDataEntry.h"
#include "engine/animation/NiActorManager.h"
#include "engine/animation/NiTransformController.h"
#include "engine/animation/NiTransformInterpolator.h"
#include "engine/main/core/NiStream.h"
#include "engine/main/scene/NiNode.h"

namespace
{
class GraphicDataActorTest : public GraphicDataFixture
{
protected:
    // cast1/animal/cub: the actor file, its model (root "cub") and one animation file whose
    // "walk" moves the root over two seconds.
    void WriteActor()
    {
        // Event 110 names gone.kf, which is never written, so its sequence stays null in both
        // passes.
        Write("cast1/animal/cub/cub.kfm", ";Vantrelo KFM File Version 1.1\n"
                                          "MODEL#cub.nif#cub\n"
                                          "ANIMATION#EVENTCODE 114#walk#cub.kf#INDEX 0\n"
                                          "ANIMATION#EVENTCODE 110#stand#gone.kf#INDEX 0\n"
                                          "END_KFM_FILE\n");
        Write("cast1/animal/cub/cub.nif", SceneBytes("cub"));
        NiPointer<NiControllerSequence> walk = new NiControllerSequence("walk", 1, 1);
        walk->SetKeyTimes(0.0f, 2.0f);
        NiPointer<NiTransformController> controller = new NiTransformController;
        controller->SetInterpolator(new NiTransformInterpolator);
        // The track is filed under the node name "cub". FindPathTrack succeeds for that root name
        // and fails for "tail".
        ASSERT_TRUE(walk->AdoptController("cub", controller));
        NiStream stream;
        stream.InsertTopObject(walk);
        char* buffer = nullptr;
        std::uint32_t size = 0;
        ASSERT_TRUE(stream.SaveToBuffer(buffer, size));
        // The size is passed along because the saved bytes may contain zeros, which would end a
        // plain C string early.
        Write("cast1/animal/cub/cub.kf", std::string(buffer, size));
        delete[] buffer;
        WriteLabels({{L"animal\\cub", L"cub"}});
    }
};
} // namespace

TEST_F(GraphicDataActorTest, AnActorFileLoadsThroughTheRegistryAndFindsItsRootTrack)
{
    WriteActor();
    for (const bool preload : {true, false})
    {
        SCOPED_TRACE(preload);
        GraphicData* graphicData = Start(false);
        graphicData->SetPreloadAnimations(preload);
        ASSERT_TRUE(graphicData->LoadResource(L"cub", L"animal\\cub"));
        GraphicDataEntry* entry = graphicData->FindEntry(L"cub", L"animal\\cub");
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(entry->kind, kGraphicDataActor);
        ASSERT_NE(entry->actorManager, nullptr);
        ASSERT_NE(entry->actorManager->GetActorRoot(), nullptr);
        EXPECT_STREQ(entry->actorManager->GetActorRoot()->GetName(), "cub");
        // Without preloading, sequence 114 is still null here. The FindPathTrack call below
        // fetches it and leaves it registered in the manager, as the later GetSequence(114) check
        // shows.
        EXPECT_EQ(entry->actorManager->GetSequence(114) != nullptr, preload);
        EXPECT_EQ(entry->actorManager->GetSequence(110), nullptr);

        // The walk's track drives the root; a missing file or another root finds nothing.
        NiControllerSequence* sequence = nullptr;
        entry->rootNodeName = "cub";
        EXPECT_EQ(entry->FindPathTrack(114, sequence), 0);
        ASSERT_NE(sequence, nullptr);
        EXPECT_STREQ(sequence->GetName(), "walk");
        EXPECT_EQ(entry->actorManager->GetSequence(114), sequence);
        EXPECT_EQ(entry->FindPathTrack(110, sequence), -1);
        // The variable still held the walk from the earlier call, so null here proves that a
        // failed lookup resets it.
        EXPECT_EQ(sequence, nullptr);
        entry->rootNodeName = "tail";
        EXPECT_EQ(entry->FindPathTrack(114, sequence), -1);
        EXPECT_TRUE(graphicData->UnloadResource(L"cub", L"animal\\cub"));
        // The entry itself outlives the unload and gives up only its contents, so the pointer can
        // still be read.
        EXPECT_EQ(entry->actorManager, nullptr);
    }
}
