// Undoing and redoing a fence commit through the undo system: the built jambs and parts go and
// come back with their links and price, and a fence part the commit split stands again between
// its own jambs.
#include "FenceCommitFixture.h"

#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/KeyVocabulary.h"
#include "game/build/BuildHooks.h"
#include "game/build/CFenceBuildController.h"
#include "game/build/CSnapSystemImpl.h"
#include "game/economy/EcoSimImpl.h"
#include "game/location/CUndoSystemImpl.h"
#include "game/location/LocationHooks.h"
#include "game/objects/AppGameObjectHooks.h"

#include <algorithm>
#include <vector>

namespace
{
class FenceCommitUndoTest : public FenceCommitFixture
{
protected:
    void SetUp() override
    {
        FenceCommitFixture::SetUp();
        BuildHooks build;
        AddBuildSystemLocationHooks(build);
        BuildHooks::Install(build);
        AppGameObjectHooks objectLayer;
        AddBuildSystemObjectLayerHooks(objectLayer);
        AddUndoSystemHooks(objectLayer);
        AppGameObjectHooks::Install(objectLayer);
    }

    static std::vector<std::uint32_t> Sorted(std::vector<std::uint32_t> ids)
    {
        std::sort(ids.begin(), ids.end());
        return ids;
    }
};

TEST_F(FenceCommitUndoTest, UndoAndRedoOfACommitRestorePartsLinksAndDeposit)
{
    CUndoSystemImpl* undo = UNDOSYSTEM();
    // A standing part from (600, 200) to (600, 800); the new fence ends on its middle.
    std::uint32_t crossedBack = 0;
    std::uint32_t crossedFront = 0;
    const std::uint32_t crossed =
        StandingPart(NiPoint3(600.0f, 200.0f, 0.0f), NiPoint3(600.0f, 800.0f, 0.0f), &crossedBack, &crossedFront)
            ->GetId();
    const std::vector<std::uint32_t> before = {crossedBack, crossedFront};
    ASSERT_EQ(Sorted(Links(crossed)), Sorted(before));

    CFenceBuildController fence;
    FillPreview(fence, {NiPoint3(200.0f, 400.0f, 0.0f), NiPoint3(600.0f, 400.0f, 0.0f)});
    const std::uint32_t start = fence.jambIds.front();
    const std::uint32_t part = fence.partIds.front();
    GameObjectPtr build;
    GAMEOBJECTMANAGER()->CreateObject(build, L"wfence", L"test", 0);
    SNAPSYSTEM()->endObjectId = crossed;
    ASSERT_TRUE(undo->BeginStep());
    ASSERT_TRUE(fence.Commit(build));
    const std::int64_t built = ECOSIM()->GetDeposit();
    ASSERT_LT(built, 100000);
    const std::uint32_t joint = SNAPSYSTEM()->startObjectId;
    const std::vector<std::uint32_t> partLinks = Sorted(Links(part));
    ASSERT_EQ(partLinks, Sorted({start, joint}));
    ASSERT_EQ(undo->GetUndoCount(), 1u);

    // Undo: the new fence and the split's pieces go, the crossed part stands between its jambs
    // again and the price comes back.
    ASSERT_TRUE(undo->Undo());
    EXPECT_EQ(ECOSIM()->GetDeposit(), 100000);
    for (const std::uint32_t id : {start, part, joint})
    {
        EXPECT_FALSE(Object(id)) << id;
    }
    ASSERT_TRUE(Object(crossed));
    EXPECT_EQ(Sorted(Links(crossed)), Sorted(before));
    EXPECT_EQ(Links(crossedBack), std::vector<std::uint32_t>{crossed});
    EXPECT_EQ(Links(crossedFront), std::vector<std::uint32_t>{crossed});
    EXPECT_EQ(ObjectsOf(L"wfence_f"), std::vector<std::uint32_t>{crossed});

    // Redo: built again under the same ids, linked as before, paid again.
    ASSERT_TRUE(undo->Redo());
    EXPECT_EQ(ECOSIM()->GetDeposit(), built);
    EXPECT_FALSE(Object(crossed));
    ASSERT_TRUE(Object(part));
    EXPECT_EQ(Sorted(Links(part)), partLinks);
    EXPECT_EQ(Links(joint).size(), 3u);
    EXPECT_EQ(ObjectsOf(L"wfence_f").size(), 3u);
}
} // namespace
