// The bundled lion and leopard in the free-play park, run headless with the game's AI systems
// started as in a run and nothing set by hand but the lion's hunger: the lion finds the leopard in
// its own area and goes for it, the leopard sees it coming and runs, and its information panel
// names the threat first. Fenced into a small enclosure of the bundled fence pieces, the leopard
// runs into the fence and on along it, and the lion turns after it. No error line is written.
#include "BundledAIParkFixture.h"

#include "base/GameObject/FindValue.h"
#include "game/services/MessageSystem.h"
#include "game/services/ObjectAction.h"

#include <algorithm>
#include <numbers>
#include <string>
#include <vector>

namespace bundledanimalhunt
{
constexpr AnimCode kHuntFight = 117;
constexpr AnimCode kHurt = 118;
constexpr AnimCode kDead = 200;

class BundledAnimalHunt : public BundledAIPark
{
protected:
    // The two cats alone, without the park's enclosure: its keeper and lion draw from the random
    // sequences the cats' decisions draw from, and its objects move the ids the cats get, which
    // set the steps on which each refreshes its lists. How a chase ends depends on both.
    FreePlayLayout Layout() const override
    {
        FreePlayLayout layout;
        layout.enclosure = false;
        return layout;
    }

    // A ring of the bundled fence pieces (400 long each) round the park's middle, pieces per side.
    void FenceIn(int piecesPerSide)
    {
        constexpr float kPiece = 400.0f;
        const float half = kPiece * static_cast<float>(piecesPerSide) * 0.5f;
        const float middle = TERRAIN()->GetTerrainSize() * 0.5f;
        for (int i = 0; i < piecesPerSide; ++i)
        {
            const float along = -half + kPiece * (static_cast<float>(i) + 0.5f);
            for (const float side : {-half, half})
            {
                for (const bool upright : {false, true})
                {
                    const float dx = upright ? side : along;
                    const float dy = upright ? along : side;
                    GameObjectPtr piece;
                    AppGameObject::CreateObject(piece, L"fencepart", L"fence", NiPoint3(middle + dx, middle + dy, 0.0f),
                                                upright ? std::numbers::pi_v<float> * 0.5f : 0.0f, true, 0, 0, 0);
                    ASSERT_TRUE(piece);
                }
            }
        }
    }

    // The two cats, every need met but the lion's hunger.
    void ReleaseTheCats(float lionX, float leopardX)
    {
        lion = Create(L"lion", L"animal", lionX, 0.0f);
        leopard = Create(L"leopard", L"animal\\cats", leopardX, 0.0f);
        ASSERT_TRUE(lion && leopard);
        for (const GameObjectPtr& animal : {lion, leopard})
        {
            NavigationController::SetGravityMode(animal, true);
            for (const NeedCode need : *animal->NeedCodeListAt(NEEDLIST))
            {
                Satisfaction(animal, need) = 1.0f;
            }
        }
        Satisfaction(lion, NeedCodes::GetCode("flesh")) = 0.05f;
    }

    GameObjectPtr lion;
    GameObjectPtr leopard;
};

TEST_F(BundledAnimalHunt, AHungryLionHuntsTheLeopardWhichRunsAndIsToldOfTheThreat)
{
    log->Clear();
    GameObjectPtr lion = Create(L"lion", L"animal", -300.0f, 0.0f);
    GameObjectPtr leopard = Create(L"leopard", L"animal\\cats", 300.0f, 0.0f);
    ASSERT_TRUE(lion && leopard);
    for (const GameObjectPtr& animal : {lion, leopard})
    {
        NavigationController::SetGravityMode(animal, true);
        // The data gives each its own area: nothing is decided without one.
        EXPECT_GT(*animal->FloatAt(INFLUENCERADIUS), 1000.0f);
        for (const NeedCode need : *animal->NeedCodeListAt(NEEDLIST))
        {
            Satisfaction(animal, need) = 1.0f;
        }
    }
    Satisfaction(lion, NeedCodes::GetCode("flesh")) = 0.05f;
    const Vec3f start = *leopard->Vec3At(TRANSLATION);

    // Its scans list the leopard as meat within reach, and it sets off to fight it.
    ASSERT_TRUE(RunUntilTrue([&] { return NavigationController::GetTargetAnim(lion) == kHuntFight; }, 300))
        << "the lion never goes for the leopard";
    const std::vector<std::uint32_t>* prey = FindValue<VariableMap::ULongList>(*lion, LISTFLESHACTOR);
    ASSERT_NE(prey, nullptr);
    EXPECT_NE(std::find(prey->begin(), prey->end(), leopard->GetId()), prey->end());

    // Three cells away it is well inside the leopard's escape distance: the leopard runs.
    const auto runAway = [&]
    {
        const Vec3f here = *leopard->Vec3At(TRANSLATION);
        return std::hypot(here.x - start.x, here.y - start.y) > 1000.0f;
    };
    ASSERT_TRUE(RunUntilTrue(runAway, 600)) << "the leopard never runs";
    const std::vector<std::uint32_t>* threats = FindValue<VariableMap::ULongList>(*leopard, LISTESCAPE);
    ASSERT_NE(threats, nullptr);
    EXPECT_NE(std::find(threats->begin(), threats->end(), lion->GetId()), threats->end());
    EXPECT_EQ(NavigationController::GetTargetAnim(lion), kHuntFight) << "the lion keeps after it";
    EXPECT_LT(Distance2D(lion, leopard), 1600.0f) << "the chase goes on within sight";

    // Its panel, asked for four lines as the information screen does, names the threat first.
    UpdateObjectStatusMessages(leopard, 4);
    const MessageSystem::ObjectMessageList* listed = MESSAGESYSTEM()->GetObjectMessageList(leopard->GetId());
    ASSERT_NE(listed, nullptr);
    ASSERT_FALSE(listed->empty());
    EXPECT_EQ(listed->front().label, L"threat");
    EXPECT_EQ(log->Errors(L""), 0);
}

// The two cats are paired by the collider scan, so the lion's hit step is blocked by the
// leopard's body and the hit lands.
TEST_F(BundledAnimalHunt, TheLionCatchesTheLeopardWhichFlinchesAndIsInjuredByTheLastHit)
{
    log->Clear();
    ReleaseTheCats(-300.0f, 300.0f);
    const NeedCode rest = NeedCodes::GetCode("rest");
    const auto disease = [&] { return *leopard->StringAt(DISEASE); };

    // The lion reaches it: its body, the leopard's and a margin are within the reach of a hit,
    // which takes a share of the leopard's reserve and leaves a cut. The reserve is read each step
    // until the cut shows, and then no more: the check is asked once again after the run, which
    // would measure a step without a hit.
    float before = Satisfaction(leopard, rest);
    float taken = 0.0f;
    bool landed = false;
    const auto hit = [&]
    {
        if (!landed)
        {
            const float now = Satisfaction(leopard, rest);
            taken = before - now;
            before = now;
            landed = !disease().empty();
        }
        return landed;
    };
    ASSERT_TRUE(RunUntilTrue(hit, 3000)) << "the lion never lands a hit";
    EXPECT_EQ(disease(), "cut");
    EXPECT_NEAR(taken, (8.0f + 0.001f * 10.0f - 0.5f * 4.0f) * 0.05f, 1e-3f)
        << "the lion's strength against half the leopard's";
    EXPECT_LT(Distance2D(lion, leopard), 400.0f);
    const AnimCode* playing = FindValue<VariableMap::AnimCode>(*leopard, ANIMATION);
    EXPECT_TRUE(NavigationController::GetTargetAnim(leopard) == kHurt || (playing && *playing == kHurt))
        << "it flinches";

    // The hits that follow take the rest of its reserve: the last one leaves an injury, told to
    // the player once with the leopard's name.
    const std::uint32_t leopardId = leopard->GetId();
    ASSERT_TRUE(RunUntilTrue([&] { return disease() == "injury"; }, 600)) << "the lion never finishes the hunt";
    EXPECT_EQ(Satisfaction(leopard, rest), 0.0f);
    // Without reserve it dies on its next update, and the lion's hits leave it alone.
    ASSERT_TRUE(RunUntilTrue([&] { return NavigationController::GetTargetAnim(leopard) == kDead; }, 300))
        << "the injured leopard never dies";
    RunUntil([] { return false; }, 100);
    EXPECT_NE(NavigationController::GetTargetAnim(lion), kHuntFight);
    const auto& news = MESSAGESYSTEM()->GetLog();
    EXPECT_EQ(std::count_if(news.begin(), news.end(),
                            [&](const MessageSystem::tMessage& m)
                            { return m.label == L"injured" && m.objectId == leopardId; }),
              1);
    EXPECT_EQ(log->Errors(L""), 0);
}

TEST_F(BundledAnimalHunt, FencedInTheLeopardRunsAlongTheFenceAndTheLionTurnsAfterIt)
{
    log->Clear();
    FenceIn(3);
    ReleaseTheCats(-300.0f, 300.0f);
    const float middle = TERRAIN()->GetTerrainSize() * 0.5f;
    const auto inside = [&](const GameObjectPtr& animal)
    {
        const Vec3f at = *animal->Vec3At(TRANSLATION);
        return std::max(std::fabs(at.x - middle), std::fabs(at.y - middle)) < 600.0f;
    };

    // The leopard runs straight into the fence: from there every way on means turning round, and
    // so does the lion's when it overruns the place it was making for.
    RunUntil([] { return false; }, 200);
    float lionRun = 0.0f;
    float leopardRun = 0.0f;
    Vec3f lionAt = *lion->Vec3At(TRANSLATION);
    Vec3f leopardAt = *leopard->Vec3At(TRANSLATION);
    const auto track = [&]
    {
        const Vec3f a = *lion->Vec3At(TRANSLATION);
        const Vec3f b = *leopard->Vec3At(TRANSLATION);
        lionRun += std::hypot(a.x - lionAt.x, a.y - lionAt.y);
        leopardRun += std::hypot(b.x - leopardAt.x, b.y - leopardAt.y);
        lionAt = a;
        leopardAt = b;
        EXPECT_TRUE(inside(lion) && inside(leopard)) << "the fence holds them";
        return false;
    };
    RunUntil(track, 600);
    // Both turn and run on: neither stands turning on the spot for ever (which leaves a run of
    // nearly nothing). The park plays the same on every run from the start seed: the leopard
    // covers about 330 units here, the lion far more.
    EXPECT_GT(leopardRun, 300.0f) << "the leopard runs along the fence";
    EXPECT_GT(lionRun, 400.0f) << "the lion keeps after it";
    EXPECT_EQ(NavigationController::GetTargetAnim(lion), kHuntFight);
    EXPECT_LT(Distance2D(lion, leopard), 600.0f);
    EXPECT_EQ(log->Errors(L""), 0);
}
} // namespace bundledanimalhunt
