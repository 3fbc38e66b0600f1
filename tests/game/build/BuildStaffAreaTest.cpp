// A staff member's work area on the building side: made with the build object and carried with
// it, made anew for every placed member, and removed with the build object or the placed member.
#include "BuildFixture.h"

#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/GameObject/LinkedObjects.h"
#include "base/GameObject/MultiSelection.h"
#include "game/build/BuildSystemImpl.h"

#include <cstdint>
#include <string>
#include <vector>

namespace
{
class BuildStaffAreaTest : public BuildFixture
{
protected:
    void WriteData() override
    {
        folder.Write("init/test/post.ini", "staff = 1\nemittertarget = postarea\n");
        folder.Write("init/test/postarea.ini", "obstacle = 0\n");
    }
    static std::vector<std::uint32_t> Areas()
    {
        std::vector<std::uint32_t> ids;
        GAMEOBJECTMANAGER()->CollectObjectIds(ids, L"postarea", L"test");
        return ids;
    }
};

TEST_F(BuildStaffAreaTest, TheAreaIsMadeCarriedPlacedAndRemovedWithItsMember)
{
    BuildSystemImpl* build = BUILDSYSTEM();
    build->SetTool(L"test");
    PointAt(NiPoint3(300.0f, 300.0f, 0.0f));
    ASSERT_TRUE(build->CreateObjectFromData(L"post", 0));
    const GameObjectPtr preview = Object(build->buildObjectId);
    const GameObjectPtr carried = Object(GetLinkedObjectId(preview, 0));
    ASSERT_TRUE(carried);
    EXPECT_EQ(carried->GetName(), L"postarea");

    // Carried over the ground, the area stays under the member.
    build->MoveBuildObject(preview, NiPoint3(700.0f, 900.0f, 0.0f));
    EXPECT_EQ(*carried->PositionAt(POSITION), *preview->PositionAt(POSITION));

    // Each placed member gets an area of its own.
    build->BeginBuildAction();
    ASSERT_TRUE(build->PlaceObject(GameObjectPtr()));
    build->EndBuildAction();
    std::vector<std::uint32_t> posts;
    GAMEOBJECTMANAGER()->CollectObjectIds(posts, L"post", L"test");
    ASSERT_EQ(posts.size(), 2u);
    const GameObjectPtr placed = Object(posts.front() == preview->GetId() ? posts.back() : posts.front());
    const std::uint32_t placedArea = GetLinkedObjectId(placed, 0);
    ASSERT_NE(placedArea, 0u);
    EXPECT_NE(placedArea, carried->GetId());
    EXPECT_EQ(Areas().size(), 2u);

    // Putting the build object away takes its area along; the placed member keeps its own.
    const std::uint32_t carriedId = carried->GetId();
    build->DropBuildObject(0);
    EXPECT_FALSE(Object(carriedId));
    EXPECT_TRUE(Object(placedArea));

    // Removing the placed member removes its area with it.
    const std::uint32_t placedId = placed->GetId();
    ASSERT_TRUE(MultiSelectAdd(placedId));
    build->DeleteSelectedObjects();
    EXPECT_FALSE(Object(placedId));
    EXPECT_FALSE(Object(placedArea));
    EXPECT_TRUE(Areas().empty());
}
} // namespace
