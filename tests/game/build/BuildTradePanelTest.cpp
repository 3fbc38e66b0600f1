// What the build tools tell the trade shop information panel: the placement hint as its build
// error (the lack of money among them, the object in the way by its id), and the track the rail
// controller lays.
#include "BuildFixture.h"

#include "base/GameObject/GameObject.h"
#include "base/utils/Singleton.h"
#include "game/build/BuildSystemImpl.h"
#include "game/build/CFenceBuildController.h"
#include "game/build/CRailBuildController.h"
#include "game/economy/EcoSimImpl.h"
#include "game/screens/GuiTradeShopInfo.h"

#include <climits>
#include <string>
#include <vector>

namespace
{
// A rail controller that reports a fixed track.
class TestRailController : public CRailBuildController
{
public:
    // The rail tool's building steps play no part in these tests, so BuildPath and Cancel give
    // fixed answers.
    bool BuildPath(GameObjectPtr, std::int32_t) override { return false; }
    bool Cancel() override { return true; }
    float GetTrackLength(const GameObjectPtr&) override { return length; }
    bool NeedsRailHelp(const GameObjectPtr&) override { return help; }
    // What GetTrackLength and NeedsRailHelp return for whatever object they are asked about; a
    // test sets both before it asks.
    float length = 0.0f;
    bool help = false;
};

// The tests write to the panel singleton, so the fixture deletes it after each one, before the
// base fixture tears down the rest.
class BuildTradePanelTest : public BuildFixture
{
protected:
    void TearDown() override
    {
        // A panel left standing would carry its buildError and collidingObjectId into the next
        // test.
        DeleteSingleton<GuiTradeShopInfo>();
        BuildFixture::TearDown();
    }
};
} // namespace

// First the whole way from the economy through CanPlace to the panel, then the mapping from hint
// to error number by calling ShowHint directly.
TEST_F(BuildTradePanelTest, APlacementRefusedForMoneyOrACollisionReachesThePanel)
{
    GuiTradeShopInfo* panel = GUITRADESHOPINFO();
    BuildSystemImpl* build = BUILDSYSTEM();
    const GameObjectPtr bench = Make(L"bench", L"test", NiPoint3(300.0f, 300.0f, 0.0f));
    // The construction account is blocked far below its limit.
    const std::vector<std::string> accounts = {"construction", "plant", "animal", "salary", "ground"};
    // INT32_MIN is a limit no deposit can fall under, so only construction, the first account, can
    // refuse. Its limit is 0 and the deposit of -500 lies below it.
    std::vector<std::int32_t> blocking(accounts.size(), INT32_MIN);
    blocking[0] = 0;
    ECOSIM()->ApplySettings({accounts, blocking, std::vector<std::int32_t>(accounts.size(), 1000), 0.0f});
    ECOSIM()->SetDeposit(-500);
    // The refusal itself must set the panel: error 4 is also what the kBlockedAcquirement row
    // below expects.
    EXPECT_FALSE(build->CanPlace(bench, nullptr));
    EXPECT_EQ(panel->buildError, 4);
    EXPECT_EQ(panel->collidingObjectId, 0);

    // Each row gives the hint, the value shown with it, and the error and object id the panel must
    // hold afterwards. The value becomes an object id for kCollider alone: 42 arrives as the
    // collider, while the 900 of kBlockedAcquirement leaves it 0.
    const struct
    {
        PlacementHint hint;
        std::int64_t value;
        std::int32_t error;
        std::int32_t collider;
    } cases[] = {
        {PlacementHint::kCollider, 42, 6, 42},      {PlacementHint::kBuildOnGround, 0, 1, 0},
        {PlacementHint::kRailTooSharp, 0, 9, 0},    {PlacementHint::kRailTooHigh, 0, 0, 0},
        {PlacementHint::kRailDecoration, 0, 10, 0}, {PlacementHint::kWaterTooDeep, 0, 11, 0},
        {PlacementHint::kNotOnBorder, 0, 0, 0},     {PlacementHint::kBlockedAcquirement, 900, 4, 0},
        {PlacementHint::kToolHelp, 0, 0, 0},
    };
    // The order of the rows matters, because buildError is not reset between them. Each row that
    // expects 0 follows one with an error, such as kRailTooHigh after the 9 of kRailTooSharp, and
    // so shows that the error is cleared.
    for (const auto& c : cases)
    {
        // A stale id, which each hint has to replace, with 42 for the collider and with 0
        // otherwise.
        panel->collidingObjectId = 77;
        build->ShowHint(c.hint, c.value);
        EXPECT_EQ(panel->buildError, c.error) << static_cast<int>(c.hint);
        EXPECT_EQ(panel->collidingObjectId, c.collider) << static_cast<int>(c.hint);
    }
}

// GetRailTrackState answers through its return value and two output parameters, which it may fill
// only when the controller is a rail controller.
TEST_F(BuildTradePanelTest, OnlyARailControllerTellsItsTrack)
{
    const GameObjectPtr rail = Make(L"bench", L"test", NiPoint3(300.0f, 300.0f, 0.0f));
    TestRailController controller;
    controller.length = 1234.0f;
    controller.help = true;
    // Start values the stub does not return, so a match below means that the function wrote them.
    float length = -1.0f;
    bool help = false;
    EXPECT_TRUE(GetRailTrackState(&controller, rail, length, help));
    EXPECT_EQ(length, 1234.0f);
    EXPECT_TRUE(help);

    // A fence controller is a build controller without a track, and a null pointer stands for no
    // controller at all. Both have to be refused with length still at -1.
    CFenceBuildController fence;
    length = -1.0f;
    EXPECT_FALSE(GetRailTrackState(&fence, rail, length, help));
    EXPECT_FALSE(GetRailTrackState(nullptr, rail, length, help));
    EXPECT_EQ(length, -1.0f) << "nothing written without a rail controller";
}
