// The bundled lion and leopard in the free-play park, run headless with the game's AI systems
// started as in a run and nothing set by hand but the lion's hunger: the lion finds the leopard in
// its own area and goes for it, the leopard sees it coming and runs, and its information panel
// names the threat first. No error line is written.
#include "BundledAIParkFixture.h"

#include "base/GameObject/FindValue.h"
#include "game/services/MessageSystem.h"
#include "game/services/ObjectAction.h"

#include <algorithm>
#include <string>
#include <vector>

namespace bundledanimalhunt
{
constexpr AnimCode kHuntFight = 117;

class BundledAnimalHunt : public BundledAIPark
{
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
} // namespace bundledanimalhunt
